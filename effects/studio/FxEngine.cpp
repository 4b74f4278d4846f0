/*
 * Renders the studio's mono song in blocks: FillBuffer is called by the output or by WriteToWAV,
 * takes the source from the voices or straight from its samples, vocodes it with the carrier if
 * asked, runs the effects and adds the click. Calls that reach the output hold control_ first and
 * then lock_, which FillBuffer holds while it renders a block. Effect settings wait in a queue
 * that FillBuffer and Rewind empty, so they change between blocks, while plain levels are atomics
 * read once per block. Changing the reverb's colour also uses a worker thread, which takes the
 * reverb out of the chain while it works.
 */
#include "effects/studio/FxEngine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <exception>

#include "common/WavFile.h"
#include "effects/dsp/ReverbTables.h"
#include "effects/studio/Conversions.h"
#include "effects/studio/WavReader.h"

namespace kv::studio {

// Tells Apply which fields of a Setting count: switches and whole numbers travel in a, EqBand adds
// its dB in f, EchoQDelay uses a, b and f, and Contour uses f alone. A new value needs a case in
// Apply and, if it touches the reverb, a place in the reverbOwned test of ApplySettings.
enum class FxEngine::Op : std::uint8_t {
    UseEq,
    EqBand,
    UseDistortion,
    DistortionDrive,
    DistortionFilter,
    UseEcho,
    EchoPattern,
    EchoDelay,
    EchoQDelay,
    EchoFader,
    EchoFeedback,
    EchoVolume,
    UseChorus,
    ChorusVolume,
    ChorusSpeed,
    UseMidSweep,
    SweepResonance,
    SweepDepth,
    SweepSpeed,
    UseReverb,
    ReverbTime,
    ReverbPreDelay,
    ReverbVolume,
    Contour,
    Loop,
};

namespace {

// Tempo factors beyond these would stop the voices or make a file of
// billions of frames.
constexpr float kSlowestTempo = 0.25f;
constexpr float kFastestTempo = 4.0f;
// Eight octaves either way keep the direct step inside its 16.16 word.
constexpr std::int32_t kWidestTranspose = 96;

// Holds the engine's control lock for one operation that reaches the sound
// output and lets the output take calls from the next thread afterwards.
class OutputCall {
public:
    OutputCall(std::recursive_mutex& control, DAC& output) : lock_(control), output_(output) {}
    // The body runs before the members are destroyed, so the output is handed over while control_
    // is still held and no other thread can get in between.
    ~OutputCall() { output_.HandOver(); }
    OutputCall(const OutputCall&) = delete;
    OutputCall& operator=(const OutputCall&) = delete;

private:
    // Recursive because these operations nest: SetFile calls SetFileNoTS, which calls Stop, and
    // each makes its own OutputCall.
    std::unique_lock<std::recursive_mutex> lock_;
    DAC& output_;
};

}  // namespace

// Both harmonizers start with one enabled voice at 0 semitones, so a file sounds at its own pitch
// before any voice is added.
FxEngine::FxEngine(kv::sound::SoundDevice* device) : reverb_(dsp::DefaultReverbTables()), output_(device) {
    for (VoicePlayer* h : {&sourceHarmonizer_, &carrierHarmonizer_}) {
        h->AddVoice(0);
        h->EnableVoice(0, true);
    }
    // The carrier repeats because the frames it delivers limit the vocoder's block: one shorter
    // than the source would otherwise end the song early.
    carrierHarmonizer_.SetVoicesLoop(true);
    reverb_.Reserve(kPlayBlockFrames);
    // Both vectors get the room because ApplySettings swaps them. Up to 256 waiting settings then
    // need no allocation in the middle of a block.
    pending_.reserve(256);
    taking_.reserve(256);
    output_.SetBufferFrames(kPlayBlockFrames);
    output_.SetSource(this);
    output_.SetChannels(1);
    output_.SetSampleRate(kStudioRate);
    output_.HandOver();
}

// The output draws its blocks from this object, so it is closed before the members go. The worker
// is joined last, since it uses reverb_ and destroying a joinable std::thread ends the program.
FxEngine::~FxEngine() {
    OutputCall call(control_, output_);
    output_.Pause();
    output_.Close();
    JoinColourWorker();
}

void FxEngine::JoinColourWorker() {
    if (colourWorker_.joinable()) colourWorker_.join();
}

// ---- loading ----------------------------------------------------------------

bool FxEngine::LoadMono(const std::string& path, dsp::Array<std::int16_t>& into) {
    // The file is opened before lock_ is taken, so a missing one throws with the old samples
    // untouched. Callers must not hold lock_ here.
    WavReader reader(path);  // throws when the file cannot be opened
    // False means refused: a file with more than one channel leaves the array as it was.
    if (reader.Channels() != 1) return false;
    std::unique_lock lock(lock_);
    into.Resize(static_cast<std::int32_t>(reader.Frames()));
    // When the samples cannot be read, the array ends up empty and the answer is still true, so
    // the callers go on with a source of no frames.
    if (!reader.ReadAll(into.Data())) into.Resize(0);
    return true;
}

void FxEngine::SetFileNoTS(const std::string& path) {
    OutputCall call(control_, output_);
    Stop();
    // From here RenderSource reads the samples directly, at the pitch of transposeStep_ and
    // without voices or tempo, until SetFile turns stretching on.
    stretchActive_ = false;
    if (!LoadMono(path, sourceSamples_)) return;
    std::unique_lock lock(lock_);
    // The voices read the array: until SetFile binds them again they must
    // not hold its old block.
    sourceHarmonizer_.Load(nullptr, 0);
    sourcePos_ = 0;
}

void FxEngine::SetFile(const std::string& path) {
    OutputCall call(control_, output_);
    try {
        SetFileNoTS(path);
        // SetFileNoTS has released lock_ by now. The flag follows the Load under the same lock, so
        // a block never asks the voices for a source that is not bound yet.
        std::unique_lock lock(lock_);
        sourceHarmonizer_.Load(sourceSamples_.Data(), sourceSamples_.Count());
        stretchActive_ = true;
    } catch (const std::exception&) {
    }
}

void FxEngine::SetCarrierFile(const std::string& path) {
    OutputCall call(control_, output_);
    try {
        Stop();
        // Stays false if the load fails or is refused, and the vocoder branch of FillBuffer then
        // delivers no frames.
        carrierLoaded_ = false;
        {
            std::unique_lock lock(lock_);
            // Unbound before LoadMono resizes the array, because resizing can move the block the
            // voices point into.
            carrierHarmonizer_.Load(nullptr, 0);
        }
        if (!LoadMono(path, carrierSamples_)) return;
        std::unique_lock lock(lock_);
        carrierHarmonizer_.Load(carrierSamples_.Data(), carrierSamples_.Count());
        carrierLoaded_ = true;
    } catch (const std::exception&) {
    }
}

void FxEngine::SetBPM(float bpm) {
    // Read when an EchoFader setting is applied, so a new tempo does not retime an echo already
    // set. Zero, negative and non-finite tempos keep the last good one.
    if (std::isfinite(bpm) && bpm > 0.0f) bpm_.store(bpm, std::memory_order_relaxed);
}

void FxEngine::SetMetronomeWAV(const std::string& path) {
    OutputCall call(control_, output_);
    Stop();
    std::unique_lock lock(lock_);
    metronome_.Load(path);
}

// ---- voices -----------------------------------------------------------------

void FxEngine::Harmonizer_AddVoice(std::int32_t semitones) {
    // Voices are added to and removed from both harmonizers, so the two hold the same set
    // whichever is active.
    std::unique_lock lock(lock_);
    carrierHarmonizer_.AddVoice(semitones);
    sourceHarmonizer_.AddVoice(semitones);
}

void FxEngine::Harmonizer_DelVoice(std::int32_t semitones) {
    std::unique_lock lock(lock_);
    carrierHarmonizer_.DelVoice(semitones);
    sourceHarmonizer_.DelVoice(semitones);
}

void FxEngine::Harmonizer_DelVoices() {
    std::unique_lock lock(lock_);
    carrierHarmonizer_.DelVoices();
    sourceHarmonizer_.DelVoices();
}

void FxEngine::Harmonizer_EnableVoice(std::int32_t semitones, bool enable) {
    std::unique_lock lock(lock_);
    // Goes to one harmonizer, unlike adding a voice. UseVocoder exchanges the voice settings of
    // the two when it switches.
    ActiveHarmonizer().EnableVoice(semitones, enable);
}

void FxEngine::Harmonizer_EnableVoices(bool on) {
    std::unique_lock lock(lock_);
    ActiveHarmonizer().EnableVoices(on);
}

void FxEngine::SetTempo(float tempo) {
    // Tested first because std::clamp hands a NaN straight back. Infinities need no test: they end
    // at 0.25 or 4.
    if (std::isnan(tempo)) return;
    tempo = std::clamp(tempo, kSlowestTempo, kFastestTempo);
    std::unique_lock lock(lock_);
    sourceHarmonizer_.SetTempo(tempo);
    carrierHarmonizer_.SetTempo(tempo);
    tempo_ = tempo;
}

void FxEngine::TransposeBy(std::int32_t semitones) {
    semitones = std::clamp(semitones, -kWidestTranspose, kWidestTranspose);
    std::unique_lock lock(lock_);
    ActiveHarmonizer().TransposeBy(semitones);
    // The pitch ratio as a 16.16 step for RenderSource: 12 semitones give 2.0 or 0x00020000, -12
    // give 0.5 or 0x00008000, and 7 give 1.4983, a whole part of 1 and a fraction of 32657.
    const double x = std::pow(2.0, semitones / 12.0);
    const double whole = std::trunc(x);
    transposeStep_ = (static_cast<std::uint32_t>(whole) << 16) |
                     static_cast<std::uint16_t>(static_cast<std::uint32_t>((x - whole) * 65536.0));
}

void FxEngine::UseVocoder(std::uint8_t on) {
    OutputCall call(control_, output_);
    // A repeated switch must do nothing: a second exchange would swap the voice settings back, and
    // the rewind would restart the song.
    if ((on != 0) == VocoderOn()) return;
    {
        std::unique_lock lock(lock_);
        carrierHarmonizer_.ExchangeVoiceSettings(sourceHarmonizer_);
        ++exchanges_;
        vocoderOn_.store(on, std::memory_order_relaxed);
    }
    // Outside the block above because Rewind takes lock_ itself.
    Rewind();
}

// ---- vocoder tone and gain ----------------------------------------------------

void FxEngine::Vocoder_SetTone(float t) {
    if (std::isnan(t)) return;
    // Turns the tone into the weights of the one-pole filter that FillBuffer runs over the
    // vocoder's output.
    const dsp::ToneWeights w = dsp::ToneFor(t);
    toneInput_.store(w.input, std::memory_order_relaxed);
    toneFeedback_.store(w.feedback, std::memory_order_relaxed);
    toneHighPass_.store(w.highPass, std::memory_order_relaxed);
}

void FxEngine::Vocoder_SetContour(float contour) {
    if (std::isnan(contour)) return;
    // Queued, unlike tone and gain, because it changes the vocoder object itself, which a block
    // may be using.
    Queue({Op::Contour, 0, 0, 0, contour});
}

void FxEngine::Vocoder_SetGain(float gain) {
    if (std::isfinite(gain) && gain >= 0.0f) vocoderGain_.store(gain, std::memory_order_relaxed);
}

// ---- queued effect settings -------------------------------------------------

void FxEngine::Queue(const Setting& s) {
    // This mutex is held for one push, so a caller does not wait for a block to finish rendering
    // as it would on lock_.
    std::lock_guard lock(settingsMutex_);
    pending_.push_back(s);
}

void FxEngine::UseEQ(std::uint8_t on) { Queue({Op::UseEq, on}); }
void FxEngine::EQ_SetBand(std::int32_t band, float dB) { Queue({Op::EqBand, band, 0, 0, dB}); }
void FxEngine::UseDistortion(std::uint8_t on) { Queue({Op::UseDistortion, on}); }
void FxEngine::Distortion_SetDrive(std::int32_t drive) { Queue({Op::DistortionDrive, drive}); }
void FxEngine::Distortion_SetFilter(std::int32_t promille) { Queue({Op::DistortionFilter, promille}); }
void FxEngine::UseEcho(std::uint8_t on) { Queue({Op::UseEcho, on}); }
void FxEngine::Echo_SetPattern(std::int16_t pattern) { Queue({Op::EchoPattern, pattern}); }
void FxEngine::Echo_SetDelayTime(std::int32_t samples) { Queue({Op::EchoDelay, samples}); }
void FxEngine::Echo_SetQDelayTime(float bpm, std::int16_t numerator, std::int16_t denominator) {
    // A tempo of 0 or a denominator of 0 has no note value.
    if (!std::isfinite(bpm) || bpm <= 0.0f || denominator < 1) return;
    // The numerator travels in a, the denominator in b and the tempo in f, the order Apply unpacks
    // them in.
    Queue({Op::EchoQDelay, numerator, denominator, 0, bpm});
}
void FxEngine::Echo_SetDelayTimeFader(std::int16_t promille) { Queue({Op::EchoFader, promille}); }
void FxEngine::Echo_SetFeedback(std::int32_t promille) { Queue({Op::EchoFeedback, promille}); }
void FxEngine::Echo_SetFXVolume(std::int32_t promille) { Queue({Op::EchoVolume, promille}); }
void FxEngine::UseChorus(std::uint8_t on) { Queue({Op::UseChorus, on}); }
void FxEngine::Chorus_SetVolume(std::int32_t promille) { Queue({Op::ChorusVolume, promille}); }
void FxEngine::Chorus_SetSpeed(std::int32_t promille) { Queue({Op::ChorusSpeed, promille}); }
void FxEngine::UseMidSweep(std::uint8_t on) { Queue({Op::UseMidSweep, on}); }
void FxEngine::MidSweep_SetResonance(std::int32_t promille) { Queue({Op::SweepResonance, promille}); }
void FxEngine::MidSweep_SetDepth(std::int32_t promille) { Queue({Op::SweepDepth, promille}); }
void FxEngine::MidSweep_SetSpeed(std::int32_t promille) { Queue({Op::SweepSpeed, promille}); }
void FxEngine::UseReverb(std::uint8_t on) { Queue({Op::UseReverb, on}); }
void FxEngine::Reverb_SetTime(std::int32_t promille) { Queue({Op::ReverbTime, promille}); }
void FxEngine::Reverb_SetPreDelay(std::int32_t samples) { Queue({Op::ReverbPreDelay, samples}); }
void FxEngine::Reverb_SetFXVolume(std::int32_t promille) { Queue({Op::ReverbVolume, promille}); }
void FxEngine::DoLoop(std::uint8_t on) { Queue({Op::Loop, on}); }

void FxEngine::SetVolume(float volume) {
    // A negative volume is accepted and turns the wave upside down.
    if (std::isfinite(volume)) volume_.store(volume, std::memory_order_relaxed);
}

// The caller holds lock_. The queue is swapped out under settingsMutex_ and applied after it is
// released, so threads that queue wait for the swap alone. taking_ was cleared at the end of the
// last pass, so the swap leaves pending_ empty with its capacity kept.
void FxEngine::ApplySettings() {
    {
        std::lock_guard lock(settingsMutex_);
        taking_.swap(pending_);
    }
    // Read once, so the reverb settings of one pass are either all applied or all put off. The
    // acquire pairs with the release at the end of RebuildColour: reading false means the new
    // colour is in place.
    const bool rebuilding = rebuilding_.load(std::memory_order_acquire);
    for (const Setting& s : taking_) {
        const bool reverbOwned =
            s.op == Op::UseReverb || s.op == Op::ReverbTime || s.op == Op::ReverbPreDelay || s.op == Op::ReverbVolume;
        if (rebuilding && reverbOwned) {
            // The worker has the reverb until its rebuild ends.
            std::lock_guard lock(settingsMutex_);
            // Back into the queue for the next block, since dropping it would lose the caller's
            // setting.
            pending_.push_back(s);
            continue;
        }
        Apply(s);
    }
    taking_.clear();
}

void FxEngine::Apply(const Setting& s) {
    // Switching a processor on starts it from silence.
    auto use = [](std::atomic<std::uint8_t>& sw, std::int32_t on, auto&& reset) {
        // Resets on the step from off to on alone, so switching on a processor that already runs
        // does not cut its tail.
        if (on != 0 && sw.load(std::memory_order_relaxed) == 0) reset();
        sw.store(static_cast<std::uint8_t>(on), std::memory_order_relaxed);
    };
    switch (s.op) {
        case Op::UseEq:
            use(eqOn_, s.a, [&] { equaliser_.Reset(); });
            break;
        case Op::EqBand:
            equaliser_.SetBand(s.a, s.f);
            break;
        case Op::UseDistortion:
            use(distortionOn_, s.a, [&] { distortion_.Reset(); });
            break;
        case Op::DistortionDrive:
            distortion_.SetDrive(s.a);
            break;
        case Op::DistortionFilter:
            distortion_.SetFilter(s.a);
            break;
        case Op::UseEcho:
            use(echoOn_, s.a, [&] { echo_.Reset(); });
            break;
        case Op::EchoPattern:
            echo_.SetPattern(static_cast<std::int16_t>(s.a));
            break;
        case Op::EchoDelay:
            echo_.SetDelayTime(s.a);
            break;
        case Op::EchoQDelay:
            echo_.SetQDelayTime(s.f, static_cast<std::int16_t>(s.a), static_cast<std::int16_t>(s.b));
            break;
        case Op::EchoFader:
            // Takes the tempo of the moment the setting is applied, which may be newer than the
            // one when it was queued.
            echo_.SetDelayTimeFader(static_cast<std::int16_t>(s.a), bpm_.load(std::memory_order_relaxed));
            break;
        case Op::EchoFeedback:
            echo_.SetFeedback(s.a);
            break;
        case Op::EchoVolume:
            echo_.SetFXVolume(s.a);
            break;
        case Op::UseChorus:
            use(chorusOn_, s.a, [] {});
            break;
        case Op::ChorusVolume:
            chorus_.SetVolume(s.a);
            break;
        case Op::ChorusSpeed:
            chorus_.SetSpeed(s.a);
            break;
        case Op::UseMidSweep:
            use(midSweepOn_, s.a, [&] { midSweep_.ClearHistory(); });
            break;
        case Op::SweepResonance:
            midSweep_.SetResonance(s.a);
            break;
        case Op::SweepDepth:
            midSweep_.SetDepth(s.a);
            break;
        case Op::SweepSpeed:
            midSweep_.SetSpeed(s.a);
            break;
        case Op::UseReverb:
            use(reverbOn_, s.a, [&] { reverb_.Clear(); });
            break;
        case Op::ReverbTime:
            reverb_.SetTime(s.a);
            break;
        case Op::ReverbPreDelay:
            reverb_.SetPreDelay(s.a);
            break;
        case Op::ReverbVolume:
            reverb_.SetFXVolume(s.a);
            break;
        case Op::Contour:
            vocoder_.SetContour(s.f);
            break;
        case Op::Loop:
            // Reaches the stretched source only; the direct path of RenderSource ends with its
            // samples. loop_ keeps a copy that WriteToWAV uses to restore the state.
            sourceHarmonizer_.SetLoop(s.a != 0);
            loop_ = s.a != 0;
            break;
    }
}

// ---- reverb colour ----------------------------------------------------------

void FxEngine::Reverb_SetColour(std::int16_t colour) {
    reverbColour_.store(colour, std::memory_order_relaxed);
    // Assigning to a std::thread that is still joinable ends the program, so the earlier worker
    // has to finish first.
    JoinColourWorker();
    RebuildColour();
    rebuilding_.store(true, std::memory_order_release);
    try {
        colourWorker_ = std::thread([this] { RebuildColour(); });
    } catch (const std::exception&) {
        // No worker exists to clear the flag, and left true it would send every later reverb
        // setting back to the queue.
        rebuilding_.store(false, std::memory_order_release);
    }
}

void FxEngine::RebuildColour() {
    rebuilding_.store(true, std::memory_order_release);
    // With the switch at 0, new blocks and Rewind leave the reverb alone. Taking lock_ once below
    // then waits for a block that had already seen it on, so this must not be called with lock_
    // held.
    const std::uint8_t saved = reverbOn_.exchange(0, std::memory_order_acq_rel);
    {
        // A block in progress finishes with the reverb it had.
        std::unique_lock lock(lock_);
    }
    reverb_.SetColour(reverbColour_.load(std::memory_order_relaxed));
    // The release pairs with the acquire in FillBuffer, so a block that sees the reverb on also
    // sees the finished colour.
    reverbOn_.store(saved, std::memory_order_release);
    rebuilding_.store(false, std::memory_order_release);
}

// ---- transport --------------------------------------------------------------

void FxEngine::Rewind() {
    std::unique_lock lock(lock_);
    // Comes before the resets, so that they go by the switches as the caller last set them.
    ApplySettings();
    vocoder_.Reset();
    sourceHarmonizer_.Rewind();
    carrierHarmonizer_.Rewind();
    // Processors that are off are skipped here, because Apply clears them when they are switched
    // on.
    if (eqOn_.load(std::memory_order_relaxed) != 0) equaliser_.Reset();
    if (distortionOn_.load(std::memory_order_relaxed) != 0) distortion_.Reset();
    if (echoOn_.load(std::memory_order_relaxed) != 0) echo_.Reset();
    if (midSweepOn_.load(std::memory_order_relaxed) != 0) midSweep_.ClearHistory();
    if (reverbOn_.load(std::memory_order_relaxed) != 0) reverb_.Clear();
    renderedFrames_ = 0;
    sourcePos_ = 0;
    metronome_.Rewind();
}

void FxEngine::Play() {
    OutputCall call(control_, output_);
    // Stop also rewinds, so Play starts from the beginning and never resumes.
    Stop();
    output_.Start();
}

void FxEngine::Stop() {
    OutputCall call(control_, output_);
    output_.Pause();
    peak_.store(0.0f, std::memory_order_relaxed);
    Rewind();
}

bool FxEngine::WriteToWAV(const std::string& path) {
    OutputCall call(control_, output_);
    Stop();
    // Read after Stop, whose rewind has applied any DoLoop still in the queue; read earlier, an
    // old value would be restored at the end.
    const bool savedLoop = loop_;
    const std::uint8_t savedMetronome = metronomeOn_.load(std::memory_order_relaxed);
    {
        std::unique_lock lock(lock_);
        Apply({Op::Loop, 0});
    }
    UseMetronome(0);
    bool ok = false;
    try {
        WavWriter writer(path, 1, kStudioRate);
        if (!writer.Open()) throw std::runtime_error(kCannotCreateFile);
        writingFile_ = true;
        // The stretched length: 90000 samples at tempo 1.5 make 60000 frames. An empty source
        // gives 0, the loop ends on its first pass and a file without samples is closed normally.
        std::int64_t frames = static_cast<std::int64_t>(std::trunc(sourceSamples_.Count() / tempo_));
        // Zeroed because FillBuffer measures the old contents of the buffer for the peak before it
        // writes.
        std::int16_t block[kWriteBlockFrames] = {};
        for (;;) {
            const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(frames, kWriteBlockFrames));
            const std::int32_t got = FillBuffer(block, n);
            if (!writer.Write(std::span<const std::int16_t>(block, static_cast<std::size_t>(got)))) {
                throw std::runtime_error(kWriteFailed);
            }
            // Ends when the source has run out or the last frames asked for have arrived. A short
            // block that is not empty goes round again with the rest.
            if (got == 0 || got == frames) break;
            frames -= got;
        }
        ok = writer.Close();
    } catch (const std::exception&) {
        ok = false;
    }
    // The blocks left the level of the written song here, which nobody heard, so it is cleared.
    peak_.store(0.0f, std::memory_order_relaxed);
    writingFile_ = false;
    {
        std::unique_lock lock(lock_);
        Apply({Op::Loop, savedLoop ? 1 : 0});
    }
    UseMetronome(savedMetronome);
    return ok;
}

// ---- the block --------------------------------------------------------------

void FxEngine::ToInt(std::int32_t count) {
    // workState_ says where the block is: 1 in intWork_, 2 in the float buffers, 0 between blocks.
    // Converting on demand lets neighbouring stages of the same kind share a buffer.
    if (workState_ == 1) return;
    const float* f = reverbOut_ ? floatAlt_.Data() : floatMain_.Data();
    std::int32_t* w = intWork_.Data();
    // The integers keep the 16-bit scale but are not clipped to it, so 40000 from one stage can
    // still come down to 20000 by a volume of 0.5.
    for (std::int32_t i = 0; i < count; ++i) w[i] = FloatToInt32(f[i]);
    workState_ = 1;
}

void FxEngine::ToFloat(std::int32_t count) {
    if (workState_ == 2) return;
    const std::int32_t* w = intWork_.Data();
    float* f = floatMain_.Data();
    for (std::int32_t i = 0; i < count; ++i) f[i] = static_cast<float>(w[i]);
    workState_ = 2;
    reverbOut_ = false;
}

std::int32_t FxEngine::RenderSource(std::int32_t* out, std::int32_t frames) {
    if (stretchActive_) return sourceHarmonizer_.Read(out, frames);
    const std::int16_t* s = sourceSamples_.Data();
    const std::int64_t last = static_cast<std::int64_t>(sourceSamples_.Count()) - 1;
    const std::uint32_t stepWhole = transposeStep_ >> 16, stepFrac = transposeStep_ & 0xFFFF;
    std::int32_t n = 0;
    while (n < frames) {
        // sourcePos_ holds the sample index above 16 bits of fraction. Each output needs s[p + 1]
        // as well, so reading stops at the last sample, and an array of one or none gives nothing.
        const std::int64_t p = static_cast<std::int64_t>(sourcePos_ >> 16);
        if (p >= last) break;
        const std::int64_t f = static_cast<std::int64_t>(sourcePos_ & 0xFFFF);
        // The weights add up to 65535, so the result stays within 16 bits. Halfway (f = 32768)
        // between 1000 and 2000 gives 98303000 / 65536, truncated to 1499.
        out[n++] = static_cast<std::int32_t>(((65535 - f) * s[p] + f * s[p + 1]) / 65536);
        // The fractions are added apart so that their carry moves the index: a step of 1.5 from
        // fraction 0x8000 gives 0x10000, so p advances by 1 + 1 and the fraction is 0.
        const std::uint64_t nf = static_cast<std::uint64_t>(f) + stepFrac;
        sourcePos_ = ((static_cast<std::uint64_t>(p) + stepWhole + (nf >> 16)) << 16) | (nf & 0xFFFF);
    }
    return n;
}

std::int32_t FxEngine::SourceStage(std::int32_t frames) {
    std::int32_t* out = intWork_.Data();
    const bool tail = echoOn_.load(std::memory_order_relaxed) != 0 || reverbOn_.load(std::memory_order_relaxed) != 0;
    if (writingFile_ && tail) {
        // While writing, echo and reverb tails sound on after the source.
        const std::int64_t limit = 2 * static_cast<std::int64_t>(sourceSamples_.Count());
        if (renderedFrames_ >= limit) return 0;
        // With 1000 source samples the limit is 2000 frames: after 1900, a request for 512 gets
        // 100. What the source no longer fills is zeroed, so that the effects have silence to ring
        // out over.
        const std::int32_t n = static_cast<std::int32_t>(std::min<std::int64_t>(frames, limit - renderedFrames_));
        const std::int32_t r = RenderSource(out, n);
        std::fill(out + r, out + n, 0);
        return n;
    }
    return RenderSource(out, frames);
}

// Answers the frames written, fewer than asked when the source ends; the rest of out is left as it
// was. The order of the stages is part of the sound, and the volume comes before the reverb, so a
// change of volume does not alter a tail already ringing.
std::int32_t FxEngine::FillBuffer(std::int16_t* out, std::int32_t frames) {
    if (frames <= 0) return 0;
    shortScratch_.Grow(frames);
    floatMain_.Grow(frames);
    floatAlt_.Grow(frames);
    floatSource_.Grow(frames);
    intWork_.Grow(frames);
    std::unique_lock lock(lock_);
    ApplySettings();
    reverbOut_ = false;
    std::int32_t count = 0;
    if (VocoderOn()) {
        // The vocoder needs both a stretched source and a carrier; without either the block is
        // empty.
        const std::int32_t n = stretchActive_ && carrierLoaded_ ? frames : 0;
        const std::int32_t c = carrierHarmonizer_.Read(intWork_.Data(), n);
        // The carrier is moved to floatAlt_ before SourceStage writes the source over intWork_.
        // The source is then asked for just the c frames the carrier had, so the two stay in step.
        for (std::int32_t i = 0; i < c; ++i) floatAlt_[i] = static_cast<float>(intWork_[i]);
        count = SourceStage(c);
        for (std::int32_t i = 0; i < count; ++i) floatSource_[i] = static_cast<float>(intWork_[i]);
        vocoder_.Process(floatSource_.Data(), floatAlt_.Data(), floatMain_.Data(), count);
        const float gain = vocoderGain_.load(std::memory_order_relaxed);
        const float in = toneInput_.load(std::memory_order_relaxed);
        const float fb = toneFeedback_.load(std::memory_order_relaxed);
        const bool highPass = toneHighPass_.load(std::memory_order_relaxed);
        float* m = floatMain_.Data();
        for (std::int32_t i = 0; i < count; ++i) {
            const float x = m[i] * gain;
            // A one-pole low pass whose state carries over from block to block; the high pass is
            // the input less the low pass. With both weights at 0.5 and a steady 1000 from
            // silence, the low pass gives 500, then 750, and the high pass 500, then 250.
            toneState_ = toneState_ * fb + in * x;
            m[i] = highPass ? x - toneState_ : toneState_;
        }
        workState_ = 2;
    } else {
        count = SourceStage(frames);
        workState_ = 1;
    }

    if (eqOn_.load(std::memory_order_relaxed) != 0) {
        ToFloat(count);
        equaliser_.Process(floatMain_.Data(), count);
    }
    if (distortionOn_.load(std::memory_order_relaxed) != 0) {
        ToInt(count);
        distortion_.Process(intWork_.Data(), nullptr, intWork_.Data(), nullptr, count);
    }
    if (echoOn_.load(std::memory_order_relaxed) != 0) {
        ToInt(count);
        echo_.Process(intWork_.Data(), intWork_.Data(), count);
    }
    if (chorusOn_.load(std::memory_order_relaxed) != 0) {
        ToInt(count);
        chorus_.Process(intWork_.Data(), intWork_.Data(), count);
    }
    if (midSweepOn_.load(std::memory_order_relaxed) != 0) {
        ToFloat(count);
        midSweep_.Process(floatMain_.Data(), floatMain_.Data(), count);
    }
    const float volume = volume_.load(std::memory_order_relaxed);
    // Skips the stage at exactly 1, which spares an integer block two conversions.
    if (std::bit_cast<std::uint32_t>(volume) != std::bit_cast<std::uint32_t>(1.0f)) {
        ToFloat(count);
        float* m = floatMain_.Data();
        for (std::int32_t i = 0; i < count; ++i) m[i] *= volume;
    }
    if (reverbOn_.load(std::memory_order_acquire) != 0) {
        ToFloat(count);
        reverb_.Process(floatMain_.Data(), floatAlt_.Data(), count);
        // The reverb writes to floatAlt_, and this tells ToInt to read the block from there.
        reverbOut_ = true;
    }
    ToInt(count);

    // The level of what the device has just played: the block about to be
    // refilled.
    std::int32_t loudest = 0;
    for (std::int32_t i = 0; i < count; ++i) loudest = std::max<std::int32_t>(loudest, std::abs(out[i]));
    peak_.store(static_cast<float>(loudest) / 32768.0f, std::memory_order_relaxed);

    // The click runs on whether or not it is heard, so switching it on
    // keeps the beat.
    std::int32_t clicks = 0;
    while (clicks < count) {
        std::int32_t r = metronome_.Read(shortScratch_.Data() + clicks, count - clicks);
        // A read of 0 means the click has ended and starts again: a click of 300 frames fills a
        // block of 512 with 300 and then 212. A second 0 means there is no click to read, and the
        // break keeps the loop from running forever.
        if (r == 0) {
            metronome_.Rewind();
            r = metronome_.Read(shortScratch_.Data() + clicks, count - clicks);
            if (r == 0) break;
        }
        clicks += r;
    }
    if (metronomeOn_.load(std::memory_order_relaxed) != 0) {
        // Added after the effects and the volume, so neither changes the click, and before the
        // clipping, so 30000 + 5000 ends at 32767 instead of wrapping.
        for (std::int32_t i = 0; i < clicks; ++i) intWork_[i] += shortScratch_[i];
    }
    Int32ToInt16(intWork_.Data(), out, count);
    workState_ = 0;
    // Counts towards the limit in SourceStage; Rewind sets it back to 0.
    renderedFrames_ += count;
    return count;
}

}  // namespace kv::studio
