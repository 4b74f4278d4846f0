#pragma once
// The list library's exports compiled into a test, bound as the skin binds
// the library's by name, so the test reaches the views behind them.
#include "gfx/treelist/KuvoTreeList.h"
#include "skin/lists/ListLibrary.h"

namespace kv::skin::test {

inline ListLibrary LinkedLibrary() {
    ListLibrary l;
    l.CreateExtendedListVB = &::CreateExtendedListVB;
    l.SwitchToListVB = &::SwitchToListVB;
    l.UnloadAllVB = &::UnloadAllVB;
    l.ShowWindowVB = &::ShowWindowVB;
    l.SetFocusVB = &::SetFocusVB;
    l.InitImageListVB = &::InitImageListVB;
    l.AddIconVB = &::AddIconVB;
    l.ScrollLineVB = &::ScrollLineVB;
    l.ScrollToTopVB = &::ScrollToTopVB;
    l.ScrollToBottomVB = &::ScrollToBottomVB;
    l.GetScrollRangeVB = &::GetScrollRangeVB;
    l.GetItemCountVB = &::GetItemCountVB;
    l.ScrollListVB = &::ScrollListVB;
    l.GetItemsPerPageVB = &::GetItemsPerPageVB;
    l.SetItemHeightVB = &::SetItemHeightVB;
    l.GetSelectedListItemVB = &::GetSelectedListItemVB;
    l.LastClickedListItemVB = &::LastClickedListItemVB;
    l.InsertColumnVB = &::InsertColumnVB;
    l.DeleteColumnVB = &::DeleteColumnVB;
    l.InsertListItemVB = &::InsertListItemVB;
    l.DeleteListItemVB = &::DeleteListItemVB;
    l.SelectListItemVB = &::SelectListItemVB;
    l.SetListItemTextVB = &::SetListItemTextVB;
    l.GetListItemTextVB = &::GetListItemTextVB;
    l.SetListItemFontVB = &::SetListItemFontVB;
    l.SetListItemColorVB = &::SetListItemColorVB;
    return l;
}

}  // namespace kv::skin::test
