/*
 * Connects the recording studio's slots to the code that does the work. BindRecording points them
 * at the tools library's exports, the shell's sample insertion, the bridge and the wave graph.
 * BindCdRecording then wraps the input and take slots, and each wrapper chooses between the
 * function it found there and a recorder over the CD drive. It has to run after BindRecording,
 * which would overwrite the wrappers. The selected input, the gain and the recorder live in one
 * CdInput that the wrappers share.
 */
#include "shell/core/RecordingLinks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "tools/Recorder.h"

namespace kv::shell {

// The lambdas keep the tool, shell, bridge and studio by address, so all four must outlive hooks.
void BindRecording(RecordingHooks& hooks, LateLibrary& tool, ShellState& shell, kv_Soundgate& bridge,
                   const kv_RecordingStudio& studio) {
    LateLibrary* t = &tool;
    // A missing export answers as a machine without that part.
    auto plain = [t](const char* name) {
        // The export is looked up at each call, not while binding. Just the pointer to name is
        // kept, so pass string literals.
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
    // records is shared with placeClip and keeps what the shell answered for each inserted wave
    // under its index. Index 0 means nothing was inserted and is not kept, so placeClip places
    // nothing for it.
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
        // The clip gets whole beats; in the default rounding mode halves go to the even number, so
        // 7.6 becomes 8 and 2.5 becomes 2.
        bridge.R_ArrangerCreateNewClip(track, beats, int32_t(std::nearbyint(s.lengthBeats)), s.displayName, s.path, 1,
                                       s.colour, 0, 0, 0, 0, -1);
    };
    hooks.showWave = [&shell, &studio](const std::string& path) { shell.engine->LoadSample(studio.WaveGraph(), path); };
}

namespace {
// The CD's take: a recorder of its own over the CD player's sound.
struct CdInput {
    std::function<CdDriveControl*()> drive;
    std::unique_ptr<kv::tools::Recorder> recorder;
    bool selected = false;
    float gain = 1.0f;
    // Makes the recorder on first use and keeps it, bound to the drive it was made with. Without a
    // drive it returns null and tries again at the next call. The gain is handed over first, since
    // the level may have been set while there was no drive.
    kv::tools::Recorder* Recorder() {
        if (!recorder)
            if (CdDriveControl* d = drive ? drive() : nullptr) {
                d->SetCaptureGain(gain);
                recorder = std::make_unique<kv::tools::Recorder>(d->Capture());
            }
        return recorder.get();
    }
};
}  // namespace

void BindCdRecording(RecordingHooks& hooks, std::function<CdDriveControl*()> drive) {
    auto cd = std::make_shared<CdInput>();
    cd->drive = std::move(drive);
    // Each slot goes to the CD's recorder while the CD is the input.
    auto select = hooks.selectInput;
    hooks.selectInput = [cd, select](int32_t source) {
        // The choice is still passed on to the earlier function, source 1 included.
        cd->selected = source == 1;
        return select ? select(source) : 0;
    };
    auto mixer = hooks.mixerInput;
    hooks.mixerInput = [cd, mixer](int32_t level, int32_t flags) -> int32_t {
        // Without bit 2 the call belongs to the earlier mixer function. With it, bit 1 tells
        // setting from reading: flags 3 and level 32768 set the gain to about 0.5, and flags 2
        // then gives 32768 back. This works whether or not the CD is selected.
        if ((flags & 2) == 0) return mixer ? mixer(level, flags) : 0;
        if ((flags & 1) == 0) return int32_t(std::lround(cd->gain * 65535.0f));
        cd->gain = std::clamp(float(level) / 65535.0f, 0.0f, 1.0f);
        if (cd->drive)
            if (CdDriveControl* d = cd->drive()) d->SetCaptureGain(cd->gain);
        return 0;
    };
    // Copies the earlier function before its slot is replaced. missing is the answer both for an
    // empty slot and for a CD without a drive. selected is read at each call, so stop a take
    // before switching the input, or the stop goes to the other recorder.
    auto wrap0 = [cd](std::function<int32_t()> tool, int32_t (kv::tools::Recorder::*own)(), int32_t missing) {
        return [cd, tool, own, missing]() -> int32_t {
            if (!cd->selected) return tool ? tool() : missing;
            kv::tools::Recorder* r = cd->Recorder();
            return r ? (r->*own)() : missing;
        };
    };
    hooks.startInput = wrap0(hooks.startInput, &kv::tools::Recorder::StartInput, -1);
    hooks.stopInput = wrap0(hooks.stopInput, &kv::tools::Recorder::StopInput, -1);
    hooks.stopRecord = wrap0(hooks.stopRecord, &kv::tools::Recorder::StopRecord, 0);
    auto peek = hooks.inputPeek;
    hooks.inputPeek = [cd, peek]() -> int32_t {
        if (!cd->selected) return peek ? peek() : 0;
        kv::tools::Recorder* r = cd->Recorder();
        return r ? r->Peak() : 0;
    };
    auto error = hooks.inputError;
    hooks.inputError = [cd, error]() -> std::string {
        if (!cd->selected) return error ? error() : std::string();
        kv::tools::Recorder* r = cd->Recorder();
        return r ? r->LastError() : std::string("no CD drive");
    };
    auto startRecord = hooks.startRecord;
    hooks.startRecord = [cd, startRecord](const std::string& path, int32_t limit) -> int32_t {
        if (!cd->selected) return startRecord ? startRecord(path, limit) : -1;
        kv::tools::Recorder* r = cd->Recorder();
        return r ? r->StartRecord(path, limit) : -1;
    };
    auto update = hooks.updateRecordTime;
    hooks.updateRecordTime = [cd, update](float seconds) -> int32_t {
        if (!cd->selected) return update ? update(seconds) : 0;
        kv::tools::Recorder* r = cd->Recorder();
        return r ? r->UpdateRecordTime(seconds) : 0;
    };
}

}  // namespace kv::shell
