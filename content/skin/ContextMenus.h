#pragma once
// The context menus of the default skin: CONTEXTMENU records whose entries
// are keys the program carries out, and the entries' English texts.
#include <string>
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

// The arranger's own menu record.
inline constexpr const char* kArrangerMenu = "MA_ARRANGER_CM";

// MAIN's menu records: one per work scene; MAIN's menu key opens the one of
// the scene shown.
std::vector<Element> MainContextMenus();
// The specials of MAIN's menu key: the scene menus numbered in popup order,
// each opening below the key.
std::vector<Pair> ArrangerMenuOpener();
// The help-link key's two menus (the first for the generator and studio
// scenes, the second for MAIN and the sample editor), and the specials that
// number them on the key, each opening below it.
std::vector<Element> WebLinkMenus();
std::vector<Pair> WebLinkOpener();
// The texts of every entry.
std::vector<Pair> ContextMenuTexts();

// A menu record with its entries' keys in menu order ("context01", ...). It
// draws nothing; the skin database still wants a place.
Element MenuRecord(std::string name, const std::vector<std::string>& keys);

}  // namespace kv::content
