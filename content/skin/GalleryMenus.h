#pragma once
// The gallery's scenes of movers, strips, images and menus, placed from the
// gallery row given on.
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

std::vector<Scene> MenusGalleryScenes(int row);

}  // namespace kv::content
