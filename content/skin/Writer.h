#pragma once
// Writes a skin: the application ini, one application file per resolution
// level, the scene files, the texts and every level's pictures.
#include <filesystem>
#include <string>
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

struct SkinIdentity {
    std::string iniItem = "VIMBA5";  // what the skin database returns
    std::string prefix = "kv";       // database file prefix
    std::string title = "Vimba5";
    std::vector<Pair> applicationSpecials;
    // The start-up intro's pictures in every level (the program's skin; a
    // test skin started by a host that never ends an intro goes without).
    bool intro = true;
};

// The identity of the default skin, with its application specials.
SkinIdentity DefaultIdentity();

// The caption size (at the 1280 level) an element's pictures get.
int32_t CaptionSize(const Element& e);

// The skin's text table (skin/texts.txt): key line, text line, CR LF each.
std::string TextsFile(const std::vector<Pair>& texts);

// Writes the skin below folder. Files already holding the right bytes are
// left alone. levels selects resolution levels (1..6); empty means all.
// Returns false and names the problem in error on a failure.
bool WriteSkin(const std::filesystem::path& folder, const std::vector<Scene>& scenes, const std::vector<Pair>& texts,
               const SkinIdentity& id, const std::vector<int>& levels, std::string& error);

}  // namespace kv::content
