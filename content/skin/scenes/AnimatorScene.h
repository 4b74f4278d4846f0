#pragma once
// The animator scene of the default skin and its texts.
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

Scene AnimatorScene();
std::vector<Pair> AnimatorTexts();

}  // namespace kv::content
