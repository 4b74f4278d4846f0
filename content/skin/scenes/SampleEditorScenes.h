#pragma once
// The sample editor's scenes of the default skin: FXBOX and its five pages,
// and their texts.
#include <vector>

#include "content/skin/Builders.h"

namespace kv::content {

Scene FxBoxScene();
Scene FxEqScene();
Scene FxPowerSweepScene();
Scene FxEchoScene();
Scene FxVocoderScene();
Scene FxTimeScene();
std::vector<Pair> SampleEditorTexts();

}  // namespace kv::content
