#pragma once
// The gallery's list view scene: a list of three columns on header pictures
// and fills in two fonts with icons over a tiled background, a list without
// header, and a tree view element.
#include "content/skin/Scene.h"

namespace kv::content {

Scene ListViewGalleryScene();

}  // namespace kv::content
