// The CD grab and the voice sample against the command-line tools that do
// the same job; the ratios are read off the pairs of timings.
#include <benchmark/benchmark.h>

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

const kv::test::TempFolder& Folder() {
    static const kv::test::TempFolder folder("kvcdvoicebench");
    return folder;
}

// Three tracks; the second lasts three minutes.
const std::string& Image() {
    static const std::string cue =
        kv::test::WriteCdImage(Folder().Path().string() + "/disc", {{220, 150}, {440, 180 * 75}, {880, 150}});
    return cue;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

void BM_CdTrackToWav(benchmark::State& state) {
    kv::mci::CdDrive drive(Image());
    if (!drive.MediaPresent()) return state.SkipWithError("image not readable");
    const std::string out = Folder().Path().string() + "/track02.wav";
    std::vector<std::int16_t> buffer(std::size_t(kv::mci::CdDrive::kSectorSamples) * 75);
    for (auto _ : state) {
        kv::WavWriter wav(out, 2, 44100);
        wav.Open();
        int32_t sector = drive.TrackStartSector(2);
        const int32_t end = drive.TrackStartSector(3);
        while (sector < end) {
            const int32_t want = std::min<int32_t>(75, end - sector);
            const int read = drive.ReadSectors(
                sector, std::span(buffer.data(), std::size_t(want) * kv::mci::CdDrive::kSectorSamples));
            if (read <= 0) break;
            wav.Write(std::span(buffer.data(), std::size_t(read) * kv::mci::CdDrive::kSectorSamples));
            sector += read;
        }
        wav.Close();
    }
}
BENCHMARK(BM_CdTrackToWav)->Unit(benchmark::kMillisecond);

void BM_BchunkTrackToWav(benchmark::State& state) {
    const std::string base = Folder().Path().string();
    if (!Run("command -v bchunk")) return state.SkipWithError("bchunk missing");
    Image();
    for (auto _ : state) {
        if (!Run("cd " + base + " && bchunk -w disc.bin disc.cue bchunk")) return state.SkipWithError("bchunk failed");
    }
}
BENCHMARK(BM_BchunkTrackToWav)->Unit(benchmark::kMillisecond);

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
    const std::string temp = Folder().Path().string() + "/vgTemp.wav";
    const std::string sample = Folder().Path().string() + "/voice_001.wav";
    const std::string text = ThousandWords();
    for (auto _ : state) {
        engine->SetOutput(temp);
        engine->Speak(text);
        while (!engine->TakeEnd()) std::this_thread::yield();
        fnConvert22KTo44K(temp.c_str(), sample.c_str());
    }
}
BENCHMARK(BM_VoiceSampleOfThousandWords)->Unit(benchmark::kMillisecond);

void BM_EspeakAndSoxOfThousandWords(benchmark::State& state) {
    if (!Run("command -v espeak-ng") || !Run("command -v sox")) return state.SkipWithError("espeak-ng or sox missing");
    const std::string base = Folder().Path().string();
    {
        std::FILE* f = std::fopen((base + "/words.txt").c_str(), "w");
        const std::string text = ThousandWords();
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    for (auto _ : state) {
        if (!Run("cd " + base + " && espeak-ng -f words.txt -w es.wav && sox es.wav es44.wav rate 44100"))
            return state.SkipWithError("espeak-ng or sox failed");
    }
}
BENCHMARK(BM_EspeakAndSoxOfThousandWords)->Unit(benchmark::kMillisecond);

}  // namespace
