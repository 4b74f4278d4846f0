#pragma once
// Stand-ins for the scene modules not written yet: each answers nothing.
#include <memory>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/ProgressForm.h"
#include "shell/scenes/SceneModules.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/animator/kv_3DStudio.h"
#include "shell/scenes/arranger/kv_Arranger.h"
#include "shell/scenes/editor/kv_SampleEditor.h"
#include "shell/scenes/generators/KeyGenerators.h"
#include "shell/scenes/generators/kv_ChordGenerator.h"
#include "shell/scenes/generators/kv_DrumMatrix.h"
#include "shell/scenes/generators/kv_DrumPads.h"
#include "shell/scenes/mixer/kv_Mixer.h"
#include "shell/scenes/pool/kv_SamplePool.h"
#include "shell/scenes/recording/CdDriveControl.h"
#include "shell/scenes/recording/RecordingHooks.h"
#include "shell/scenes/recording/kv_RecordingStudio.h"
#include "shell/scenes/video/kv_VideoExport.h"
#include "shell/scenes/voice/kV_VoiceGenerator.h"
#include "shell/state/ShellState.h"

namespace kv::shell {

class DrumPadsStub final : public DrumPads {};
class DrumMatrixStub final : public DrumMatrix {};
class HyperGeneratorStub final : public HyperGenerator {};
class BassGeneratorStub final : public BassGenerator {};
class ChordGeneratorStub final : public ChordGenerator {};

// Every scene object of the run: the modules (stubs where a module is not
// written yet), the organizer, the message box and the credits.
class SceneObjects {
public:
    explicit SceneObjects(ShellState& shell);
    SceneObjects(const SceneObjects&) = delete;
    SceneObjects& operator=(const SceneObjects&) = delete;

    SceneModules Modules() const { return modules_; }
    kv_SamplePool& Pool() { return *pool_; }
    SceneOrganizer& Organizer() { return *organizer_; }
    MessageBox& Message() { return *message_; }
    // Every module in start-up order (FirstInit runs in this order).
    std::vector<SceneModule*> All() const;
    kv_Arranger& GetArranger() { return *arranger_; }
    // The recording studio's slots, filled once the libraries are there.
    RecordingHooks& Recording() { return recordingHooks_; }
    kv_RecordingStudio& GetRecordingStudio() { return recording_; }
    kv_VideoExport& GetVideoExport() { return video_; }
    // The voice generator's speech engine and wave doubling, filled by the program.
    VoiceHooks& Voice() { return voiceHooks_; }
    // The program's CD drive, made on first use (the studio's CD mode).
    CdDriveControl* CdDrive();

private:
    SceneOrganizer* organizerRef_ = nullptr;
    std::unique_ptr<kv_Arranger> arranger_;
    kv_Mixer mixer_;
    kv_SampleEditor sampleEditor_;
    kv_DrumPads drumPads_;
    kv_DrumMatrix drumMatrix_;
    kv_HyperGenerator hyper_;
    kv_BassGenerator bass_;
    kv_ChordGenerator chord_;
    RecordingHooks recordingHooks_;
    kv_RecordingStudio recording_;
    std::unique_ptr<kv_SamplePool> pool_;
    std::unique_ptr<CdDriveControl> cdDrive_;
    VoiceHooks voiceHooks_;
    kV_VoiceGenerator voice_;
    kv_VideoExport video_;
    kv_3DStudio studio3D_;
    std::unique_ptr<Impressum> impressum_;
    SceneModules modules_;
    std::unique_ptr<SceneOrganizer> organizer_;
    std::unique_ptr<MessageBox> message_;
    // The progress box of long operations.
public:
    ProgressForm& Progress() { return *progress_; }

private:
    std::unique_ptr<ProgressForm> progress_;

public:
    // ---- song state: a test puts its own module object into a slot
    SceneModules& ModuleSlots() { return modules_; }
};

}  // namespace kv::shell
