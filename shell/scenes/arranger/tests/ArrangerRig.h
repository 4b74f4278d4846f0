#pragma once
// The arranger scene over the recording engine and audio side, with the
// organizer and the message box, and fakes of the modules it calls that
// write what they are asked into the rig's log.
#include <memory>
#include <string>
#include <vector>

#include "shell/scenes/arranger/kv_Arranger.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {

class EditorFake : public LoggedNamer<SampleEditor> {
public:
    using LoggedNamer::LoggedNamer;
    void TakeDropEvent(int32_t, int32_t, const std::string& name, int32_t index) override {
        log_.push_back("SampleEditor.Drop " + name + " " + std::to_string(index));
    }
    int32_t TakeCommand(const std::string& n, const std::string& v, const std::string&, int32_t, int32_t) override {
        log_.push_back("SampleEditor.TakeCommand " + n + " " + v);
        return 1;
    }
};

class PadsFake : public LoggedNamer<DrumPads> {
public:
    using LoggedNamer::LoggedNamer;
    void SetDrumPads() override { log_.push_back("DrumPads.SetDrumPads"); }
};

class VoiceFake : public LoggedNamer<VoiceGenerator> {
public:
    using LoggedNamer::LoggedNamer;
    bool saves = true;
    void LoadSpeachFromFile(const std::string& path, bool) override { log_.push_back("Voice.Load " + path); }
    bool SaveSpeachToFile(const std::string& path) override;
};

class VideoFake : public Logged<VideoExport> {
public:
    using Logged::Logged;
    void CheckFinalPath() override { log_.push_back("Video.CheckFinalPath " + finalPath); }
};

class RecordingPreview : public PreviewPlayer {
public:
    RecordingPreview(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void PlayerStart(const std::string& path) override { log_.push_back(name_ + ".Start " + path); }
    void PlayerStop() override { log_.push_back(name_ + ".Stop"); }

private:
    std::vector<std::string>& log_;
    std::string name_;
};

struct ArrangerRig : SceneRig {
    EditorFake editor{log, "SampleEditor"};
    PadsFake pads{log, "DrumPads"};
    VoiceFake voiceFake{log, "Voice"};
    VideoFake videoFake{log, "Video"};
    kv_Arranger arr{shell};
    // What the tools were asked.
    std::vector<std::string> toolLog;
    int previews = 0;

    // The skin holds the scenes named.
    explicit ArrangerRig(std::vector<std::string> scenes = kSceneNames);
    // The arranger's element by name (the skin resolves every name).
    int32_t Index(const std::string& name) { return engine.ElementIndex(name); }
    // A command of an element as the skin sends it.
    int32_t Command(const std::string& element, int32_t scrollValue = 0, const std::string& name = "",
                    const std::string& value = "") {
        return arr.TakeCommand(name, value, element, Index(element), scrollValue);
    }
    // A dialog event on a dialog element.
    int32_t Dialog(const std::string& element, const std::string& event, const std::string& value = "") {
        return arr.TakeCommand("MA_UNIFDLG_" + event, value, element, Index(element), 0);
    }
    // The bridge's calls and the engine's lines, from the given prefixes.
    std::vector<std::string> EngineLines(std::initializer_list<const char*> prefixes) const {
        return engine.Only(prefixes);
    }
};

}  // namespace kv::shell::test
