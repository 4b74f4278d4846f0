// One line per scene of the default skin; each scene lives in a file of its
// own in this folder.
#include "content/skin/Scene.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/MixerScenes.h"
#include "content/skin/scenes/SampleEditorScenes.h"

namespace kv::content {

Scene MainScene();
Scene DialogBoxScene();
Scene ImpressumScene();
Scene ProgressBoxScene();
Scene SamplePoolScene();

std::vector<Scene> AllScenes() {
    return {MainScene(),           DialogBoxScene(),     ImpressumScene(),      ProgressBoxScene(), SamplePoolScene(),
            MixerScene(),          MixerEffectsScene(),  MixerBoosterScene(),   DrumMatrixScene(),  DrumPadsScene(),
            HyperGeneratorScene(), BassGeneratorScene(), ChordGeneratorScene(), FxBoxScene(),       FxEqScene(),
            FxPowerSweepScene(),   FxEchoScene(),        FxVocoderScene(),      FxTimeScene()};
}

}  // namespace kv::content
