// A 3-minute song of 16 tracks, each playing the same generated one-bar loop
// from bar 0 to the end, built through the bridge over the real engine:
// - BM_ExportSong: the song exported to a WAV file (one run; the seconds of
//   the export, and the process's peak resident memory afterwards), plain or
//   with the mixer's effects on (effects:1), over the whole song or one bar
//   (bars:1: with the process's start and the song's set-up, the fixed cost
//   that scripts/bench-compare takes off both sides);
// - BM_PlaySong: the song playing on the real-time null sound device for a
//   fixed interval, and the share of one core the process used meanwhile;
// - BM_ExportScale: songs of 8 to 64 tracks (3 minutes) and of 1 to 10
//   minutes (16 tracks) exported, with the resident high-water mark of the
//   export alone (and its growth over the resident size before it) and the
//   heap in use before and after it, so that a growth worse than linear in
//   tracks or minutes shows.
// The loop is written to $KV_E2E_DIR/loop.wav (a temporary folder when unset)
// so that bench/e2e/run can give another renderer the same sound;
// bench/e2e/lmms-song writes the same song, effects and all, for LMMS.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "testing/LoadedLibrary.h"

namespace {
namespace fs = std::filesystem;

constexpr int kTracks = 16;
constexpr int kBarFrames = 75600;  // one 4/4 bar at 140 BPM, 44.1 kHz
constexpr int kBars = 105;         // 105 bars at 140 BPM: 180 s
constexpr int kBeatsPerBar = 4;    // clip places and lengths are in beats

fs::path WorkDir() {
    const char* dir = std::getenv("KV_E2E_DIR");
    fs::path p = dir != nullptr && *dir != '\0' ? fs::path(dir)
                                                : fs::temp_directory_path() / ("kv-e2e-" + std::to_string(::getpid()));
    fs::create_directories(p);
    return p;
}

// One bar of stereo: a decaying low tone on each beat and a softer high one
// on the off-beats, so the mix is neither silent nor a constant.
std::string WriteLoop(const fs::path& path) {
    std::vector<std::int16_t> samples(std::size_t(kBarFrames) * 2);
    const int beat = kBarFrames / 4;
    for (int f = 0; f < kBarFrames; ++f) {
        const int inBeat = f % beat;
        const double t = inBeat / 44100.0;
        double v = 0.5 * std::exp(-t * 12.0) * std::sin(2.0 * M_PI * 70.0 * t);
        if (inBeat >= beat / 2) {
            const double u = (inBeat - beat / 2) / 44100.0;
            v += 0.2 * std::exp(-u * 30.0) * std::sin(2.0 * M_PI * 880.0 * u);
        }
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767.0));
        samples[std::size_t(f) * 2] = s;
        samples[std::size_t(f) * 2 + 1] = s;
    }
    kv::WavWriter w(path.string(), 2, 44100);
    if (!w.Open() || !w.Write(samples) || !w.Close()) throw std::runtime_error("cannot write " + path.string());
    return path.string();
}

// The bridge library with the song built in it; the library stays loaded (the
// one Song is never destroyed: the engine's threads may outlive a cleanup).
class Song : public kv::test::LoadedLibrary {
public:
    Song() : LoadedLibrary(KV_SOUNDGATE_LIB), dir_(WorkDir()) {
        // The engine's own work is measured, not a sound card's: the real-time
        // null device unless the caller chose another.
        setenv("KV_SOUND_DEVICE", "null", 0);
        // 64 audio tracks: the most the scale points use.
        if (Call<int>("DoSoundgateInit", KV_BENCH_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                      140.0 / 60.0, 64, 1, 1, 1) != 0)
            throw std::runtime_error("bridge init failed");
        loop_ = WriteLoop(dir_ / "loop.wav");
    }
    const fs::path& Dir() const { return dir_; }

    // The song emptied and filled again: each of the tracks plays the loop
    // from bar 0 for the given bars.
    void Build(int tracks, int bars) {
        if (tracks_ == tracks && bars_ == bars) return;
        // Every clip off, the 64 tracks kept (a new song would have 48).
        if (Call<int>("ClearAudio") != 0) throw std::runtime_error("clear failed");
        for (int track = 0; track < tracks; ++track)
            for (int bar = 0; bar < bars; ++bar)
                if (Call<int>("ArrangerCreateNewClip", track, static_cast<float>(kBeatsPerBar * bar),
                              double(kBeatsPerBar), "loop", loop_.c_str(), 1, -1, 0, 0, 0, 0, -1) != 0)
                    throw std::runtime_error("clip refused");
        Call<int>("ClearUndoStack");
        tracks_ = tracks;
        bars_ = bars;
    }

    // The mixer as a musician would set it for this song, or every effect
    // off. bench/e2e/lmms-song gives LMMS the same mix (keep the two
    // together): every track sends to the master reverb (0.20 to 0.35 by
    // turns), the odd tracks to the echo (0.30), every third track from the
    // first to the chorus (0.40); the master chorus (1.57 Hz), echo (warm, a
    // quarter note, feedback 0.36) and reverb (medium room, about 1.7 s, 20 ms
    // predelay) return at half volume, and the master equaliser lifts 60 Hz
    // and 12 kHz by 3 dB and 4.5 kHz by 2 dB and takes 3 dB off 320 Hz.
    void SetEffects(bool on) {
        if (effects_ == on) return;
        auto check = [](int rc, const char* what) {
            if (rc != 0) throw std::runtime_error(std::string("mixer refused ") + what);
        };
        for (int t = 0; t < kTracks; ++t) {
            check(Call<int>("SetTrackReverb", t, on ? 0.20 + 0.05 * (t % 4) : 0.0), "a reverb send");
            check(Call<int>("SetTrackEcho", t, on && t % 2 == 1 ? 0.30 : 0.0), "an echo send");
            check(Call<int>("SetTrackChorus", t, on && t % 3 == 0 ? 0.40 : 0.0), "a chorus send");
        }
        const int use = on ? 1 : 0;
        check(Call<int>("MChorusUse", use) | Call<int>("MChorusSetSpeed", 0.3) | Call<int>("MChorusSetVolume", 0.5),
              "the chorus");
        check(Call<int>("MEchoUse", use) | Call<int>("MSetEchoType", 0) | Call<int>("MEchoSetTime", 0.5) |
                  Call<int>("MEchoSetFeedback", 0.4) | Call<int>("MEchoSetVolume", 0.5),
              "the echo");
        check(Call<int>("MReverbUse", use) | Call<int>("MSetReverbType", 1) | Call<int>("MReverbSetTime", 0.4) |
                  Call<int>("MReverbSetPredelay", 0.1) | Call<int>("MReverbSetVolume", 0.5),
              "the reverb");
        // Fader 0..1 is -12..+12 dB; bands 0, 3, 7 and 9 are 60 Hz (low
        // shelf), 320 Hz, 4.5 kHz and 12 kHz (high shelf).
        constexpr double kFlat = 0.5, kDbPerFader = 1.0 / 24.0;
        const struct {
            int band;
            double db;
        } moved[] = {{0, 3.0}, {3, -3.0}, {7, 2.0}, {9, 3.0}};
        for (const auto& m : moved)
            check(Call<int>("MEQSetFader", m.band, on ? kFlat + m.db * kDbPerFader : kFlat), "an equaliser band");
        check(Call<int>("MEQUse", use), "the equaliser");
        effects_ = on;
    }

private:
    fs::path dir_;
    std::string loop_;
    int tracks_ = 0;
    int bars_ = 0;
    bool effects_ = false;
};

Song& TheSong() {
    static Song* song = new Song();
    return *song;
}

double CpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void BM_ExportSong(benchmark::State& state) {
    Song& song = TheSong();
    song.Build(kTracks, int(state.range(1)));
    song.SetEffects(state.range(0) != 0);
    const std::string out = (song.Dir() / "song.wav").string();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (song.Call<int>("ExportAudioMix", out.c_str()) != 0) state.SkipWithError("export failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::error_code ec;
    state.counters["bars"] = song.Call<double>("GetMixLength");
    state.counters["wav_MiB"] = double(fs::file_size(out, ec)) / (1 << 20);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["maxrss_MiB"] = double(u.ru_maxrss) / 1024.0;
}
// scripts/bench-compare runs one of these per process (see there).
BENCHMARK(BM_ExportSong)
    ->ArgNames({"effects", "bars"})
    ->Args({0, kBars})
    ->Args({1, kBars})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_PlaySong(benchmark::State& state) {
    Song& song = TheSong();
    song.Build(kTracks, kBars);
    song.SetEffects(false);
    constexpr auto kInterval = std::chrono::seconds(5);
    double share = 0.0;
    double position = 0.0;
    for (auto _ : state) {
        song.Call<int>("AudioSeekToBar", 0.0);
        if (song.Call<int>("MainPlay", 1) != 0) state.SkipWithError("play failed");
        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // past the start-up
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kInterval);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        share = (CpuSeconds() - cpu0) / wall * 100.0;
        song.Call<int>("GetPlayPos", &position);  // shows that the song went on meanwhile
        song.Call<int>("MainPlay", 0);
        state.SetIterationTime(wall);
    }
    state.counters["core_percent"] = share;
    state.counters["beats_played"] = position;
}
BENCHMARK(BM_PlaySong)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The resident high-water mark starts again from the pages resident now
// (Linux 4.0 and later), so that it speaks of the export that follows alone.
bool ResetPeakResident() {
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
    f.flush();
    return bool(f);
}

// A line of /proc/self/status ("VmHWM:   123 kB") in MiB; -1 when missing.
double StatusMiB(const std::string& key) {
    std::ifstream f("/proc/self/status");
    for (std::string line; std::getline(f, line);)
        if (line.rfind(key + ":", 0) == 0) return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024.0;
    return -1.0;
}

double HeapInUseMiB() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1 << 20);
}

void BM_ExportScale(benchmark::State& state) {
    Song& song = TheSong();
    const int tracks = int(state.range(0));
    const int minutes = int(state.range(1));
    const int bars = minutes * 35;  // 35 bars of 4/4 at 140 BPM a minute
    song.Build(tracks, bars);
    song.SetEffects(false);
    const std::string out = (song.Dir() / "scale.wav").string();
    const double heapBefore = HeapInUseMiB();
    // What an earlier, larger song left resident would otherwise stand in
    // the peak: freed memory goes back first, and the peak is also given as
    // the growth over the resident size the export starts from.
    malloc_trim(0);
    const bool peakReset = ResetPeakResident();
    const double residentBefore = StatusMiB("VmRSS");
    double cpu = 0.0;
    for (auto _ : state) {
        const double cpu0 = CpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (song.Call<int>("ExportAudioMix", out.c_str()) != 0) state.SkipWithError("export failed");
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        cpu += CpuSeconds() - cpu0;
    }
    state.counters["tracks"] = tracks;
    state.counters["minutes"] = minutes;
    state.counters["cpu_s"] = cpu;
    const double peak = peakReset ? StatusMiB("VmHWM") : -1.0;
    state.counters["peak_rss_MiB"] = peak;
    state.counters["peak_growth_MiB"] = peakReset ? peak - residentBefore : -1.0;
    state.counters["heap_before_MiB"] = heapBefore;
    state.counters["heap_after_MiB"] = HeapInUseMiB();
    std::error_code ec;
    state.counters["wav_MiB"] = double(fs::file_size(out, ec)) / (1 << 20);
    fs::remove(out, ec);
}
BENCHMARK(BM_ExportScale)
    ->ArgNames({"tracks", "minutes"})
    ->Args({8, 3})
    ->Args({16, 3})
    ->Args({32, 3})
    ->Args({64, 3})
    ->Args({16, 1})
    ->Args({16, 10})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
