// The studio's flat functions: each makes sure the one engine exists, hands
// its arguments on and lets no failure out.
#include <cstdint>
#include <exception>
#include <memory>

#include "effects/studio/FxEngine.h"
#include "kv/effectbay/effectbay_dll.h"

namespace {

using kv::studio::FxEngine;

// Null until the first call that goes through Call, and null again after FxUnload, so a later call
// builds a fresh engine that has none of the earlier settings.
FxEngine* g_engine = nullptr;

// The engine goes with the library, as with FxUnload.
struct EngineOwner {
    // Runs with the destruction of the static objects. After FxUnload the pointer is already null
    // and the delete does nothing.
    ~EngineOwner() {
        delete g_engine;
        g_engine = nullptr;
    }
} g_owner;

// R comes from the type of the first argument, so Call(0.0f, ...) answers a float and Call(0, ...)
// an int. That argument is also the answer when building the engine or running f throws.
template <typename R, typename F>
R Call(R failed, F&& f) {
    try {
        // If the constructor throws, the assignment does not happen: g_engine stays null and the
        // next call tries again.
        if (g_engine == nullptr) g_engine = new FxEngine();
        return f(*g_engine);
    } catch (...) {
        // Failures are the engine's business or nobody's: the client is told
        // nothing, by this library's contract.
        return failed;
    }
}

// Call has to return something, so a function without a result passes a 0 through it and drops it.
template <typename F>
void Do(F&& f) {
    Call(0, [&](FxEngine& e) {
        f(e);
        return 0;
    });
}

// Keeps the low byte, since the engine's switches are bytes tested against 0: 1 and -1 (255)
// switch on, while 256 becomes 0 and switches off.
std::uint8_t Switch(int value) { return static_cast<std::uint8_t>(value & 0xFF); }
// A null pointer becomes the empty path, because building a std::string from null is undefined. It
// is called inside the lambdas, so a failed allocation is caught by Call too.
std::string Path(const char* p) { return p != nullptr ? std::string(p) : std::string(); }

}  // namespace

extern "C" {

// Builds nothing: the engine comes with the first call that needs it.
int FxInitialize(void) { return 0; }

// Works on the pointer directly rather than through Call, which would build an engine just to
// delete it. The engine's destructor closes the output and waits for the reverb worker, so this
// call can take a moment.
int FxUnload(void) {
    FxEngine* e = g_engine;
    delete e;
    g_engine = nullptr;
    return 0;
}

void FxSetFile(const char* strName) {
    Do([&](FxEngine& e) { e.SetFile(Path(strName)); });
}
// SetFileNoTS lets the exception of a file that cannot be opened out, unlike SetFile, and Call
// ends it here.
void FxSetFileNoTS(const char* strName) {
    Do([&](FxEngine& e) { e.SetFileNoTS(Path(strName)); });
}
void FxSetCarrierFile(const char* strName) {
    Do([&](FxEngine& e) { e.SetCarrierFile(Path(strName)); });
}
void FxSetBPM(float bpm) {
    Do([&](FxEngine& e) { e.SetBPM(bpm); });
}
void FxPlay(void) {
    Do([](FxEngine& e) { e.Play(); });
}
void FxHarmonizer_AddVoice(int semitones) {
    Do([&](FxEngine& e) { e.Harmonizer_AddVoice(semitones); });
}
void FxHarmonizer_DelVoice(int semitones) {
    Do([&](FxEngine& e) { e.Harmonizer_DelVoice(semitones); });
}
void FxHarmonizer_DelVoices(void) {
    Do([](FxEngine& e) { e.Harmonizer_DelVoices(); });
}
// Compared with 0 instead of going through Switch, so here 256 counts as on.
void FxHarmonizer_EnableVoice(int semitones, int bEnable) {
    Do([&](FxEngine& e) { e.Harmonizer_EnableVoice(semitones, bEnable != 0); });
}
void FxHarmonizer_EnableVoices(int on) {
    Do([&](FxEngine& e) { e.Harmonizer_EnableVoices(on != 0); });
}
void FxVocoder_SetTone(float fTone) {
    Do([&](FxEngine& e) { e.Vocoder_SetTone(fTone); });
}
void FxVocoder_SetContour(float fContour) {
    Do([&](FxEngine& e) { e.Vocoder_SetContour(fContour); });
}
void FxVocoder_SetGain(float fGain) {
    Do([&](FxEngine& e) { e.Vocoder_SetGain(fGain); });
}
void FxTransposeBy(int semitones) {
    Do([&](FxEngine& e) { e.TransposeBy(semitones); });
}
void FxUseVocoder(int on) {
    Do([&](FxEngine& e) { e.UseVocoder(Switch(on)); });
}
void FxUseEQ(int bUse) {
    Do([&](FxEngine& e) { e.UseEQ(Switch(bUse)); });
}
// Like the other effect settings, this is queued by the engine and takes hold with the next block
// or rewind, so a return does not mean it is already heard.
void FxEQ_SetBand(int no, float dB) {
    Do([&](FxEngine& e) { e.EQ_SetBand(no, dB); });
}
void FxUseDistortion(int bUse) {
    Do([&](FxEngine& e) { e.UseDistortion(Switch(bUse)); });
}
void FxDistortion_SetDrive(int drive) {
    Do([&](FxEngine& e) { e.Distortion_SetDrive(drive); });
}
void FxDistortion_SetFilter(int promille) {
    Do([&](FxEngine& e) { e.Distortion_SetFilter(promille); });
}
void FxUseEcho(int bUse) {
    Do([&](FxEngine& e) { e.UseEcho(Switch(bUse)); });
}
void FxEcho_SetPattern(short no) {
    Do([&](FxEngine& e) { e.Echo_SetPattern(no); });
}
void FxEcho_SetDelayTime(int samples) {
    Do([&](FxEngine& e) { e.Echo_SetDelayTime(samples); });
}
void FxEcho_SetQDelayTime(float bpm, short numerator, short denominator) {
    Do([&](FxEngine& e) { e.Echo_SetQDelayTime(bpm, numerator, denominator); });
}
void FxEcho_SetDelayTimeFader(short promille) {
    Do([&](FxEngine& e) { e.Echo_SetDelayTimeFader(promille); });
}
void FxEcho_SetFeedback(int promille) {
    Do([&](FxEngine& e) { e.Echo_SetFeedback(promille); });
}
void FxEcho_SetFXVolume(int promille) {
    Do([&](FxEngine& e) { e.Echo_SetFXVolume(promille); });
}
void FxUseChorus(int bUse) {
    Do([&](FxEngine& e) { e.UseChorus(Switch(bUse)); });
}
void FxChorus_SetVolume(int promille) {
    Do([&](FxEngine& e) { e.Chorus_SetVolume(promille); });
}
void FxChorus_SetSpeed(int promille) {
    Do([&](FxEngine& e) { e.Chorus_SetSpeed(promille); });
}
void FxUseMidSweep(int bUse) {
    Do([&](FxEngine& e) { e.UseMidSweep(Switch(bUse)); });
}
void FxMidSweep_SetResonance(int promille) {
    Do([&](FxEngine& e) { e.MidSweep_SetResonance(promille); });
}
void FxMidSweep_SetDepth(int promille) {
    Do([&](FxEngine& e) { e.MidSweep_SetDepth(promille); });
}
void FxMidSweep_SetSpeed(int promille) {
    Do([&](FxEngine& e) { e.MidSweep_SetSpeed(promille); });
}
void FxUseReverb(int bUse) {
    Do([&](FxEngine& e) { e.UseReverb(Switch(bUse)); });
}
void FxReverb_SetColour(short Colour) {
    Do([&](FxEngine& e) { e.Reverb_SetColour(Colour); });
}
void FxReverb_SetTime(int promille) {
    Do([&](FxEngine& e) { e.Reverb_SetTime(promille); });
}
void FxReverb_SetPreDelay(int samples) {
    Do([&](FxEngine& e) { e.Reverb_SetPreDelay(samples); });
}
void FxReverb_SetFXVolume(int promille) {
    Do([&](FxEngine& e) { e.Reverb_SetFXVolume(promille); });
}
void FxDoLoop(int b) {
    Do([&](FxEngine& e) { e.DoLoop(Switch(b)); });
}
void FxSetVolume(float fVolume) {
    Do([&](FxEngine& e) { e.SetVolume(fVolume); });
}
// Answers 0 on failure, which the caller cannot tell from silence. The engine's value runs from 0
// to 1.
float FxGetPeak(void) {
    return Call(0.0f, [](FxEngine& e) { return e.GetPeak(); });
}
void FxSetMetronomeWAV(const char* fileName) {
    Do([&](FxEngine& e) { e.SetMetronomeWAV(Path(fileName)); });
}
void FxUseMetronome(int on) {
    Do([&](FxEngine& e) { e.UseMetronome(Switch(on)); });
}
// Answers 1 when the whole file was rendered, written and closed, and 0 for any failure, an engine
// that could not be built included. It returns after the rendering is done.
int FxWriteToWAV(const char* strName) {
    return Call(0, [&](FxEngine& e) { return e.WriteToWAV(Path(strName)) ? 1 : 0; });
}
void FxStop(void) {
    Do([](FxEngine& e) { e.Stop(); });
}
void FxSetTempo(float fTempo) {
    Do([&](FxEngine& e) { e.SetTempo(fTempo); });
}

}  // extern "C"
