#pragma once
// The wave display's pictures of the default skin, written into every
// level's picture folder: the main display's background (a dark gradient
// with a faint beat grid) and wave fill (orange to amber), and the same pair
// in a cooler blue for the carrier display. The wave editor scales them to
// its size, so one size serves every level.
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

// (file name in the level's picture folder, picture).
std::vector<std::pair<std::string, Picture>> WaveDisplayPictures();

}  // namespace kv::content
