#pragma once
// The video export scenes of the default skin and their texts.
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

Scene VideoExportScene();
Scene VideoExportAdvancedScene();
std::vector<Pair> VideoExportTexts();

}  // namespace kv::content
