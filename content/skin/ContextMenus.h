#pragma once
// The context menus of the default skin: CONTEXTMENU records whose entries
// are keys the program carries out, and the entries' English texts.
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

// The menu record the button names in its "CONTEXTMENU" special.
inline constexpr const char* kArrangerMenu = "MA_ARRANGER_CM";

// MAIN's menu records.
std::vector<Element> MainContextMenus();
// The specials that open the arranger's menu below MAIN's menu key.
std::vector<Pair> ArrangerMenuOpener();
// The texts of every entry.
std::vector<Pair> ContextMenuTexts();

}  // namespace kv::content
