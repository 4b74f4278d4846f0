#include "shell/core/RecordingLinks.h"

#include <cmath>
#include <string>

namespace kv::shell {

void BindRecording(RecordingHooks& hooks, LateLibrary& tool, ShellState& shell, kv_Soundgate& bridge,
                   const kv_RecordingStudio& studio) {
    LateLibrary* t = &tool;
    // A missing export answers as a machine without that part.
    auto plain = [t](const char* name) {
        return [t, name]() -> int32_t {
            auto fn = t->Bind<int32_t (*)()>(name);
            return fn ? fn() : -1;
        };
    };
    hooks.startInput = plain("AStartInput");
    hooks.stopInput = plain("AStopInput");
    hooks.stopRecord = plain("AStopRecord");
    hooks.inputPeek = [t] {
        auto fn = t->Bind<int32_t (*)()>("AGetInputPeek");
        return fn ? fn() : 0;
    };
    hooks.inputError = [t]() -> std::string {
        auto fn = t->Bind<int32_t (*)(char*, int32_t)>("AGetInputError");
        if (!fn) return "the tools library is missing";
        char why[256] = {};
        fn(why, int32_t(sizeof why));
        return why;
    };
    hooks.startRecord = [t](const std::string& path, int32_t limit) {
        auto fn = t->Bind<int32_t (*)(const char*, int32_t)>("AStartRecord");
        return fn ? fn(path.c_str(), limit) : -1;
    };
    hooks.updateRecordTime = [t](float seconds) {
        auto fn = t->Bind<int32_t (*)(float)>("AUpdateRecordTime");
        return fn ? fn(seconds) : 0;
    };
    hooks.mixerInput = [t](int32_t level, int32_t flags) {
        auto fn = t->Bind<int32_t (*)(int32_t, int32_t)>("AMixerInput");
        return fn ? fn(level, flags) : 0;
    };
    hooks.selectInput = [t](int32_t source) {
        auto fn = t->Bind<int32_t (*)(int32_t)>("ASelectInput");
        return fn ? fn(source) : 0;
    };
    // The saved take joins "My sounds"; its clip takes the record's name,
    // file, length in whole beats and colour.
    auto records = std::make_shared<std::map<int32_t, ShellState::InsertedSample>>();
    hooks.insertSample = [&shell, records](const std::string& path) {
        if (!shell.insertSample) return 0;
        const ShellState::InsertedSample s = shell.insertSample(path);
        if (s.index != 0) (*records)[s.index] = s;
        return s.index;
    };
    hooks.placeClip = [&bridge, records](int32_t record, int32_t track, float beats) {
        const auto it = records->find(record);
        if (it == records->end()) return;
        const ShellState::InsertedSample& s = it->second;
        bridge.R_ArrangerCreateNewClip(track, beats, int32_t(std::nearbyint(s.lengthBeats)), s.displayName, s.path, 1,
                                       s.colour, 0, 0, 0, 0, -1);
    };
    hooks.showWave = [&shell, &studio](const std::string& path) { shell.engine->LoadSample(studio.WaveGraph(), path); };
}

}  // namespace kv::shell
