// Render throughput of the chord player's whole chain (transport, loop,
// limiter, volume, effects, sequencer) with 32 sounding voices, converted to
// 16-bit as the feeder does. Reports frames per second and the real-time
// factor at 44100 Hz.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bridge/audio/LocalArrangeObj.h"
#include "bridge/audio/RenderPlayer.h"
#include "bridge/audio/WaveFile.h"
#include "common/KvIds.h"
#include "platform/sound/NullSoundDevice.h"

namespace {

constexpr int kVoices = 32;
constexpr int kSoundFrames = 200000;
constexpr double kTempo = 7.0 / 3.0;

// Stereo 16-bit sound held in memory. AddRef and Release keep no count and free nothing, because
// the object lives on the benchmark's stack.
class MemorySound : public WaveFile, public IPropertyObj {
public:
    explicit MemorySound(int frames) : samples_(std::size_t(frames) * 2) {
        // A repeating ramp between -10000 and 9999, the same in each run; sample 541 has wrapped
        // round to -9983.
        for (std::size_t i = 0; i < samples_.size(); ++i) samples_[i] = std::int16_t((i * 37) % 20000 - 10000);
    }
    kv::Pcm16Ptr Data() const override { return samples_.data(); }
    // Both channels share the vector, so 400,000 samples make 200,000 frames.
    std::int32_t Frames() const override { return std::int32_t(samples_.size() / 2); }
    std::int32_t SampleRate() const override { return 44100; }
    std::int32_t Channels() const override { return 2; }
    void GetGUID(KVGUID& out) override { out = KvId::Wave; }
    void GetModuleGUID(KVGUID& out) override { out = KvId::AudioEngine; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

private:
    std::vector<std::int16_t> samples_;
};

class Stroke : public CLocalArrangeObj {
public:
    explicit Stroke(double pitch) : CLocalArrangeObj(KVGUID{}) {
        Params().AddDouble(KvId::StrokePitch, pitch, "pitch");
        Params().AddDouble(KvId::StrokeAccent, 0.05, "accent");
    }
    void GetGUID(KVGUID& out) override { out = KvId::HyperStroke; }
};

void BM_ChordChain32Voices(benchmark::State& state) {
    const int block = int(state.range(0));
    kv::sound::NullSoundDevice device;
    RenderPlayer player(&device, block);
    CLocalChordTrack track;
    MemorySound sound(kSoundFrames);
    std::vector<std::unique_ptr<Stroke>> strokes;
    track.InsertArrangeObj(&track.Clip(), 0.0, 400.0, 0.0);
    track.Clip().SetPropertyObj(KvId::WaveSlot, &sound);
    // Pitches off 1.0 take the interpolating path, the costlier one.
    for (int i = 0; i < kVoices; ++i) {
        // Pitches run from 0.5 to 1.43 and step over 1.0: stroke 16 gets 0.98 and stroke 17 gets
        // 1.01.
        strokes.push_back(std::make_unique<Stroke>(0.5 + 0.03 * i));
        // The strokes get the same start and length, so their voices overlap instead of sounding
        // in turn.
        track.Clip().InsertArrangeObj(strokes.back().get(), 0.0, 3.0, 0.0);
    }
    track.Volume().SetVolume(0.5);
    for (auto e : {EffectNode::SoftAttack, EffectNode::Staccato, EffectNode::Vibrato}) track.Effects().Enable(e, true);
    // Looping brings the strokes round again, however many blocks the library asks for.
    track.Transport().Loop().SetLoop(0.0, 4.0);
    track.Transport().Loop().EnableLoop(true);
    track.AttachTo(player);
    player.SetTempo(kTempo);
    track.Transport().Restart(0.0);

    std::vector<std::int16_t> out(std::size_t(block) * 2);
    std::int64_t frames = 0;
    for (auto _ : state) {
        player.Render(out.data(), block);
        benchmark::DoNotOptimize(out.data());
        frames += block;
    }
    state.SetItemsProcessed(frames);
    // Read once, after the last block; it is not an average over the run.
    state.counters["voices"] = double(track.Sequencer().Voices().Count());
    // Seconds of audio per measured second: 441,000 frames are 10 s, so rendering them in 0.1 s
    // gives 100.
    state.counters["realtime_x"] =
        benchmark::Counter(double(frames) / RenderPlayer::kSampleRate, benchmark::Counter::kIsRate);
}
// Block sizes in frames: 512 is about 12 ms at 44100 Hz, 8192 about 186 ms. Work done once a block
// weighs most in the smallest.
BENCHMARK(BM_ChordChain32Voices)->Arg(512)->Arg(2048)->Arg(8192);

}  // namespace
