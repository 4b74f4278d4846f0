// One line per scene of the default skin; each scene lives in a file of its
// own in this folder.
#include "content/skin/Scene.h"
#include "content/skin/scenes/AnimatorScene.h"
#include "content/skin/scenes/GeneratorScenes.h"
#include "content/skin/scenes/MixerScenes.h"
#include "content/skin/scenes/RecordingStudioScene.h"
#include "content/skin/scenes/SampleEditorScenes.h"
#include "content/skin/scenes/VideoExportScenes.h"
#include "content/skin/scenes/VoiceGeneratorScene.h"

namespace kv::content {

Scene MainScene();
Scene DialogBoxScene();
Scene ImpressumScene();
Scene ProgressBoxScene();
Scene SamplePoolScene();

std::vector<Scene> AllScenes() {
    // A scene lies above the scenes listed before it: the sample editor's
    // lie below the pool, which opens over them.
    return {MainScene(),
            DialogBoxScene(),
            ImpressumScene(),
            ProgressBoxScene(),
            FxBoxScene(),
            FxEqScene(),
            FxPowerSweepScene(),
            FxEchoScene(),
            FxVocoderScene(),
            FxTimeScene(),
            SamplePoolScene(),
            MixerScene(),
            MixerEffectsScene(),
            MixerBoosterScene(),
            DrumMatrixScene(),
            DrumPadsScene(),
            HyperGeneratorScene(),
            BassGeneratorScene(),
            ChordGeneratorScene(),
            AnimatorScene(),
            RecordingStudioScene(),
            VideoExportScene(),
            VideoExportAdvancedScene(),
            VoiceGeneratorScene()};
}

}  // namespace kv::content
