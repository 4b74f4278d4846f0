// The whole video export of an animated song as the program runs it: the
// built program's bridge with its engine, animator and export libraries, the
// animator's window a child of a window of the SDL layer on an X server of
// this run (Xvfb, llvmpipe), a song of the tuning tone with the pool's Sky
// and Cube on the animator's tracks, and DoLive3DExport rendering every
// frame offscreen at 640 x 480, 25 frames a second, into an MJPEG AVI file
// with the song's sound. The figure is the song's length over the export's
// time: at least 1 is real time. A frame from the middle of the file must
// show something, or the run counts for nothing.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/CommandOutput.h"
#include "testing/LoadedLibrary.h"
#include "testing/OwnXServer.h"
#include "testing/RunProgram.h"
#include "testing/shell/AnimatedSong.h"

namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 480, kFps = 25, kBars = 8;
constexpr double kSongSeconds = kBars * 4 * 60.0 / 140.0;

// The run's files, removed when the program ends.
struct Scratch {
    fs::path folder = fs::temp_directory_path() / ("kv_export3d_bench_" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(folder); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

// The song's engine data, made in a child process: a process starts the
// bridge once, and the export below needs its own.
bool MakeSong(const fs::path& program, const fs::path& folder, const fs::path& song) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string data = kv::shell::test::AnimatedToneEngineData(program, folder, kBars);
        std::ofstream(song, std::ios::binary) << data;
        ::_exit(data.empty() ? 1 : 0);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// An X server of this run.
struct Server {
    kv::test::OwnXServer x{"1024x768x24"};
    Server() { ::setenv("SDL_VIDEODRIVER", "x11", 1); }
};

// Whether the decoded frame at that second has a pixel brighter than dark.
bool FrameShowsSomething(const fs::path& video, double second) {
    const std::string gray =
        kv::test::CommandOutput("ffmpeg -nostdin -v error -ss " + std::to_string(second) + " -i '" + video.string() +
                                "' -frames:v 1 -f rawvideo -pix_fmt gray -");
    for (const char c : gray)
        if (static_cast<unsigned char>(c) > 40) return true;
    return false;
}

void BM_Live3DExportSkyAndCube(benchmark::State& state) {
    const fs::path program = KV_PROGRAM_FOLDER;
    if (!fs::exists(program / "libSoundgate.so") || !fs::exists(program.parent_path() / "ZRK")) {
        state.SkipWithError("the program, its modules or the pool's animator items are not built");
        return;
    }
    const Scratch scratch;
    const fs::path song = scratch.folder / "song.engine", video = scratch.folder / "song.avi";
    if (!MakeSong(program, scratch.folder, song)) {
        state.SkipWithError("the song with the sky and the cube could not be made");
        return;
    }
    const Server server;
    kv::window::WindowLayer layer(std::make_unique<kv::window::SdlBackend>());
    const kv::window::WindowId top =
        layer.Create(kv::window::kNoWindow, kv::window::Rect::FromSize(0, 0, 640, 480), "scene", 0xFF000000);
    layer.Show(top, true);
    layer.Pump();
    kv::test::LoadedLibrary bridge((program / "libSoundgate.so").string());
    const std::string modules = (program / "modules").string();
    if (bridge.Call<int>("DoSoundgateInit", modules.c_str(), "ArrangerConstants_a.txt", "", 0, 0, 640, 480,
                         140.0 / 60.0, 48, 1, 1, 1) != 0 ||
        bridge.Call<int>("Do3DInit", "3DResources", "textures.erf", 0, 0, 320, 240,
                         static_cast<void*>(kv::window::HandleOf(layer.Ref(top))), 3) != 0 ||
        bridge.Call<int>("LoadMix", song.c_str()) != 0) {
        state.SkipWithError("the bridge did not start with the song");
        bridge.Call<int>("DoSoundgateCleanUp");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const int result =
            bridge.Call<int>("DoLive3DExport", kWidth, kHeight, video.c_str(), -1.0, -1.0, kFps, "MJPEG Compressor");
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        if (result != 0) {
            state.SkipWithError("the export failed");
            break;
        }
        seconds += took.count();
        state.SetIterationTime(took.count());
    }
    const bool shown = seconds > 0 && FrameShowsSomething(video, kSongSeconds / 2);
    bridge.Call<int>("DoSoundgateCleanUp");
    if (seconds > 0 && !shown) state.SkipWithError("the exported frames are dark");
    if (shown) {
        state.counters["song_s"] = kSongSeconds;
        state.counters["song_over_export"] = kSongSeconds * double(state.iterations()) / seconds;
    }
}
BENCHMARK(BM_Live3DExportSkyAndCube)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

}  // namespace
