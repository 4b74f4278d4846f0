// The sample database at 5,000 records: the start-up read (every record
// checked against the block file), the sorted indexes, filling the archive
// view with one category and a refreshing insertion (sorts and the saved
// list written). Each should stay well under 100 ms; the bridge is a stand-in
// that does nothing, so the filling measures the pool's own layout work.
// And the start-up read of 4,000 samples of one title (a kit's "kick.wav"
// from every folder), shipped or the user's own: under a second each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/allSamples.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {
namespace fs = std::filesystem;
using kv::shell::allSamples;

constexpr int kRecords = 5000;
constexpr int kBlock = 64;

struct Fixture {
    kv::test::TempFolder tmp{"bench_pool"};
    const fs::path& dir = tmp.Path();
    // The engine and the audio side answer nothing: the database's own work.
    // Texts come back as their keys.
    struct QuietEngine : kv::shell::SkinEngine {
        std::string Text(const std::string& key) override { return key; }
    } engine;
    kv::shell::SoundBridge null;
    std::string wave;

    Fixture() {
        fs::create_directories(dir / "ZRK");
        std::string block(static_cast<size_t>(kRecords) * kBlock, '\0');
        std::string db = "\"Bench archive\"\r\n\"1\"\r\n5000\r\n[SAMPLES]\r\n";
        const int categories[] = {1, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 23, 24};
        for (int i = 0; i < kRecords; ++i) {
            block.replace(static_cast<size_t>(i) * kBlock, 4, "tZrK");
            const char harmony = "CDEFGAB"[i % 7];
            db += std::to_string(i + 1) + ",0,\"loop" + std::to_string(i) + "$" + harmony + "\"," +
                  std::to_string(i * kBlock) + "," + std::to_string(kBlock) + ",\"Loop " +
                  std::to_string((i * 7919) % 100000) + "\",\"\"," + std::to_string(1 + i % 4) + "," +
                  std::to_string(categories[i % 20]) + ",\"\",0,\"\"\r\n";
        }
        std::ofstream(dir / "ZRK" / "Vimba50D", std::ios::binary) << block;
        std::ofstream(dir / "ZRK" / allSamples::kDatabaseName, std::ios::binary) << db;
        const auto bytes =
            kv::test::WavBytes().Riff().Fmt(1, 2, 44100, 16, 4).Id("data").U32(151200 * 4).Raw(151200 * 4).Done();
        wave = (dir / "new.wav").string();
        std::ofstream(wave, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Setup(allSamples& db) {
        db.folders.sampleFolder = (dir / "ZRK").string() + "/";
        db.folders.blockFile = (dir / "ZRK" / "Vimba50D").string();
        db.folders.dataFolder = (dir / "data").string();
        db.folders.cacheFolder = (dir / "cache").string();
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

void BM_ReadSampleDatabase(benchmark::State& state) {
    Fixture& f = F();
    for (auto _ : state) {
        allSamples db(f.engine, f.null);
        f.Setup(db);
        db.ReadSampleDatabase();
        benchmark::DoNotOptimize(db.recordCount);
        if (db.recordCount != kRecords) state.SkipWithError("records missing");
    }
}
BENCHMARK(BM_ReadSampleDatabase)->Unit(benchmark::kMillisecond);

void BM_SortIndexes(benchmark::State& state) {
    Fixture& f = F();
    allSamples db(f.engine, f.null);
    f.Setup(db);
    db.ReadSampleDatabase();
    for (auto _ : state) db.BuildIndexes();
}
BENCHMARK(BM_SortIndexes)->Unit(benchmark::kMillisecond);

void BM_FillArchive(benchmark::State& state) {
    Fixture& f = F();
    allSamples db(f.engine, f.null);
    f.Setup(db);
    db.ReadSampleDatabase();
    db.ArchiveWidth = 60;
    db.ArchiveEdge = 2;
    db.ArchiveGap = 1;
    for (auto _ : state) {
        db.FillArchive("HARMONY", 1);
    }
}
BENCHMARK(BM_FillArchive)->Unit(benchmark::kMillisecond);

void BM_RefreshingInsertion(benchmark::State& state) {
    Fixture& f = F();
    allSamples db(f.engine, f.null);
    f.Setup(db);
    db.ReadSampleDatabase();
    for (auto _ : state) {
        if (db.InsertSample(f.wave, true) == 0) state.SkipWithError("not inserted");
    }
}
BENCHMARK(BM_RefreshingInsertion)->Unit(benchmark::kMillisecond)->Iterations(20);

constexpr int kEqualTitles = 4000;

// 4,000 records titled "kick.wav": in the shipped database (packed samples)
// or in the saved list of the user's samples (each its own file).
struct EqualTitles {
    kv::test::TempFolder tmp{"bench_titles"};
    const fs::path& dir = tmp.Path();
    explicit EqualTitles(bool userSamples) {
        fs::create_directories(dir / "ZRK");
        fs::create_directories(dir / "data");
        std::string block, db = "\"Bench archive\"\r\n\"1\"\r\n5000\r\n[SAMPLES]\r\n";
        std::string list = db;
        for (int i = 0; i < kEqualTitles; ++i) {
            if (!userSamples) {
                block += std::string("tZrK") + std::string(kBlock - 4, '\0');
                db += std::to_string(i + 1) + ",0,\"kick" + std::to_string(i) + "$C\"," + std::to_string(i * kBlock) +
                      "," + std::to_string(kBlock) + ",\"kick.wav\",\"\",1,3,\"\",0,\"\"\r\n";
                continue;
            }
            const fs::path folder = dir / "kits" / std::to_string(i);
            fs::create_directories(folder);
            std::ofstream(folder / "kick.wav") << "RIFF";
            list += std::to_string(20001 + i) +
                    "\r\n99\r\n\"kick.wav\"\r\n0\r\n0\r\n\"kick.wav\"\r\n\"\"\r\n1\r\n12\r\n\"" +
                    (folder / "kick.wav").string() + "\"\r\n0\r\n\"\"\r\n";
        }
        std::ofstream(dir / "ZRK" / "Vimba50D", std::ios::binary) << block;
        std::ofstream(dir / "ZRK" / allSamples::kDatabaseName, std::ios::binary) << db;
        if (userSamples) std::ofstream(dir / "data" / allSamples::kUserListName, std::ios::binary) << list;
    }
};

void BM_StartWithEqualTitles(benchmark::State& state) {
    Fixture& f = F();
    const bool userSamples = state.range(0) != 0;
    EqualTitles titles(userSamples);
    for (auto _ : state) {
        allSamples db(f.engine, f.null);
        db.folders.sampleFolder = (titles.dir / "ZRK").string() + "/";
        db.folders.blockFile = (titles.dir / "ZRK" / "Vimba50D").string();
        db.folders.dataFolder = (titles.dir / "data").string();
        db.ReadSampleDatabase();
        if (db.recordCount != kEqualTitles || db.Find("kick.wav (3999)") == 0) state.SkipWithError("titles missing");
    }
    state.SetLabel(userSamples ? "the user's samples" : "shipped samples");
}
BENCHMARK(BM_StartWithEqualTitles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
