#pragma once
// The recording studio scene of the default skin and its texts.
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

Scene RecordingStudioScene();
std::vector<Pair> RecordingStudioTexts();

}  // namespace kv::content
