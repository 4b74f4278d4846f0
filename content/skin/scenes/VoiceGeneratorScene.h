#pragma once
// The voice generator scene of the default skin and its texts.
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

Scene VoiceGeneratorScene();
std::vector<Pair> VoiceGeneratorTexts();

}  // namespace kv::content
