// Saving and loading a mix through the container: a song of 48 tracks and
// 5,000 clips with ten embedded 5 MB waves (about 52 MB of engine data, as
// the bridge and the wave embedding leave it), against `cp` of the same
// bytes in the same run, once for the save and once for the load. The
// container's own work (the synced temporary, the rename, the checks, the
// work file for the bridge) should keep it within twice the copies.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/state/kv_Mix.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {
namespace fs = std::filesystem;

struct Fixture {
    kv::test::TempFolder tmp{"bench_mix"};
    const fs::path& dir = tmp.Path();
    std::string engine;
    std::string sets[3];
    kv::shell::LateLibrary none{kv::shell::LateLibrary::Lookup([](const std::string&) -> void* { return nullptr; })};
    kv::shell::MixServices services;
    Fixture() {
        fs::create_directories(dir / "work");
        // The song's chunks: 48 tracks of clips (about 300 bytes a clip), then
        // the ten waves' chunks.
        engine.reserve(5000 * 300 + 10 * (5u << 20) + 4096);
        for (int i = 0; i < 5000; ++i) engine += std::string(300, static_cast<char>('a' + i % 26));
        for (int w = 0; w < 10; ++w) engine += std::string(5u << 20, static_cast<char>(w));
        sets[0] = "maPitch#\xB0_#140%\xB0_%ledCollMX#\xB0_#00$%$%\xB0_%";
        sets[1] = "soloColl#\xB0_#00$%$%\xB0_%";
        // The bridge writes the song's chunks with plain writes.
        services.saveMix = [this](const std::string& path, int32_t) {
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            for (size_t done = 0; fd >= 0 && done < engine.size();) {
                const ssize_t n = ::write(fd, engine.data() + done, engine.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            if (fd >= 0) ::close(fd);
        };
        services.loadMix = [](const std::string&) { return true; };
        services.getSet = [this](int32_t set) { return sets[set - 5]; };
        services.setSet = [this](int32_t set, const std::string& text) {
            sets[set - 5] = text;
            return true;
        };
    }
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}

void Copy(const fs::path& from, const fs::path& to) { kv::test::RunProgram({"cp", from.string(), to.string()}); }

void BM_SaveAndLoad(benchmark::State& state) {
    Fixture& f = TheFixture();
    kv::shell::kv_Mix mix(f.services, (f.dir / "work").string(), (f.dir / "waves").string(), f.none, f.none);
    const std::string file = (f.dir / "song.mix").string();
    for (auto _ : state) {
        if (mix.SaveFinalMix(file, "Author", "Title", 1) != kv::shell::MixStatus::Ok) state.SkipWithError("save");
        if (mix.ReadPersistenz(file, false) != kv::shell::MixStatus::Ok) state.SkipWithError("load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(f.engine.size()));
}
BENCHMARK(BM_SaveAndLoad)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_CpTwice(benchmark::State& state) {
    Fixture& f = TheFixture();
    const fs::path source = f.dir / "source.mix";
    if (!fs::exists(source)) f.services.saveMix(source.string(), 1);
    for (auto _ : state) {
        Copy(source, f.dir / "copy1.mix");
        Copy(f.dir / "copy1.mix", f.dir / "copy2.mix");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * static_cast<int64_t>(f.engine.size()));
}
BENCHMARK(BM_CpTwice)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
