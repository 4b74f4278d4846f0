/*
 * Plays, loops and saves one editable stereo sample. Sound runs from the voice bank through the
 * effect chain and the volume to the transport, then into the mixer that the player renders; the
 * metronome and tune sounds join that mixer once a file has loaded. Calls that replace buffers or
 * reshape the bank take lock_, which the player also holds as its render lock, while gains are
 * atomics. The caller gets a buffer from AllocateEditSample, fills it, and Play or SaveSample
 * binds it to the bank.
 */
#include "bridge/audio/editor/EditorEngine.h"

#include <cmath>
#include <mutex>
#include <new>

#include "bridge/audio/RenderWavWriter.h"

namespace kv::editor {
namespace {

constexpr float kSilentGain = kRenderSilence;
constexpr double kSilentBelow = 0.0001;

}  // namespace

EditorEngine::EditorEngine(kv::sound::SoundDevice* device) : player_(device) {
    volume_.gain.store(1.0f, std::memory_order_relaxed);
    for (SoundPath* p : {&metronome_, &tune_}) {
        p->gain.gain.store(1.0f, std::memory_order_relaxed);
        p->gain.SetInput(&p->player);
    }
    chain_.SetInput(&bank_);
    volume_.SetInput(&chain_);
    transport_.Loop().SetInput(&volume_);
    transport_.Loop().SetLoop(0.0, 0.0);
    mixer_.Add(&transport_);
    player_.SetTempo(kEditorTempo);
    player_.SetRenderLock(&lock_);
    player_.SetRoot(&mixer_);
    player_.RequestReset();
}

// The members are destroyed after this body has run, so the output is closed here while the nodes
// it renders still exist.
EditorEngine::~EditorEngine() { player_.Dac().Close(); }

// Asking for the size already held returns the same buffer with its contents. Otherwise the old
// samples are lost and the new ones are uninitialised. The result is null for no frames or when
// memory runs out. The new buffer isn't bound to the bank here.
std::int16_t* EditorEngine::AllocateEditSample(int frames) {
    if (frames == bufferFrames_ && buffer_) return buffer_.get();
    player_.Dac().Pause();
    transport_.Restart(0.0);
    {
        std::lock_guard lock(lock_);
        // The voices must let go of the old buffer before it goes.
        bank_.BindSample(nullptr, 0);
        // The old buffer goes before the new one is requested, so two long samples never have to
        // fit in memory together.
        buffer_.reset();
        bufferFrames_ = 0;
        if (frames > 0) {
            buffer_.reset(new (std::nothrow) std::int16_t[static_cast<std::size_t>(frames) * 2]);
            if (buffer_) bufferFrames_ = frames;
        }
    }
    // Frames over the rate give seconds, and the tempo turns them into beats: 44100 frames at an
    // effective rate of 44100 last 7/3 beats. A failed allocation gives 0.
    lengthBeats_ = bufferFrames_ * kEditorTempo / EffectiveRate();
    UpdateLoop();
    return buffer_.get();
}

void EditorEngine::UpdateLoop() {
    // A faster ratio shortens the loop. The same 7/3 beats at a ratio of 1.25 end at about 1.87. A
    // ratio of 0 gives an empty range instead of a division by zero.
    const double end = ratio_ > 0.0 ? bufferFrames_ * kEditorTempo / (ratio_ * EffectiveRate()) : 0.0;
    transport_.Loop().SetLoop(0.0, end);
}

// A flag of 0 stops; any other value starts from the beginning, even during a play. The output is
// paused before the effects are cleared and the sample is bound. With no buffer the call still
// succeeds but the output isn't started.
bool EditorEngine::Play(int flag) {
    if (flag == 0) {
        Stop();
        return true;
    }
    player_.Dac().Pause();
    {
        std::lock_guard lock(lock_);
        chain_.PrepareForStart();
        bank_.BindSample(buffer_.get(), static_cast<std::uint32_t>(bufferFrames_));
    }
    transport_.Restart(0.0);
    // Until new blocks are rendered, the bank's output position may still be that of the previous
    // play. This flag makes the position queries answer the start instead.
    justPrepared_ = true;
    // Playing already: the new preparation plays from the start.
    if (!buffer_) return true;
    try {
        player_.Dac().Start();
    } catch (const char*) {
        // No output to be had: the editor stays stopped.
        playing_ = false;
        return false;
    }
    playing_ = true;
    return true;
}

void EditorEngine::Stop() {
    transport_.Restart(0.0);
    playing_ = false;
    player_.Dac().Pause();
}

void EditorEngine::Loop(bool on) {
    loop_ = on;
    transport_.Loop().EnableLoop(on);
}

// Gives the play position as a frame of the buffer. The first call after a Play answers 0 and uses
// up justPrepared_, so the call changes state.
int EditorEngine::StreamedSamples() {
    std::int64_t position = 0;
    if (transport_.State().restart.load(std::memory_order_acquire) || justPrepared_) {
        justPrepared_ = false;
    } else {
        position = bank_.OutputPosition();
    }
    // Tested before the modulo below, which would otherwise divide by zero.
    if (bufferFrames_ <= 0) return kNoPosition;
    // With 100000 frames and position 250000, a looping sound is at frame 50000; without the loop
    // it has ended and kNoPosition is returned.
    if (position < bufferFrames_ || loop_) return static_cast<int>(position % bufferFrames_);
    return kNoPosition;
}

void EditorEngine::SetSampleRate(int rate) {
    if (rate <= 0 || static_cast<float>(rate) == sampleRate_) return;
    sampleRate_ = static_cast<float>(rate);
    std::lock_guard lock(lock_);
    bank_.DesignBands(sampleRate_);
}

void EditorEngine::SetVolume(double v) {
    if (!std::isfinite(v)) return;
    volumeSetting_ = v;
    // The setting is squared into a gain, so 0.5 becomes 0.25. Settings below 0.01 in size have a
    // square under kSilentBelow and get the silent gain.
    const double square = v * v;
    const float gain = square < kSilentBelow ? kSilentGain : static_cast<float>(square);
    if (volume_.gain.load(std::memory_order_relaxed) == 0.0f) volume_.pendingReset.store(true);
    volume_.gain.store(gain, std::memory_order_relaxed);
    // A muted tune must stay silent, so the new gain waits in saved until Switch turns it on. The
    // metronome's gain doesn't follow the volume.
    if (tune_.muted) {
        tune_.saved = gain;
    } else {
        if (tune_.gain.gain.load(std::memory_order_relaxed) == 0.0f) tune_.gain.pendingReset.store(true);
        tune_.gain.gain.store(gain, std::memory_order_relaxed);
    }
}

bool EditorEngine::LoadSound(SoundPath& sound, const std::string& path) {
    if (path.empty()) return false;
    sound.file.Load(path);
    const std::int32_t frames = sound.file.Frames();
    if (frames <= 0) return false;
    // One channel of the file is the click or the tone.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
    const kv::Pcm16Ptr data = sound.file.Data();
    const int channels = sound.file.Channels();
    // Takes the first channel of each frame. The copy is made before lock_ is taken, so the feeder
    // isn't held up by a long file.
    for (std::int32_t i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = data[std::ptrdiff_t(i) * channels];
    {
        std::lock_guard lock(lock_);
        sound.player.SetSample(std::move(samples));
        sound.gain.pendingReset.store(true);
        // A newly loaded sound starts muted and waits for Switch. If it is muted already, saved
        // holds the real gain, and saving again would replace that with the silent one.
        if (!sound.muted) {
            const float gain = sound.gain.gain.load(std::memory_order_relaxed);
            sound.saved = gain;
            sound.gain.gain.store(kSilentGain, std::memory_order_relaxed);
            sound.muted = true;
        }
        // Added once, however often the sound is set again.
        mixer_.Add(&sound.gain);
    }
    return true;
}

bool EditorEngine::SetMetronomeSample(const std::string& path) { return LoadSound(metronome_, path); }
bool EditorEngine::SetTuneAFile(const std::string& path) { return LoadSound(tune_, path); }

void EditorEngine::Switch(SoundPath& sound, bool on) {
    if (sound.player.Empty()) return;
    if (on) {
        const float restored = sound.saved < kSilentBelow ? kSilentGain : sound.saved;
        if (sound.gain.gain.load(std::memory_order_relaxed) == 0.0f && restored != 0.0f)
            sound.gain.pendingReset.store(true);
        sound.gain.gain.store(restored, std::memory_order_relaxed);
        // Clearing muted lets SetVolume act directly on the tune's gain again.
        sound.muted = false;
    } else if (!sound.muted) {
        // Reached only when the sound is on, so switching off twice doesn't overwrite the
        // remembered gain with silence.
        sound.saved = sound.gain.gain.load(std::memory_order_relaxed);
        sound.gain.gain.store(kSilentGain, std::memory_order_relaxed);
        sound.muted = true;
    }
}

bool EditorEngine::SaveSample(const std::string& path) {
    Stop();
    if (bufferFrames_ <= 0) return false;
    {
        std::lock_guard lock(lock_);
        // The same preparation as in Play, so the file starts with empty effects and the current
        // buffer bound.
        chain_.PrepareForStart();
        bank_.BindSample(buffer_.get(), static_cast<std::uint32_t>(bufferFrames_));
    }
    transport_.Restart(0.0);
    try {
        // The render runs on this thread while the output is paused; the file
        // is what the player plays.
        System::WAVWriter(&transport_, RenderPlayer::kSampleRate, bufferFrames_, path.c_str(), kEditorTempo, 1.0);
    } catch (...) {
        return false;
    }
    return true;
}

// Passes on how far the play has come as a fraction of the buffer: frame 25000 of 100000 gives
// 0.25. It stays 0 while stopped or just prepared. Unlike StreamedSamples, it leaves justPrepared_
// set.
double EditorEngine::SweepSliderValue(double x) {
    double frac = 0.0;
    if (playing_ && !justPrepared_ && bufferFrames_ > 0) {
        frac = static_cast<double>(bank_.OutputPosition() % bufferFrames_) / bufferFrames_;
    }
    return chain_.SweepFilter().SliderValue(x, frac, static_cast<float>(volumeSetting_));
}

void EditorEngine::VocoderUse(bool on) {
    if (carrier_.Frames() > 0) bank_.UseVocoder(on);
}

void EditorEngine::VocoderSetSound(const std::string& path) {
    std::lock_guard lock(lock_);
    // The bank lets go of the carrier before the file is unmapped. An empty path ends here and so
    // removes the carrier.
    bank_.ClearCarrier();
    carrier_.Unload();
    if (path.empty()) return;
    carrier_.Load(path);
    const std::int32_t frames = carrier_.Frames();
    if (frames <= 0) return;
    const int channels = carrier_.Channels();
    // This copy is gone when the function returns, so SetCarrier has to take what it needs during
    // the call.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels));
    carrier_.Data().CopyTo(samples.data(), samples.size());
    bank_.SetCarrier(samples.data(), static_cast<std::uint32_t>(frames), channels);
}

void EditorEngine::AddHarmonizerVoice(int semitones) {
    std::lock_guard lock(lock_);
    bank_.AddHarmony(semitones);
}

void EditorEngine::RemoveHarmonizerVoice(int semitones) {
    std::lock_guard lock(lock_);
    bank_.RemoveHarmony(semitones);
}

void EditorEngine::UseHarmonizer(bool on) {
    std::lock_guard lock(lock_);
    bank_.UseHarmonizer(on);
}

void EditorEngine::ApplyRate(int bpm) {
    // An original rate of 0 means none is set, and there is nothing to form a ratio from; the
    // current rate then stays as it was.
    if (originalRate_ == 0) return;
    // A sample recorded at 120 and played at 150 gets a ratio of 1.25.
    ratio_ = static_cast<float>(bpm) / static_cast<float>(originalRate_);
    {
        std::lock_guard lock(lock_);
        bank_.SetTimeRatio(ratio_);
    }
    UpdateLoop();
    currentRate_ = bpm;
}

bool EditorEngine::SetOriginalRate(int bpm) {
    if (bpm < kSlowestRate || bpm > kFastestRate) return false;
    originalRate_ = bpm;
    // The target rate stays the same, but its ratio to the new original rate has to be worked out
    // again.
    ApplyRate(currentRate_);
    return true;
}

bool EditorEngine::SetNewRate(int bpm) {
    if (bpm < kSlowestRate || bpm > kFastestRate) return false;
    ApplyRate(bpm);
    return true;
}

void EditorEngine::SetTune(double semitones) {
    if (!std::isfinite(semitones)) return;
    tuneOffset_ = semitones;
    // Twelve semitones double the pitch: 12 gives 2, -12 gives 0.5 and 7 about 1.498.
    const float factor = static_cast<float>(std::pow(2.0, semitones / 12.0));
    std::lock_guard lock(lock_);
    bank_.SetPitchFactor(factor);
}

void EditorEngine::UseTimeTune(bool on) {
    if (on && currentRate_ != 0) {
        ApplyRate(currentRate_);
        // An offset of exactly -13 leaves the bank's pitch factor untouched.
        if (tuneOffset_ != -13.0) {
            std::lock_guard lock(lock_);
            bank_.SetPitchFactor(static_cast<float>(std::pow(2.0, tuneOffset_ / 12.0)));
        }
        return;
    }
    if (originalRate_ != 0) {
        // The rate over itself gives a ratio of 1, and with a pitch factor of 1 the sample plays
        // at its own speed and pitch.
        ApplyRate(originalRate_);
        std::lock_guard lock(lock_);
        bank_.SetPitchFactor(1.0f);
    }
}

}  // namespace kv::editor
