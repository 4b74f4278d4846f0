/*
 * Gives table tests scene modules whose overrides append text lines to one shared vector, and a
 * rig that joins them to a shell state, a scene organizer and a message box. A test acts on the
 * organizer or the message box and then reads log, engine.calls and bridge.calls. Since the
 * modules and the shell callbacks write to the same log, the order of their calls across modules
 * can be checked. Engine and bridge calls are kept in lists of their own, so their order relative
 * to log lines is not recorded.
 */
#pragma once
// Scene modules that record their answers, and the rig that places them over
// the recording skin engine and audio side, for the shell's table tests.
#include <memory>
#include <string>
#include <vector>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneModules.h"
#include "shell/scenes/SceneOrganizer.h"
#include "testing/shell/PortRecorders.h"

namespace kv::shell::test {

// A module that writes what it is asked into a shared log.
template <class Base>
class Logged : public Base {
public:
    // The log is kept by reference and must outlive the module; the name is the module's own copy.
    Logged(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void SecondInit() override { log_.push_back(name_ + ".SecondInit"); }

protected:
    std::vector<std::string>& log_;
    std::string name_;
};

class LoggedArranger : public Logged<Arranger> {
public:
    using Logged::Logged;
    void TuStop() override { log_.push_back("Arranger.TuStop"); }
    void HelpMe_Answer(int32_t a, bool checked) override {
        log_.push_back("Arranger.HelpMe " + std::to_string(a) + (checked ? " checked" : " unchecked"));
    }
    void MixKiller_Answer_LM(int32_t a) override { log_.push_back("Arranger.MixKillerLM " + std::to_string(a)); }
    void MixKiller_Answer_RA(int32_t a) override { log_.push_back("Arranger.MixKillerRA " + std::to_string(a)); }
    void SaveOverwrite_Answer(int32_t a) override { log_.push_back("Arranger.SaveOverwrite " + std::to_string(a)); }
};

template <class Base>
class LoggedNamer : public Logged<Base> {
public:
    using Logged<Base>::Logged;
    // The base depends on a template parameter, so its members are found only through this->. The
    // quotes make an empty name visible: answer 1 without a name reads "DrumPads.SampleName 1 ''".
    void DLT001_SampleName_Answer(int32_t a, const std::string& f) override {
        this->log_.push_back(this->name_ + ".SampleName " + std::to_string(a) + " '" + f + "'");
    }
};

// Lines written here start with the fixed text "Pool", inherited ones with the name passed in. The
// rig's pool therefore logs "Pool.PlayerStop" but "SamplePool.SecondInit", and expected lists must
// use both.
class LoggedPool : public LoggedNamer<SamplePool> {
public:
    using LoggedNamer::LoggedNamer;
    void ChangePool(const std::string& s, bool) override { log_.push_back("Pool.ChangePool " + s); }
    void PlayerStop() override { log_.push_back("Pool.PlayerStop"); }
    void SetPoolDefaults() override { log_.push_back("Pool.SetPoolDefaults"); }
    void DLS005_DeleteSample_Answer(int32_t a) override { log_.push_back("Pool.Delete " + std::to_string(a)); }
};

class LoggedRecording : public LoggedNamer<RecordingStudio> {
public:
    using LoggedNamer::LoggedNamer;
    void DLS005_DeleteSample_Answer(int32_t a) override { log_.push_back("Recording.Delete " + std::to_string(a)); }
};

class LoggedMixer : public Logged<Mixer> {
public:
    using Logged::Logged;
    void ScrollTracks(int32_t o, bool, bool) override { log_.push_back("Mixer.ScrollTracks " + std::to_string(o)); }
    // ---- what the arranger scene calls
    using Mixer::OrganizeContextMenu;
    // Overriding one overload would hide any others of that name in Mixer; the using-declaration
    // above keeps them callable.
    void OrganizeContextMenu(const std::string& key) override { log_.push_back("Mixer.ContextMenu " + key); }
    void OrganizeTracks(const std::string& name, int32_t offset, const std::string&, double) override {
        log_.push_back("Mixer.OrganizeTracks " + name + " " + std::to_string(offset));
    }
    void ResetMute4MainPlay(int32_t track) override { log_.push_back("Mixer.ResetMute " + std::to_string(track)); }
    // Answers 1 whatever the command is, and leaves the two integers out of the line, so a test
    // cannot tell calls apart by them.
    int32_t TakeCommand(const std::string& name, const std::string& value, const std::string& element, int32_t,
                        int32_t) override {
        log_.push_back("Mixer.TakeCommand " + name + " " + value + " " + element);
        return 1;
    }
};

class LoggedCd : public Logged<CdPlayer> {
public:
    using Logged::Logged;
    void EjectCDb4Play_Answer(int32_t a) override { log_.push_back("Cd.Eject " + std::to_string(a)); }
};

// The whole scene side over the recorders.
struct SceneRig {
    RecordingEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    // Declared ahead of the modules that refer to it, so it is destroyed after them.
    std::vector<std::string> log;
    uint32_t clock = 100000;

    LoggedArranger arranger{log, "Arranger"};
    LoggedMixer mixer{log, "Mixer"};
    LoggedNamer<SampleEditor> sampleEditor{log, "SampleEditor"};
    LoggedNamer<DrumPads> drumPads{log, "DrumPads"};
    Logged<DrumMatrix> drumMatrix{log, "DrumMatrix"};
    LoggedNamer<HyperGenerator> hyper{log, "HyperGenerator"};
    LoggedNamer<BassGenerator> bass{log, "BassGenerator"};
    LoggedNamer<ChordGenerator> chord{log, "ChordGenerator"};
    LoggedRecording recording{log, "RecordingStudio"};
    LoggedPool pool{log, "SamplePool"};
    LoggedNamer<VoiceGenerator> voice{log, "VoiceGenerator"};
    Logged<VideoExport> video{log, "VideoExport"};
    Logged<Studio3D> studio3D{log, "Studio3D"};
    LoggedCd cd{log, "Cd"};
    std::unique_ptr<Impressum> impressum;
    std::unique_ptr<SceneOrganizer> organizer;
    // Declared last and so destroyed first, before the organizer it was built with.
    std::unique_ptr<MessageBox> message;

    SceneRig() {
        // The shell points at members and the callbacks capture this, so the rig must stay where
        // it was built and not be moved.
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "vimba5";
        // Reads the member at each call, so a test moves time on by changing clock.
        shell.now = [this] { return clock; };
        shell.resetKeyStates = [this] { log.push_back("ResetKeyStates"); };
        shell.refreshMatrix = [this] { log.push_back("RefreshMatrix"); };
        shell.endProgramAnswer = [this](int32_t a) { log.push_back("Shell.EndProgram " + std::to_string(a)); };
        shell.killMixOnQuitAnswer = [this](int32_t a) { log.push_back("Shell.KillMix " + std::to_string(a)); };
        mixer.actualSubScene = "MIXEREFFECTS";
        sampleEditor.actualSubScene = "EQ";
        drumPads.actualSubScene = "DRUMPADS";
        // Has to exist before Modules() runs, which copies its raw pointer; otherwise the
        // organizer would be given null.
        impressum = std::make_unique<Impressum>(shell);
        Attach(Modules());
        impressum->FirstInit();
    }
    int32_t Scene(const std::string& name) const { return organizer->GetSceneIndex(name); }
    void Clear() {
        engine.calls.clear();
        bridge.calls.clear();
        log.clear();
    }
    // Marks every scene loaded, so switches record no loading.
    void LoadAll() {
        // Scene indexes run from 1 up to and including SceneCount(). The Clear that follows also
        // drops anything recorded before this call.
        for (int32_t i = 1; i <= organizer->SceneCount(); ++i) organizer->SzeneLaden(i, false);
        Clear();
    }

    // ---- a rig with other modules in place of the logged ones
    // The modules the rig holds.
    SceneModules Modules() {
        // The pointers are borrowed from the rig and end with it. A test can replace an entry and
        // pass the result to Attach.
        SceneModules m;
        m.arranger = &arranger;
        m.mixer = &mixer;
        m.sampleEditor = &sampleEditor;
        m.drumPads = &drumPads;
        m.drumMatrix = &drumMatrix;
        m.hyperGenerator = &hyper;
        m.bassGenerator = &bass;
        m.chordGenerator = &chord;
        m.recordingStudio = &recording;
        m.samplePool = &pool;
        m.voiceGenerator = &voice;
        m.videoExport = &video;
        m.studio3D = &studio3D;
        m.cdPlayer = &cd;
        m.impressum = impressum.get();
        return m;
    }
    // A new organizer and message box over these modules, on MAIN.
    void Attach(const SceneModules& m) {
        // The message box takes the organizer by reference, so the organizer comes first and
        // learns of the box through SetMessageBox. A second Attach replaces both objects, and
        // pointers to the earlier ones become invalid. The log is not cleared here, so whatever
        // the two inits record stays until Clear.
        organizer = std::make_unique<SceneOrganizer>(shell, m);
        message = std::make_unique<MessageBox>(shell, m, *organizer);
        organizer->SetMessageBox(message.get());
        organizer->GetScenes();
        organizer->actualScene = "MAIN";
        message->FirstInit();
        message->SecondInit();
    }
};

}  // namespace kv::shell::test
