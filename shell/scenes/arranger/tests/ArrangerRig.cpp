/*
 * Puts an arranger scene under test by wiring it to module fakes, which write their calls into one
 * shared log, and to tool stubs, which write to toolLog. The constructor fills the module table,
 * attaches rig and scene, installs the shell, engine and tool hooks and only then runs FirstInit.
 * Engine hooks feed a pushed, set or scrolled element straight back into the scene's TakeCommand.
 * The hooks capture the rig by address, so a rig has to stay where it was built.
 */
#include "shell/scenes/arranger/tests/ArrangerRig.h"

#include <fstream>

namespace kv::shell::test {

bool VoiceFake::SaveSpeachToFile(const std::string& path) {
    log_.push_back("Voice.Save");
    // The call is logged either way; with saves off no file is created and the caller sees the
    // failure.
    if (!saves) return false;
    std::ofstream(path) << "speech";
    return true;
}

ArrangerRig::ArrangerRig(std::vector<std::string> scenes) {
    engine.scenes = std::move(scenes);
    SceneModules m = Modules();
    m.arranger = &arr;
    m.sampleEditor = &editor;
    m.drumPads = &pads;
    m.voiceGenerator = &voiceFake;
    m.videoExport = &videoFake;
    Attach(m);
    m.message = message.get();
    arr.Attach(m, organizer.get());
    shell.baseTempo = shell.tempo = 140;
    shell.audioSeekToBar = [this](double bar, bool upDate) {
        bridge.AudioSeekToBar(bar);
        log.push_back(std::string("Shell.Seek ") + RecordingBridge::Number(bar) + (upDate ? " update" : ""));
    };
    shell.windStep = [this] { log.push_back("Shell.WindStep"); };
    shell.rewindStep = [this] { log.push_back("Shell.RewindStep"); };
    shell.collectSessionState = [this] { log.push_back("Shell.CollectSessionState"); };
    // The skin engine reports a pushed or commanded element back at once.
    const auto report = [this](const std::string& name) { arr.TakeCommand("", "", name, Index(name), 0); };
    engine.onPush = [this, report](const std::string& name) {
        // The state flips before the report, so a command handler that reads the button finds its
        // new state. Any state other than active becomes active.
        engine.states[name] = SameName(engine.states[name], "active") ? "passive" : "active";
        report(name);
    };
    engine.onState = report;
    engine.onScroller = [this](const std::string& name) { arr.TakeCommand("", "", name, Index(name), 140); };
    arr.tools.newPreview = [this] {
        // The counter rises first, so the first player logs as Preview1.
        return std::make_unique<RecordingPreview>(log, "Preview" + std::to_string(++previews));
    };
    arr.tools.mixerVol = [this](int32_t& l, int32_t& r, int32_t flags) {
        toolLog.push_back("AMixerVol " + std::to_string(l) + " " + std::to_string(r) + " " + std::to_string(flags));
        return 0;
    };
    arr.tools.diskFreeMB = [this](const std::string& folder) {
        toolLog.push_back("AGetDiskFreeSpace " + folder);
        return 1234;
    };
    arr.tools.insertSample = [this](const std::string& path, bool refresh, const std::string&) {
        toolLog.push_back("InsertSample " + path + (refresh ? " refresh" : ""));
        return 77;
    };
    arr.FirstInit();
    studio3D.SCROLL_HOR_I = Index("AN_SCROLL_HOR");
    bass.SCROLL_HOR_I = Index("BG_SCROLL_HOR");
    drumMatrix.SCROLL_HOR_I = Index("DM_SCROLL_HOR");
    hyper.SCROLL_HOR_I = Index("HG_SCROLL_HOR");
    Clear();
}

}  // namespace kv::shell::test
