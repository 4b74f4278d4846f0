/*
 * Builds the scene modules, enters them in the shared modules_ table and ties them to the
 * organizer, the message box and the progress box. The table holds plain pointers, while the
 * objects belong to SceneObjects, so they are valid just as long as it lives.
 */
#include "shell/core/SceneStubs.h"

namespace kv::shell {

// Many modules are handed modules_ and organizerRef_ before either is filled. modules_ is declared
// after them and not yet constructed at that point, so their constructors must not read it.
SceneObjects::SceneObjects(ShellState& shell)
    : arranger_(std::make_unique<kv_Arranger>(shell)),
      mixer_(shell, modules_, organizerRef_),
      sampleEditor_(shell, organizerRef_, modules_),
      drumPads_(shell, organizerRef_, modules_),
      drumMatrix_(shell, organizerRef_, modules_),
      hyper_(shell, organizerRef_, modules_, kHyperScene),
      bass_(shell, organizerRef_, modules_, kBassScene),
      chord_(shell, organizerRef_, modules_),
      recording_(shell, organizerRef_, modules_, recordingHooks_, recordingHooks_),
      pool_(std::make_unique<kv_SamplePool>(shell, organizerRef_, modules_)),
      voice_(shell, organizerRef_, modules_, voiceHooks_),
      video_(shell, organizerRef_, modules_),
      studio3D_(shell, organizerRef_, modules_),
      impressum_(std::make_unique<Impressum>(shell)) {
    // The drum pads and the mixer start on their first sub-scenes.
    drumPads_.actualSubScene = "DRUMPADS";
    mixer_.actualSubScene = "MIXEREFFECTS";
    sampleEditor_.actualSubScene = "EQ";
    modules_.arranger = arranger_.get();
    modules_.mixer = &mixer_;
    modules_.sampleEditor = &sampleEditor_;
    modules_.drumPads = &drumPads_;
    modules_.drumMatrix = &drumMatrix_;
    modules_.hyperGenerator = &hyper_;
    modules_.bassGenerator = &bass_;
    modules_.chordGenerator = &chord_;
    modules_.recordingStudio = &recording_;
    modules_.samplePool = pool_.get();
    modules_.voiceGenerator = &voice_;
    modules_.videoExport = &video_;
    modules_.studio3D = &studio3D_;
    modules_.cdPlayer = &recording_.CdAnswers();
    recording_.UseCdDrive([this]() -> CdControl* { return CdDrive(); });
    modules_.impressum = impressum_.get();
    // The organizer and the message box need each other: the organizer is made first and gets the
    // box afterwards. The arranger is attached last, when the slots are filled.
    organizer_ = std::make_unique<SceneOrganizer>(shell, modules_);
    message_ = std::make_unique<MessageBox>(shell, modules_, *organizer_);
    modules_.message = message_.get();
    organizer_->SetMessageBox(message_.get());
    organizerRef_ = organizer_.get();
    progress_ = std::make_unique<ProgressForm>(shell, *organizer_);
    modules_.progress = progress_.get();
    arranger_->Attach(modules_, organizer_.get());
}

// The drive is destroyed before recording_, which is declared earlier, so the studio's destructor
// must not use it.
CdDriveControl* SceneObjects::CdDrive() {
    if (!cdDrive_) cdDrive_ = std::make_unique<CdDriveControl>();
    return cdDrive_.get();
}

std::vector<SceneModule*> SceneObjects::All() const {
    // Read from the slots, not the members, so a module put in through ModuleSlots is listed in
    // place of the built one.
    return {modules_.studio3D,       modules_.arranger,        modules_.bassGenerator,  modules_.chordGenerator,
            modules_.drumMatrix,     modules_.drumPads,        modules_.hyperGenerator, modules_.impressum,
            modules_.mixer,          modules_.recordingStudio, modules_.sampleEditor,   modules_.samplePool,
            modules_.voiceGenerator, modules_.videoExport,     modules_.cdPlayer,       modules_.message,
            modules_.progress};
}

}  // namespace kv::shell
