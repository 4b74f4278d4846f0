// The wave utilities and MP3 files of the tools library against the command
// line tools that do the same job, on one 3-minute file: each round times
// ours, then theirs on the same input, and reports both wall times and
// ours/theirs as "ratio" (the goal is 1 or less). A tool that is not
// installed skips its benchmark with an error that names it.
//
// Recording: 10 s of a tone taken from SDL's disk driver (paced in real
// time) into a record file, collected on a 40 ms timer as the studio does;
// "cpu_pct" is the processor time of the process above the same timer loop
// without an input, as a share of one core (the goal is 3 or less).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/SideBySide.h"
#include "common/WavFile.h"
#include "platform/sound/CaptureDevice.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"
#include "tools/Mp3Files.h"
#include "tools/Recorder.h"
#include "tools/WaveUtilities.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

constexpr int kRate = 44100;
constexpr int kSeconds = 180;

const kv::test::TempFolder& Folder() {
    static const kv::test::TempFolder folder("kvtoolsbench");
    return folder;
}

std::string InFolder(const std::string& name) { return (Folder().Path() / name).string(); }

// A chord with a slow tremolo and a little noise, so the encoder has work
// like music's; channel c a little detuned from the other.
std::int16_t Sample(std::size_t frame, int channel, std::uint32_t& noise) {
    const double t = double(frame) / kRate, detune = 1.0 + 0.003 * channel;
    const double tone = std::sin(2 * M_PI * 220 * detune * t) + 0.5 * std::sin(2 * M_PI * 277.2 * detune * t) +
                        0.3 * std::sin(2 * M_PI * 329.6 * t);
    noise = noise * 1664525u + 1013904223u;
    const double n = double(std::int32_t(noise >> 16) - 32768) / 32768.0;
    return std::int16_t(7000 * tone * (0.75 + 0.25 * std::sin(2 * M_PI * 0.5 * t)) + 600 * n);
}

// A 3-minute 44100 Hz 16-bit file of channels channels; channel picks the
// one a mono file takes.
std::string ThreeMinutes(const std::string& name, int channels, int channel = 0) {
    const std::string path = InFolder(name);
    if (fs::exists(path)) return path;
    kv::WavWriter wav(path, channels, kRate);
    if (!wav.Open()) return "";
    std::uint32_t noise = 12345u + std::uint32_t(channel);
    std::vector<std::int16_t> block;
    for (std::size_t start = 0; start < std::size_t(kSeconds) * kRate; start += kRate) {
        block.clear();
        for (std::size_t f = start; f < start + kRate; ++f)
            for (int c = 0; c < channels; ++c) block.push_back(Sample(f, channels == 1 ? channel : c, noise));
        wav.Write(block);
    }
    return wav.Close() ? path : "";
}

bool Installed(const std::string& tool) { return kv::test::RunProgram({tool, "--version"}, true) >= 0; }

// Times ours and theirs once a round on the same files; skips when the tool
// is not there or either side fails.
void Compare(benchmark::State& state, const std::function<bool()>& ours, const std::vector<std::string>& theirs,
             const std::string& inputs) {
    const std::string tool = theirs.front();
    if (inputs.empty()) return state.SkipWithError("the 3-minute input could not be written");
    if (!Installed(tool))
        return state.SkipWithError((tool + " is not installed (deps/debian.txt names it): no comparison").c_str());
    const kv::bench::SideBySide t = kv::bench::TimeSideBySide(state, ours, theirs);
    state.counters["ratio"] = t.theirsMs > 0 ? t.oursMs / t.theirsMs : 0;
    std::string line;
    for (const std::string& a : theirs) {
        if (!line.empty()) line += ' ';
        line += fs::path(a).filename().string();
    }
    state.SetLabel("against " + line);
}

void BM_Reverse(benchmark::State& state) {
    const std::string in = ThreeMinutes("song.wav", 2), out = InFolder("reverse.wav");
    Compare(
        state, [&] { return kv::tools::Reverse(in, out) == kv::tools::kWaveDoneMinusOne; },
        {"sox", "-q", in, InFolder("sox-reverse.wav"), "reverse"}, in);
}
BENCHMARK(BM_Reverse)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_PitchOneAndAHalf(benchmark::State& state) {
    const std::string in = ThreeMinutes("song.wav", 2), out = InFolder("pitch.wav");
    Compare(
        state, [&] { return kv::tools::PitchWaveFile(in, out, 1.5f) == 0; },
        {"sox", "-q", in, InFolder("sox-speed.wav"), "speed", "1.5"}, in);
}
BENCHMARK(BM_PitchOneAndAHalf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_MonoToStereo(benchmark::State& state) {
    const std::string left = ThreeMinutes("left.wav", 1, 0), right = ThreeMinutes("right.wav", 1, 1);
    const std::string out = InFolder("joined.wav");
    Compare(
        state, [&] { return kv::tools::Mono2Stereo(left, right, out) == 0; },
        {"sox", "-q", "-M", left, right, InFolder("sox-joined.wav")}, left.empty() || right.empty() ? "" : left);
}
BENCHMARK(BM_MonoToStereo)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_WavToMp3At192(benchmark::State& state) {
    const std::string in = ThreeMinutes("song.wav", 2), out = InFolder("song.mp3");
    Compare(
        state, [&] { return kv::tools::WavToMp3(in, out, 192) == 1; },
        {"lame", "--quiet", "-b", "192", in, InFolder("lame.mp3")}, in);
}
BENCHMARK(BM_WavToMp3At192)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

void BM_Mp3ToWav(benchmark::State& state) {
    const std::string wav = ThreeMinutes("song.wav", 2), mp3 = InFolder("input.mp3");
    if (!wav.empty() && !fs::exists(mp3) && kv::tools::WavToMp3(wav, mp3, 192) != 1)
        return state.SkipWithError("the MP3 input could not be made");
    const std::string out = InFolder("decoded.wav");
    Compare(
        state, [&] { return kv::tools::Mp3ToWav(mp3, out) == 1; }, {"mpg123", "-q", "-w", InFolder("mpg123.wav"), mp3},
        wav);
}
BENCHMARK(BM_Mp3ToWav)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// User and system time of the whole process (SDL's threads included).
double ProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Ticks every 40 ms for seconds, calling tick; the processor time spent.
double TimerLoop(double seconds, const std::function<void()>& tick) {
    const double before = ProcessorSeconds();
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto next = Clock::now();
    while (Clock::now() < end) {
        next += std::chrono::milliseconds(40);
        std::this_thread::sleep_until(next);
        tick();
    }
    return ProcessorSeconds() - before;
}

// The sound card's input as the recorder sees it, noting where the input
// stood at each step: the first position the recorder was told (where the
// take begins), the count at Stop (all the device delivered), and when the
// first byte arrived after Start (the device's start latency).
class WatchedSource : public kv::sound::CaptureSource {
public:
    explicit WatchedSource(kv::sound::CaptureSource& inner) : inner_(inner) {}

    bool Start(kv::sound::CaptureRing& ring, std::string& error) override {
        ring_ = &ring;
        started_ = Clock::now();
        return inner_.Start(ring, error);
    }
    void Stop() override {
        inner_.Stop();
        if (ring_ != nullptr) delivered = ring_->Position();
    }
    std::optional<std::int64_t> Position() const override {
        const auto position = inner_.Position();
        if (position && *position > 0 && firstTold < 0) firstTold = *position;
        return position;
    }
    // Polls until the first input arrives; seconds since Start.
    double WaitForFirstInput() const {
        while (ring_->Position() == 0 && Clock::now() - started_ < std::chrono::seconds(2))
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        return Seconds(Clock::now() - started_);
    }

    mutable std::int64_t firstTold = -1;
    std::int64_t delivered = 0;

private:
    kv::sound::CaptureSource& inner_;
    kv::sound::CaptureRing* ring_ = nullptr;
    Clock::time_point started_;
};

void BM_RecordTenSecondsFromDiskDriver(benchmark::State& state) {
    constexpr double kRecord = 10.0;
    // 12 s of 440 Hz at -12 dBFS, more than the take needs.
    const std::string tone = InFolder("tone.raw");
    {
        std::vector<std::int16_t> samples(std::size_t(12 * kRate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::int16_t(8225 * std::sin(2 * M_PI * 440 * double(i) / kRate));
        FILE* f = std::fopen(tone.c_str(), "wb");
        if (f == nullptr) return state.SkipWithError("the tone could not be written");
        std::fwrite(samples.data(), 2, samples.size(), f);
        std::fclose(f);
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", tone.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    const std::string take = InFolder("RecordTemp.wav");
    double idle = 0, busy = 0, latency = 0, wall = 0;
    std::int64_t written = 0, delivered = 0, begin = 0;
    std::uint64_t lost = 0;
    for (auto _ : state) {
        idle = TimerLoop(kRecord, [] {});
        kv::sound::CaptureDevice device(kv::sound::CaptureDevice::Backend::Sdl);
        WatchedSource watched(device);
        kv::tools::Recorder recorder(watched);
        const auto opened = Clock::now();
        if (recorder.StartInput() != 0) {
            state.SkipWithError(("the disk driver did not open: " + recorder.LastError()).c_str());
            break;
        }
        latency = watched.WaitForFirstInput();
        const double before = ProcessorSeconds();
        recorder.StartRecord(take, 0);
        TimerLoop(kRecord, [&] { recorder.UpdateRecordTime(0.0f); });
        // As the studio stops: the take ends with the last block collected.
        recorder.StopRecord();
        recorder.UpdateRecordTime(-1.0f);
        recorder.StopInput();
        wall = Seconds(Clock::now() - opened);
        busy = ProcessorSeconds() - before;
        written = recorder.BytesWritten();
        delivered = watched.delivered;
        begin = watched.firstTold;
        lost = recorder.LostBlocks();
    }
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILEIN");
    ::unsetenv("SDL_DISKAUDIOFILE");
    state.counters["cpu_pct"] = (busy - idle) / kRecord * 100;
    state.counters["idle_cpu_pct"] = idle / kRecord * 100;
    // The whole process while recording, the idle loop's share included.
    state.counters["record_cpu_pct"] = busy / kRecord * 100;
    state.counters["recorded_s"] = double(written) / (2.0 * kRate);
    // Where the gap between the 10 s and the take goes: the device's pace
    // (input delivered against the time the input was open), the take's
    // first position, and blocks dropped by the ring.
    state.counters["start_latency_ms"] = latency * 1000;
    state.counters["open_s"] = wall;
    state.counters["delivered_s"] = double(delivered) / (2.0 * kRate);
    state.counters["device_pace"] = wall > 0 ? double(delivered) / (2.0 * kRate) / wall : 0;
    state.counters["take_begin_ms"] = double(begin) / (2.0 * kRate) * 1000;
    state.counters["after_take_ms"] = double(delivered - begin - written) / (2.0 * kRate) * 1000;
    state.counters["lost_blocks"] = double(lost);
}
BENCHMARK(BM_RecordTenSecondsFromDiskDriver)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
