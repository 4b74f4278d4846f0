#pragma once
// The file chooser's pictures of the default skin: frame, caption, button,
// field, list and the scroll bar's track and head, each small and drawn
// nine-slice stretched by the chooser, and the folder, file and parent-folder
// icons (magenta where they are not drawn), written into every level's
// picture folder under "unidialog/".
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

// (path below the level's picture folder, picture).
std::vector<std::pair<std::string, Picture>> UniDialogPictures();

}  // namespace kv::content
