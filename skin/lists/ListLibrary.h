#pragma once
// The list and tree window library's exports the skin calls, bound by name
// on first use. The library keeps its views process-wide; a library once
// opened stays loaded for the life of the process.
#include <cstdint>
#include <filesystem>
#include <string>

#include "gfx/treelist/KuvoTreeList.h"

namespace kv::skin {

struct ListLibrary {
    decltype(&::CreateExtendedListVB) CreateExtendedListVB = nullptr;
    decltype(&::SwitchToListVB) SwitchToListVB = nullptr;
    decltype(&::UnloadAllVB) UnloadAllVB = nullptr;
    decltype(&::ShowWindowVB) ShowWindowVB = nullptr;
    decltype(&::SetFocusVB) SetFocusVB = nullptr;
    decltype(&::InitImageListVB) InitImageListVB = nullptr;
    decltype(&::AddIconVB) AddIconVB = nullptr;
    decltype(&::ScrollLineVB) ScrollLineVB = nullptr;
    decltype(&::ScrollToTopVB) ScrollToTopVB = nullptr;
    decltype(&::ScrollToBottomVB) ScrollToBottomVB = nullptr;
    decltype(&::GetScrollRangeVB) GetScrollRangeVB = nullptr;
    decltype(&::GetItemCountVB) GetItemCountVB = nullptr;
    decltype(&::ScrollListVB) ScrollListVB = nullptr;
    decltype(&::GetItemsPerPageVB) GetItemsPerPageVB = nullptr;
    decltype(&::SetItemHeightVB) SetItemHeightVB = nullptr;
    decltype(&::GetSelectedListItemVB) GetSelectedListItemVB = nullptr;
    decltype(&::LastClickedListItemVB) LastClickedListItemVB = nullptr;
    decltype(&::InsertColumnVB) InsertColumnVB = nullptr;
    decltype(&::DeleteColumnVB) DeleteColumnVB = nullptr;
    decltype(&::InsertListItemVB) InsertListItemVB = nullptr;
    decltype(&::DeleteListItemVB) DeleteListItemVB = nullptr;
    decltype(&::SelectListItemVB) SelectListItemVB = nullptr;
    decltype(&::SetListItemTextVB) SetListItemTextVB = nullptr;
    decltype(&::GetListItemTextVB) GetListItemTextVB = nullptr;
    decltype(&::SetListItemFontVB) SetListItemFontVB = nullptr;
    decltype(&::SetListItemColorVB) SetListItemColorVB = nullptr;
    // Every export bound.
    bool Complete() const;
    explicit operator bool() const { return Complete(); }
};

// Binds the exports of the library file; empty when the file is missing or
// lacks one.
ListLibrary LoadListLibrary(const std::filesystem::path& file);
// Where the program keeps its list library.
std::filesystem::path DefaultListLibraryPath();
// The program's list library, bound on first use (empty when missing).
const ListLibrary& ProgramListLibrary();
// The library the list views of this process use from now on, in place of
// the one in the program's folder (a test runs the program's skin on a
// library it built elsewhere).
void SetProgramListLibrary(const ListLibrary& library);

}  // namespace kv::skin
