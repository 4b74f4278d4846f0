// The generators through the bridge over the real engine module, beside the
// peer tools that render the same notes, each round timing ours and then
// theirs and reporting "speedup", theirs/ours (how many times faster ours is):
// - 64 bars of one groove bar of 16 hits (one a pad) rendered as the song,
//   against h2cli exporting a song of the same 64 bars with its GM kit
//   (goal: speedup 5 or more);
// - the chord generator saving four bars of triads, against fluidsynth -F
//   rendering the same notes from a MIDI file with FluidR3_GM (goal: 3 or
//   more; the peer's time includes loading its sound font, as a run of it does).
// A peer or its data that is missing skips its benchmark with an error that
// names it. The hyper loop's processor time while it plays through SDL's disk
// driver (paced like a sound card) is "cpu_pct", above the same wait without
// playing, as a share of one core (goal: under 5).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/SideBySide.h"
#include "common/WavFile.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr double kTempo = 140.0;  // the bridge's native tempo: a sixteenth is 4725 frames
const char* const kDemoSong = "/usr/share/hydrogen/data/demo_songs/GM_kit_demo1.h2song";
const char* const kSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

const kv::test::TempFolder& Folder() {
    static const kv::test::TempFolder folder("kvgenbench");
    return folder;
}
std::string InFolder(const std::string& name) { return (Folder().Path() / name).string(); }

// One bridge for the process (it comes up once per process), on the disk
// driver so that playing is paced without a sound card.
class Bridge {
public:
    static Bridge& Get() {
        static Bridge bridge;
        return bridge;
    }
    template <class Result, class... Args>
    Result Call(const char* name, Args... args) {
        void* f = dlsym(lib_, name);
        if (f == nullptr) throw std::runtime_error(std::string("no export ") + name);
        return reinterpret_cast<Result (*)(Args...)>(f)(args...);
    }

private:
    Bridge() {
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
        lib_ = dlopen(KV_SOUNDGATE_LIB, RTLD_NOW | RTLD_LOCAL);
        if (lib_ == nullptr) throw std::runtime_error(dlerror());
        if (Call<int>("DoSoundgateInit", KV_BENCH_MODULES, "ArrangerConstants_a.txt", "", 10, 20, 640, 480,
                      kTempo / 60.0, 48, 1, 1, 1) != 0)
            throw std::runtime_error("bridge init failed");
    }
    // The library stays loaded and the bridge up: the engine's threads may
    // still be on their way out when the process ends.
    void* lib_ = nullptr;
};

// A mono sound of the given length: a decaying tone with overtones (a drum
// when low and short, a plucked note when long).
std::string WriteSound(const std::string& name, double hz, double seconds, double decay) {
    const std::string path = InFolder(name);
    kv::WavWriter w(path, 1, kRate);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / kRate;
        const double tone =
            std::sin(2 * M_PI * hz * t) + 0.4 * std::sin(4 * M_PI * hz * t) + 0.2 * std::sin(6 * M_PI * hz * t);
        samples[i] = static_cast<std::int16_t>(9000 * tone * std::exp(-t / decay));
    }
    if (!w.Open() || !w.Write(samples) || !w.Close()) throw std::runtime_error("cannot write " + path);
    return path;
}

bool Installed(const std::string& tool, const char* versionFlag) {
    return kv::test::RunProgram({tool, versionFlag}, true) >= 0;
}

// Times ours and theirs once a round; theirs must write its file.
void Compare(benchmark::State& state, const std::function<bool()>& ours, const std::vector<std::string>& theirs,
             const std::string& theirFile) {
    const kv::bench::SideBySide t = kv::bench::TimeSideBySide(state, ours, theirs, theirFile);
    state.counters["speedup"] = t.oursMs > 0 ? t.theirsMs / t.oursMs : 0;
    state.SetLabel("against " + theirs.front());
}

// The length and level of our file, so that a silent or short render shows.
void ReportFile(benchmark::State& state, const std::string& path) {
    kv::MappedWav wav;
    kv::WavLimits limits;
    limits.maxDataBytes = 1ull << 30;
    if (wav.Open(path, limits) != kv::WavStatus::Ok) return;
    const std::uint64_t n = wav.Frames() * wav.Format().channels;
    double sum = 0.0;
    for (std::uint64_t i = 0; i < n; ++i) sum += double(wav.Samples()[i]) * wav.Samples()[i];
    state.counters["ours_bars"] = double(wav.Frames()) / 75600.0;
    state.counters["ours_dbfs"] = n > 0 && sum > 0 ? 20.0 * std::log10(std::sqrt(sum / double(n)) / 32768.0) : -200.0;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A song of the peer: the demo song's kit and mixer settings, our tempo, no
// humanizing, one bar of 16 sixteenths (hit i on instrument i) played 64 times.
std::string WriteDrumSong(int bars) {
    std::string demo = ReadText(kDemoSong);
    const std::size_t kitEnd = demo.find("</instrumentList>");
    const std::size_t tail = demo.find(" <ladspa>");
    if (kitEnd == std::string::npos || tail == std::string::npos) return "";
    std::string head = demo.substr(0, kitEnd + std::string("</instrumentList>\n").size());
    auto replace = [&](const std::string& tag, const std::string& value) {
        const std::size_t a = head.find("<" + tag + ">"), b = head.find("</" + tag + ">");
        if (a != std::string::npos && b != std::string::npos)
            head.replace(a + tag.size() + 2, b - a - tag.size() - 2, value);
    };
    replace("bpm", "140");
    replace("humanize_time", "0");
    replace("humanize_velocity", "0");
    std::ostringstream song;
    song << head << " <patternList>\n  <pattern>\n   <name>bar</name>\n   <category></category>\n"
         << "   <size>192</size>\n   <denominator>4</denominator>\n   <info></info>\n   <noteList>\n";
    for (int i = 0; i < 16; ++i) {
        song << "    <note>\n     <position>" << i * 12 << "</position>\n     <leadlag>0</leadlag>\n"
             << "     <velocity>0.8</velocity>\n     <pan>0</pan>\n     <pitch>0</pitch>\n"
             << "     <probability>1</probability>\n     <key>C0</key>\n     <length>-1</length>\n"
             << "     <instrument>" << i << "</instrument>\n     <note_off>false</note_off>\n    </note>\n";
    }
    song << "   </noteList>\n  </pattern>\n </patternList>\n <virtualPatternList/>\n <patternSequence>\n";
    for (int b = 0; b < bars; ++b) song << "  <group>\n   <patternID>bar</patternID>\n  </group>\n";
    song << " </patternSequence>\n" << demo.substr(tail);
    const std::string path = InFolder("groove.h2song");
    std::ofstream(path, std::ios::binary) << song.str();
    return path;
}

void BM_GrooveSongAgainstH2cli(benchmark::State& state) {
    constexpr int kBars = 64;
    if (!Installed("h2cli", "--version"))
        return state.SkipWithError("h2cli is not installed (Debian hydrogen): no comparison");
    if (!fs::exists(kDemoSong)) return state.SkipWithError("the hydrogen demo song with the GM kit is missing");
    const std::string theirSong = WriteDrumSong(kBars);
    if (theirSong.empty()) return state.SkipWithError("the hydrogen demo song could not be read");

    Bridge& sg = Bridge::Get();
    sg.Call<int>("ClearAll");
    for (int pad = 0; pad < 16; ++pad) {
        const std::string name = "pad" + std::to_string(pad);
        const std::string sound = WriteSound(name + ".wav", 60.0 + 40.0 * pad, 0.4, 0.08);
        if (sg.Call<int>("GrooveSetPadSound", pad, name.c_str(), sound.c_str(), 1, 1, 0, 0, 0, 0, -1) != 0)
            return state.SkipWithError("a pad refused its sound");
    }
    for (int bar = 0; bar < kBars; ++bar) {
        sg.Call<int>("AudioSeekToBar", static_cast<double>(bar));
        for (int step = 0; step < 16; ++step)
            if (sg.Call<int>("GroovePadInMatrixToggle", step, step, 1) != 0)
                return state.SkipWithError("a hit was refused");
    }
    sg.Call<int>("AudioSeekToBar", 0.0);
    const std::string ours = InFolder("groove-ours.wav"), theirs = InFolder("groove-h2cli.wav");
    Compare(
        state, [&] { return sg.Call<int>("ExportAudioMix", ours.c_str()) == 0; },
        {"h2cli", "-s", theirSong, "-o", theirs, "-r", "44100", "-b", "16"}, theirs);
    ReportFile(state, ours);
}
BENCHMARK(BM_GrooveSongAgainstH2cli)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// A type-0 MIDI file of the notes (MIDI number, start and length in
// sixteenths) at our tempo on a piano.
struct Note {
    int midi, step, length;
};
std::string WriteMidi(const std::vector<Note>& notes) {
    constexpr int kTicksPerQuarter = 480, kTicksPerStep = kTicksPerQuarter / 4;
    struct Event {
        int tick;
        std::uint8_t status, key, velocity;
    };
    std::vector<Event> events;
    for (const Note& n : notes) {
        events.push_back({n.step * kTicksPerStep, 0x90, std::uint8_t(n.midi), 100});
        events.push_back({(n.step + n.length) * kTicksPerStep, 0x80, std::uint8_t(n.midi), 0});
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.status < b.status;  // offs before ons
    });
    std::string track;
    auto delta = [&](std::uint32_t v) {
        std::string bytes(1, char(v & 0x7f));
        while ((v >>= 7) != 0) bytes.insert(bytes.begin(), char(0x80 | (v & 0x7f)));
        track += bytes;
    };
    const std::uint32_t microsPerQuarter = static_cast<std::uint32_t>(std::lround(60e6 / kTempo));
    delta(0);
    track += "\xff\x51\x03";
    track += char(microsPerQuarter >> 16);
    track += char((microsPerQuarter >> 8) & 0xff);
    track += char(microsPerQuarter & 0xff);
    delta(0);
    track += "\xc0";
    track += char(0);  // program 1: a piano
    int now = 0;
    for (const Event& e : events) {
        delta(std::uint32_t(e.tick - now));
        now = e.tick;
        track += char(e.status);
        track += char(e.key);
        track += char(e.velocity);
    }
    delta(0);
    track += "\xff\x2f";
    track += char(0);
    auto be = [](std::uint32_t v, int bytes) {
        std::string s;
        for (int i = bytes - 1; i >= 0; --i) s += char((v >> (8 * i)) & 0xff);
        return s;
    };
    const std::string file = std::string("MThd") + be(6, 4) + be(0, 2) + be(1, 2) + be(kTicksPerQuarter, 2) + "MTrk" +
                             be(std::uint32_t(track.size()), 4) + track;
    const std::string path = InFolder("chords.mid");
    std::ofstream(path, std::ios::binary) << file;
    return path;
}

void BM_ChordSaveAgainstFluidsynth(benchmark::State& state) {
    if (!Installed("fluidsynth", "--version"))
        return state.SkipWithError("fluidsynth is not installed (Debian fluidsynth): no comparison");
    if (!fs::exists(kSoundFont)) return state.SkipWithError("FluidR3_GM is missing (Debian fluid-soundfont-gm)");
    // Four bars of triads, one a beat: I, IV, V, vi around middle C. Key 12
    // is the sound's own pitch (middle C here), each key lower a semitone up.
    const int progression[4][3] = {{60, 64, 67}, {65, 69, 72}, {55, 59, 62}, {57, 60, 64}};
    std::vector<Note> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (int beat = 0; beat < 4; ++beat)
            for (int midi : progression[bar]) notes.push_back({midi, bar * 16 + beat * 4, 4});
    const std::string midi = WriteMidi(notes);

    Bridge& sg = Bridge::Get();
    const std::string piano = WriteSound("piano.wav", 261.63, 1.5, 0.5);
    if (sg.Call<int>("ChordCreateNewClip") != 0 || sg.Call<int>("ChordSetSound", piano.c_str(), 1, 0, 0, 0, 0, 1) != 0)
        return state.SkipWithError("the chord generator took no sound");
    for (const Note& n : notes)
        if (sg.Call<int>("ChordCreateStroke", 72 - n.midi, n.step, n.length) != 0)
            return state.SkipWithError("a stroke was refused");
    const std::string ours = InFolder("chord-ours.wav"), theirs = InFolder("chord-fluidsynth.wav");
    Compare(
        state, [&] { return sg.Call<int>("ChordSave", ours.c_str()) == 0; },
        {"fluidsynth", "-ni", "-q", "-F", theirs, "-r", "44100", "-T", "wav", "-O", "s16", kSoundFont, midi}, theirs);
    ReportFile(state, ours);
}
BENCHMARK(BM_ChordSaveAgainstFluidsynth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// User and system time of the whole process (the engine's threads included).
double ProcessorSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ProcessorSecondsOver(double seconds) {
    const double before = ProcessorSeconds();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    return ProcessorSeconds() - before;
}

void BM_HyperLoopProcessorTime(benchmark::State& state) {
    constexpr double kPlay = 8.0;
    Bridge& sg = Bridge::Get();
    sg.Call<int>("ClearAll");
    const std::string lead = WriteSound("lead.wav", 220.0, 1.0, 0.3);
    if (sg.Call<int>("HyperSetSound", "lead", lead.c_str(), 1, 0, 0, 0, 0, -1) != 0)
        return state.SkipWithError("the hyper generator took no sound");
    sg.Call<int>("AudioSeekToBar", 0.0);
    for (int step = 0; step < 16; ++step) sg.Call<int>("HyperKeyToggle", (step * 7) % 25, step, 1);
    double idle = 0, busy = 0, played = 0;
    for (auto _ : state) {
        idle = ProcessorSecondsOver(kPlay);
        double before = 0, after = 0;
        sg.Call<int>("GetPlayPos", &before);
        if (sg.Call<int>("HyperPlay", 1) != 0) {
            state.SkipWithError("the hyper loop did not play");
            break;
        }
        busy = ProcessorSecondsOver(kPlay);
        sg.Call<int>("GetPlayPos", &after);
        sg.Call<int>("HyperPlay", 0);
        played = after - before;
    }
    state.counters["cpu_pct"] = (busy - idle) / kPlay * 100;
    state.counters["idle_cpu_pct"] = idle / kPlay * 100;
    state.counters["play_cpu_pct"] = busy / kPlay * 100;
    // The position moves within the looped bar: any change shows it played.
    state.counters["position_moved"] = played != 0 ? 1 : 0;
}
BENCHMARK(BM_HyperLoopProcessorTime)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

}  // namespace
