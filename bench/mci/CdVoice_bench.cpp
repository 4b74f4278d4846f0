// The CD grab and the voice sample against the command-line tools that do
// the same job. Each benchmark times ours, then the tools on the same input
// for as many rounds, and reports both wall times and ours/theirs as
// "ratio" (the goal is 1.5 or less). A tool that is not installed leaves
// ours measured and the label saying which comparison was skipped.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "mixtools/Mixpack.h"
#include "platform/mci/CdDrive.h"
#include "platform/sound/NullSoundDevice.h"
#include "platform/speech/SpeechEngine.h"
#include "testing/CdImage.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const kv::test::TempFolder& Folder() {
    static const kv::test::TempFolder folder("kvcdvoicebench");
    return folder;
}

std::string InFolder(const std::string& name) { return (Folder().Path() / name).string(); }

// One three-minute track, so bchunk (which converts every track) writes the
// same sound as our grab.
const std::string& Image() {
    static const std::string cue = kv::test::WriteCdImage(InFolder("disc"), {{440, 180 * 75}});
    return cue;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool Installed(const char* tool) { return Run(std::string("command -v ") + tool); }

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// Times `command` (run in the bench folder) `rounds` times; negative when it
// failed.
double TimeCommand(const std::string& command, benchmark::IterationCount rounds) {
    const auto start = Clock::now();
    for (benchmark::IterationCount i = 0; i < rounds; ++i) {
        if (!Run("cd '" + Folder().Path().string() + "' && " + command)) return -1;
    }
    return Seconds(Clock::now() - start) / double(rounds);
}

// Reports ours beside theirs; theirs < 0 means the tools did not run.
void Report(benchmark::State& state, double ours, double theirs, const std::string& tools) {
    state.counters["ours_ms"] = ours * 1000;
    if (theirs < 0) {
        state.SetLabel(tools + " not installed or failed: no comparison");
        return;
    }
    state.counters["theirs_ms"] = theirs * 1000;
    state.counters["ratio"] = ours / theirs;
    state.SetLabel("against " + tools);
}

std::uintmax_t FileBytes(const std::string& path) {
    std::error_code error;
    const auto bytes = fs::file_size(path, error);
    return error ? 0 : bytes;
}

void BM_CdTrackToWav(benchmark::State& state) {
    kv::mci::CdDrive drive(Image());
    if (!drive.MediaPresent()) return state.SkipWithError("image not readable");
    const std::string out = InFolder("track01.wav");
    std::vector<std::int16_t> buffer(std::size_t(kv::mci::CdDrive::kSectorSamples) * 75);
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        kv::WavWriter wav(out, 2, 44100);
        wav.Open();
        int32_t sector = drive.TrackStartSector(1);
        const int32_t end = drive.DiscEndSector();
        while (sector < end) {
            const int32_t want = std::min<int32_t>(75, end - sector);
            const int read = drive.ReadSectors(
                sector, std::span(buffer.data(), std::size_t(want) * kv::mci::CdDrive::kSectorSamples));
            if (read <= 0) break;
            wav.Write(std::span(buffer.data(), std::size_t(read) * kv::mci::CdDrive::kSectorSamples));
            sector += read;
        }
        wav.Close();
        spent += Clock::now() - start;
    }
    // A short read would make the grab look faster than it is.
    if (FileBytes(out) < std::uintmax_t(180) * 75 * 2352) return state.SkipWithError("the grab came out short");
    const double theirs =
        Installed("bchunk") ? TimeCommand("bchunk -w disc.bin disc.cue bchunk", state.iterations()) : -1;
    Report(state, Seconds(spent) / double(state.iterations()), theirs, "bchunk -w");
}
BENCHMARK(BM_CdTrackToWav)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string ThousandWords() {
    static const char* const kWords[] = {"music", "loud",   "play",  "your",  "loop",
                                         "beat",  "sample", "voice", "track", "song"};
    std::string text;
    for (int i = 0; i < 1000; ++i) text += std::string(kWords[i % 10]) + (i % 12 == 11 ? ". " : " ");
    return text;
}

void BM_VoiceSampleOfThousandWords(benchmark::State& state) {
    kv::sound::NullSoundDevice device;
    auto engine = kv::speech::CreateEspeakEngine(&device);
    if (!engine->SelectVoice(1)) return state.SkipWithError("no voices");
    const std::string temp = InFolder("vgTemp.wav");
    const std::string sample = InFolder("voice_001.wav");
    const std::string text = ThousandWords();
    Clock::duration spent{};
    for (auto _ : state) {
        const auto start = Clock::now();
        engine->SetOutput(temp);
        engine->Speak(text);
        while (!engine->TakeEnd()) std::this_thread::yield();
        fnConvert22KTo44K(temp.c_str(), sample.c_str());
        spent += Clock::now() - start;
    }
    if (FileBytes(sample) <= 44) return state.SkipWithError("no voice sample written");
    double theirs = -1;
    if (Installed("espeak-ng") && Installed("sox")) {
        if (std::FILE* f = std::fopen(InFolder("words.txt").c_str(), "w")) {
            std::fwrite(text.data(), 1, text.size(), f);
            std::fclose(f);
            theirs =
                TimeCommand("espeak-ng -f words.txt -w es.wav && sox es.wav es44.wav rate 44100", state.iterations());
        }
    }
    Report(state, Seconds(spent) / double(state.iterations()), theirs, "espeak-ng -w, sox rate 44100");
}
BENCHMARK(BM_VoiceSampleOfThousandWords)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
