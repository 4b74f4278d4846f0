// Sample editor exports: the edit buffer and its player, the effects, the
// vocoder and harmonizer, time and tune. While the bridge is not running
// every one answers -1 (-1.0).
#include "bridge/Bridge.h"
#include "bridge/ExportGuard.h"
#include "bridge/Soundgate.h"
#include "bridge/audio/editor/EditorEngine.h"

namespace {

using kv::editor::EditorEffectChain;
using kv::editor::EditorEngine;

// Most exports below go through here, some by way of Set or Use. The body runs inside Guarded and
// only when SampleEditor gives an editor; without one, or when the body throws, the caller gets
// `refused`. `where` is a default argument read at the call, so an export that calls OnEditor
// directly is logged under its own name.
template <class Result, class Body>
Result OnEditor(Result refused, Body body, const char* where = __builtin_FUNCTION()) {
    return Guarded(
        refused,
        [&]() -> Result {
            // The editor is fetched anew on each call and tested before use, so no export may keep
            // the reference its body receives.
            EditorEngine* editor = SampleEditor();
            return editor != nullptr ? body(*editor) : refused;
        },
        where);
}

// A setter of a number: refused when it is not finite.
template <class Body>
int Set(double value, Body body, const char* where = __builtin_FUNCTION()) {
    // Tested before the editor is asked for, so a NaN or an infinity gives -1 and the engine's
    // present setting stays as it was.
    if (!AllFinite(value)) return -1;
    return OnEditor(
        -1,
        [&](EditorEngine& e) {
            // The body's own result is not looked at: 0 means that the number reached the engine,
            // not that it was taken unchanged.
            body(e, value);
            return 0;
        },
        where);
}

// `where` is handed on to OnEditor, as in Set, so that a fault is logged under the export's name,
// EQUse for instance, and not under this helper's.
int Use(EditorEffectChain::Effect effect, int flag, const char* where = __builtin_FUNCTION()) {
    return OnEditor(
        -1,
        [&](EditorEngine& e) {
            e.Chain().Use(effect, flag != 0);
            return 0;
        },
        where);
}

}  // namespace

// `address` is written only when there is an editor; on the early refusals the caller's pointer
// keeps its old value.
int AlocateEditSample(int frames, std::int16_t** address) {
    if (address == nullptr) return -1;
    return OnEditor(-1, [&](EditorEngine& e) {
        *address = e.AllocateEditSample(frames);
        // A null buffer is a failure only when frames were asked for. With frames = 0 a null
        // address still answers 0; with frames = 512 it answers -1.
        return *address != nullptr || frames <= 0 ? 0 : -1;
    });
}

int EditPlay(int flag) {
    // The flag goes to Play as the number it is, unlike the on/off exports, which reduce theirs to
    // a bool. Do not normalise it here without looking at what Play makes of other values.
    return OnEditor(-1, [&](EditorEngine& e) { return e.Play(flag) ? 0 : -1; });
}

int EditStop() {
    return OnEditor(-1, [](EditorEngine& e) {
        e.Stop();
        return 0;
    });
}

int EditLoop(int flag) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.Loop(flag != 0);
        return 0;
    });
}

int GetNoStreamedSamples() {
    // The engine's count is returned as it is, so the caller must test for -1 before using it as a
    // number of samples.
    return OnEditor(-1, [](EditorEngine& e) { return e.StreamedSamples(); });
}

int SetEditorSampleRate(int rate) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.SetSampleRate(rate);
        return 0;
    });
}

int EditSetVoulme(double volume) {
    // A volume that is not finite is refused by Set; the range of a finite one is left to
    // SetVolume.
    return Set(volume, [](EditorEngine& e, double v) { e.SetVolume(v); });
}

int EditMetronomUse(int flag) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.UseMetronome(flag != 0);
        return 0;
    });
}

int SetTuneAFile(const char* path) {
    return OnEditor(-1, [&](EditorEngine& e) {
        // No path is not an error here: the engine is not called and the answer is 0. The test
        // stands inside the body, so that without an editor the answer is still -1.
        if (path == nullptr || *path == '\0') return 0;
        return e.SetTuneAFile(path) ? 0 : -1;
    });
}

int EditUseTuneA(int flag) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.UseTuneA(flag != 0);
        return 0;
    });
}

int EditSaveSample(const char* path) {
    // Unlike SetTuneAFile, saving needs a name, so a null or empty path is refused before the
    // editor is asked for.
    if (path == nullptr || *path == '\0') return -1;
    return OnEditor(-1, [&](EditorEngine& e) { return e.SaveSample(path) ? 0 : -1; });
}

int EditorDataChanged() {
    // Every start prepares the buffer afresh: nothing to forget here.
    return OnEditor(-1, [](EditorEngine&) { return 0; });
}

int EQUse(int flag) { return Use(EditorEffectChain::Equaliser, flag); }

int EQSetFader(int fader, double value) {
    // The fader number is passed on untested; only the value is checked, by Set.
    return Set(value, [&](EditorEngine& e, double v) { e.Chain().Eq().SetFader(fader, v); });
}

int EQReset() {
    return OnEditor(-1, [](EditorEngine& e) {
        e.Chain().Eq().Reset();
        return 0;
    });
}

int PowerSweepUse(int flag) { return Use(EditorEffectChain::Sweep, flag); }
int PowerSweepSetCutOff(double cutoff) {
    return Set(cutoff, [](EditorEngine& e, double v) { e.Chain().SweepFilter().SetCutOff(v); });
}
int PowerSweepSetResonance(double resonance) {
    return Set(resonance, [](EditorEngine& e, double v) { e.Chain().SweepFilter().SetResonance(v); });
}
int PowerSweepSetDirection(double direction) {
    return Set(direction, [](EditorEngine& e, double v) { e.Chain().SweepFilter().SetDirection(v); });
}
int PowerSweepSetTime(double time) {
    // The time goes to the engine itself, whereas cutoff, resonance and direction go straight to
    // the chain's sweep filter. Keep that path when changing the sweep setters.
    return Set(time, [](EditorEngine& e, double v) { e.PowerSweepSetTime(v); });
}

// The second argument is unnamed and has no influence on the result; it is there only as part of
// the signature. Failure is -1.0, because the answer is a double.
double GetSweepSliderValue(double position, int) {
    if (!AllFinite(position)) return -1.0;
    return OnEditor(-1.0, [&](EditorEngine& e) { return e.SweepSliderValue(position); });
}

int OverdriveUse(int flag) { return Use(EditorEffectChain::Drive, flag); }
int OverdriveSetDrive(double drive) {
    return Set(drive, [](EditorEngine& e, double v) { e.Chain().Overdrive().SetDrive(v); });
}

int ChorusUse(int flag) { return Use(EditorEffectChain::Chorus, flag); }
int ChorusSetSpeed(double speed) {
    return Set(speed, [](EditorEngine& e, double v) { e.Chain().ChorusEffect().SetSpeed(v); });
}
int ChorusSetDrive(double drive) {
    // The export's drive is the chorus effect's depth.
    return Set(drive, [](EditorEngine& e, double v) { e.Chain().ChorusEffect().SetDepth(v); });
}

int EchoUse(int flag) { return Use(EditorEffectChain::Echo, flag); }
int EchoSetType(int type) {
    // The type is a choice and not a quantity, so Set is not used: SetType may turn the number
    // down, and that becomes -1.
    return OnEditor(-1, [&](EditorEngine& e) { return e.Chain().EchoEffect().SetType(type) ? 0 : -1; });
}
int EchoSetTime(double time) {
    return Set(time, [](EditorEngine& e, double v) { e.Chain().EchoEffect().SetTime(v); });
}
int EchoSetFeedback(double feedback) {
    return Set(feedback, [](EditorEngine& e, double v) { e.Chain().EchoEffect().SetFeedback(v); });
}
int EchoSetVolume(double volume) {
    return Set(volume, [](EditorEngine& e, double v) { e.Chain().EchoEffect().SetVolume(v); });
}

int ReverbUse(int flag) { return Use(EditorEffectChain::Reverb, flag); }
int ReverbSetTime(double time) {
    // The reverb's settings are made through the chain, not through an effect object of its own as
    // for echo and chorus.
    return Set(time, [](EditorEngine& e, double v) { e.Chain().ReverbSetTime(v); });
}
int ReverbSetType(int type) {
    return OnEditor(-1, [&](EditorEngine& e) { return e.Chain().ReverbSetType(type) ? 0 : -1; });
}
int ReverbSetPredelay(double predelay) {
    return Set(predelay, [](EditorEngine& e, double v) { e.Chain().ReverbSetPredelay(v); });
}
int ReverbSetVolume(double volume) {
    return Set(volume, [](EditorEngine& e, double v) { e.Chain().ReverbSetVolume(v); });
}

int VocoderUse(int flag) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.VocoderUse(flag != 0);
        return 0;
    });
}

int VocoderSetSound(const char* path) {
    return OnEditor(-1, [&](EditorEngine& e) {
        // Null is turned into an empty text, and an empty text does reach the engine, unlike in
        // SetTuneAFile.
        e.VocoderSetSound(path != nullptr ? path : "");
        return 0;
    });
}

int VocoderSetContour(double contour) {
    return Set(contour, [](EditorEngine& e, double v) { e.VocoderSetContour(v); });
}
int VocoderSetTone(double tone) {
    return Set(tone, [](EditorEngine& e, double v) { e.VocoderSetTone(v); });
}

int AddHarmonizerVoice(int semitones) {
    return OnEditor(-1, [&](EditorEngine& e) {
        // The engine's answer is not passed on: 0 tells only that the call was made.
        e.AddHarmonizerVoice(semitones);
        return 0;
    });
}

int RemoveHarmonizerVoice(int semitones) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.RemoveHarmonizerVoice(semitones);
        return 0;
    });
}

int UseHarmonizer(int flag) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.UseHarmonizer(flag != 0);
        return 0;
    });
}

int TimeTuneSetOriginalRate(int bpm) {
    // A tempo the engine does not accept comes back as -1, so the caller should look at the result
    // before relying on the new rate.
    return OnEditor(-1, [&](EditorEngine& e) { return e.SetOriginalRate(bpm) ? 0 : -1; });
}
int TimeTuneSetNewRate(int bpm) {
    return OnEditor(-1, [&](EditorEngine& e) { return e.SetNewRate(bpm) ? 0 : -1; });
}
int TimeTuneGetCurrentRate() {
    return OnEditor(-1, [](EditorEngine& e) { return e.CurrentRate(); });
}
int TimeTuneGetOriginalRate() {
    return OnEditor(-1, [](EditorEngine& e) { return e.OriginalRate(); });
}
int TimeTuneSetTune(double semitones) {
    // Semitones are a double here, so fractions of a semitone can be passed, while the
    // harmonizer's voices take whole ones.
    return Set(semitones, [](EditorEngine& e, double v) { e.SetTune(v); });
}
int TimeTuneUse(int flag) {
    return OnEditor(-1, [&](EditorEngine& e) {
        e.UseTimeTune(flag != 0);
        return 0;
    });
}
