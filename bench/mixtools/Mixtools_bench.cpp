// The cleaner on a song of 20,000 clips, beside the document model opening
// the same file; embedding and extracting 50 MB of waves, beside cp copying
// the same files. Each pair should stay within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/tests/FakeModule.h"
#include "mixtools/Mixpack.h"
#include "mixtools/Songscrub.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Ten files of 5 MiB make 52,428,800 bytes a round. Embedding, extracting and cp all report this
// same product, so their bytes-per-second figures compare directly.
constexpr int kWaveFiles = 10;
constexpr std::size_t kWaveBytes = 5 * 1024 * 1024;

// A folder for the run, removed at exit.
const std::string& Scratch() {
    static const kv::test::TempFolder made("kvmixbench");
    static const std::string folder = made.Path().string();
    return folder;
}

// A song of `clips` clips over 48 tracks and 100 waves, every tenth clip and
// wave left unused, saved by the document model.
std::string SongFile(int clips) {
    // The clip count is part of the name, so a song is built once per size and later calls with
    // that count get the same file back.
    const std::string path = Scratch() + "/song" + std::to_string(clips) + ".mix";
    if (fs::exists(path)) return path;
    InProcessSong song;
    CDoc& doc = song.doc;
    std::vector<void*> waves;
    std::vector<void*> tracks;
    for (int i = 0; i < 100; ++i)
        waves.push_back(doc.CreatePropertyObj(KvId::Wave, (Scratch() + "/w" + std::to_string(i) + ".wav").c_str()));
    for (int t = 0; t < 48; ++t) {
        tracks.push_back(doc.CreateArrangeObj(KvId::AudioTrack));
        doc.InsertArrangeObj(tracks.back(), -1);
    }
    for (int c = 0; c < clips; ++c) {
        void* clip = doc.CreateArrangeObj(KvId::AudioClip);
        doc.SetObjParam(clip, KvId::ClipText, UniText("clip"));
        doc.SetObjParam(clip, KvId::ClipVolume, UniDouble(0.75));
        // A skipped clip has been created and given its text and volume, but gets no wave and no
        // place on a track. With 20,000 clips that leaves out 2,000.
        if (c % 10 == 9) continue;
        // c % 90 never reaches waves 90 to 99. As 90 is a multiple of 10, waves 9, 19 and so on to
        // 89 could fall only to the clips skipped above, so 81 of the 100 waves end up in use.
        doc.SetPropertyObj(clip, KvId::WaveSlot, waves[static_cast<std::size_t>(c % 90)]);
        // c / 48 is an integer division, so each full pass over the tracks moves the position on
        // by 2.0. Clip 100 goes to track 4 at 100 / 48 * 2.0 = 4.0.
        doc.InsertArrangeObj(clip, tracks[static_cast<std::size_t>(c % 48)], c / 48 * 2.0, 2.0, 0.0);
    }
    // The caller gets just a path and could not tell a failed save, and a partly written file
    // would pass the exists() test on the next call.
    if (doc.SaveDocument(path.c_str(), 0) != 1) std::abort();
    return path;
}

// kWaveFiles files of kWaveBytes each.
const std::vector<std::string>& WaveFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> out;
        std::vector<char> bytes(kWaveBytes);
        for (int f = 0; f < kWaveFiles; ++f) {
            // Adding f shifts the pattern, so no two files have the same contents: byte 2 is 14 >>
            // 3 = 1 in file 0 and 17 >> 3 = 2 in file 3. The bytes are plain filler, without a WAV
            // header.
            for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + f) >> 3);
            out.push_back(Scratch() + "/wave" + std::to_string(f) + ".wav");
            // The temporary stream closes at the end of the statement, so the file is complete
            // before its path is handed out.
            std::ofstream(out.back(), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        return out;
    }();
    return files;
}

// The song is made before the loop and stays untimed. The cleaner signals success with -1, whereas
// the document model's calls return 1.
void BM_CleanMixFile(benchmark::State& state) {
    const std::string source = SongFile(static_cast<int>(state.range(0)));
    const std::string target = Scratch() + "/cleaned.mix";
    for (auto _ : state)
        if (fnCleanMixFile(source.c_str(), target.c_str(), "", 0) != -1) state.SkipWithError("clean failed");
    state.counters["file_KiB"] = static_cast<double>(fs::file_size(source)) / 1024.0;
}

void BM_OpenDocument(benchmark::State& state) {
    const std::string source = SongFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        // Each round opens into a new, empty document. It lives on the heap so that its
        // destruction, like its construction, can fall inside a paused stretch, leaving just
        // OpenDocument on the clock.
        auto* song = new InProcessSong;
        state.ResumeTiming();
        if (song->doc.OpenDocument(source.c_str()) != 1) state.SkipWithError("open failed");
        state.PauseTiming();
        delete song;
        state.ResumeTiming();
    }
}

// The song with the waves appended, made fresh for each run.
void BM_EmbedWaves(benchmark::State& state) {
    const std::string song = SongFile(1000);
    const std::string mix = Scratch() + "/embedded.mix";
    for (auto _ : state) {
        state.PauseTiming();
        // Embedding changes the mix file, so without a new copy each round would start from the
        // previous round's result.
        fs::copy_file(song, mix, fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        // The calls pass no handle: the library itself keeps the open mix between them, so they
        // must run as open, list, waves, close. Closing is timed too.
        fnOpenMixFile(mix.c_str());
        fnWriteWaveList();
        for (const std::string& wave : WaveFiles())
            if (fnWriteNextWave(wave.c_str(), wave.c_str()) != -1) state.SkipWithError("embedding failed");
        fnCloseMixFile();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWaveFiles * kWaveBytes);
}

void BM_ExtractWaves(benchmark::State& state) {
    const std::string song = SongFile(1000);
    const std::string mix = Scratch() + "/extract.mix";
    // The mix is prepared once, outside the loop, because the rounds below can all extract from
    // the same file.
    fs::copy_file(song, mix, fs::copy_options::overwrite_existing);
    fnOpenMixFile(mix.c_str());
    fnWriteWaveList();
    // Embedded from copies that are gone by now, so every wave is written out.
    const std::string gone = Scratch() + "/gone";
    fs::create_directories(gone);
    for (const std::string& wave : WaveFiles()) {
        const std::string copy = gone + "/" + fs::path(wave).filename().string();
        fs::copy_file(wave, copy, fs::copy_options::overwrite_existing);
        fnWriteNextWave(wave.c_str(), copy.c_str());
    }
    fnCloseMixFile();
    fs::remove_all(gone);
    // Buffers for the paths the extraction call takes as arguments. Their contents are not looked
    // at here.
    std::vector<char> a(kMixpackPathBytes), b(kMixpackPathBytes), c(kMixpackPathBytes);
    const std::string dest = Scratch() + "/extracted";
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the folder off the clock gives each round the same start, with no files left
        // from the one before.
        fs::remove_all(dest);
        fs::create_directories(dest);
        state.ResumeTiming();
        fnOpenMixFile(mix.c_str());
        fnSetDefaultDestination(dest.c_str());
        fnReadWaveList();
        for (int i = 0; i < kWaveFiles; ++i)
            if (fnCreateNextWaveFile(a.data(), b.data(), c.data()) != -1) state.SkipWithError("extraction failed");
        fnCloseMixFile();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWaveFiles * kWaveBytes);
}

// The baseline copies all ten files with one cp command. Its time includes starting the shell and
// cp, since std::system waits for both.
void BM_CopyWithCp(benchmark::State& state) {
    const std::string dest = Scratch() + "/copied";
    std::string command = "cp";
    for (const std::string& wave : WaveFiles()) command += " '" + wave + "'";
    command += " '" + dest + "/'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(dest);
        fs::create_directories(dest);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kWaveFiles * kWaveBytes);
}

}  // namespace

// The argument reaches the benchmark as state.range(0). It must match the one for BM_OpenDocument,
// or the two would work on different songs.
BENCHMARK(BM_CleanMixFile)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenDocument)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmbedWaves)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExtractWaves)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time is needed here: cp runs in a child process, whose work would not show in this
// process's CPU time.
BENCHMARK(BM_CopyWithCp)->Unit(benchmark::kMillisecond)->UseRealTime();
