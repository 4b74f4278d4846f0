// The mixer's levels reach the exported song: the real program on a private
// X desktop starts on a song with a steady tone on track 1, exports it once
// at the mixer's defaults, then the user halves the track's volume and pans it
// fully left in the mixer and exports again through Ctrl+E and the skinned
// dialog. The left channel is 6.02 dB lower and the right one silent.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "kv/skin/database.h"
#include "shell/core/ScreenLevel.h"
#include "shell/state/kv_Mix.h"
#include "testing/LoadedLibrary.h"
#include "testing/XDesktop.h"

extern char** environ;

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kW = 1700, kH = 1100;

// The song: the program's tuning tone (a steady 440 Hz sine at half scale,
// the same on both channels) on track 1 for two bars, saved by the program's
// own bridge library in the program's mix container.
bool WriteToneSong(const fs::path& program, const fs::path& mix) {
    const fs::path engineData = mix.parent_path() / "tone.engine";
    {
        kv::testing::LoadedLibrary bridge((program / "libSoundgate.so").string());
        const std::string modules = (program / "modules").string(), tone = (program / "TonA.Wav").string();
        if (bridge.Call<int>("DoSoundgateInit", modules.c_str(), "ArrangerConstants_a.txt", "", 2168, 116, 1060, 646,
                             140.0 / 60.0, 48, 1, 1, 1) != 0)
            return false;
        // The track at the mixer's defaults (volume 500, pan in the middle),
        // as a song the program saved has it.
        const bool made =
            bridge.Call<int>("ArrangerCreateNewClip", 0, 0.0f, 8.0, "TonA", tone.c_str(), 1, -1, 0, 0, 0, 0, -1) == 0 &&
            bridge.Call<int>("SetTrackVol", 0, 0.5) == 0 && bridge.Call<int>("SetTrackPan", 0, 0.5) == 0 &&
            bridge.Call<int>("SaveMix", engineData.c_str(), 0) == 0;
        bridge.Call<int>("DoSoundgateCleanUp");
        if (!made) return false;
    }
    std::ifstream in(engineData, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(engineData);
    if (data.empty()) return false;
    std::ofstream(mix, std::ios::binary) << kv_Mix::BuildContainer("", "", "", "", "", data);
    return true;
}

// The program with its per-user folders below home, on the given display.
struct Program {
    pid_t pid = 0;
    int status = -1;

    Program(const fs::path& home, const std::string& display) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            // The test environment's own display settings stay behind.
            bool own = true;
            for (const char* drop : {"DISPLAY=", "XDG_", "SDL_VIDEODRIVER=", "ASAN_OPTIONS="})
                if (v.rfind(drop, 0) == 0) own = false;
            if (own) env.push_back(v);
        }
        env.push_back("XDG_DATA_HOME=" + (home / "data").string());
        env.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
        env.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
        env.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
        env.push_back("DISPLAY=" + display);
        // SDL's desktop libraries keep a few allocations to the end.
        env.push_back("ASAN_OPTIONS=detect_odr_violation=0:detect_leaks=0");
        std::vector<char*> envp;
        for (auto& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        std::string path = KV_VIMBA50;
        char* argv[] = {path.data(), nullptr};
        if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, envp.data()) != 0) pid = 0;
    }
    ~Program() {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
};

// Root mean square of each channel over frames [from, to), in dBFS.
struct Levels {
    double left = -999, right = -999;
};
Levels LevelsOf(const fs::path& file, uint64_t from, uint64_t to) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 28;
    Levels out;
    if (wav.Open(file.string(), limits) != WavStatus::Ok || wav.Format().channels != 2) return out;
    to = std::min(to, wav.Frames());
    double l = 0, r = 0;
    for (uint64_t f = from; f < to; ++f) {
        l += double(wav.Samples()[2 * f]) * wav.Samples()[2 * f];
        r += double(wav.Samples()[2 * f + 1]) * wav.Samples()[2 * f + 1];
    }
    const double n = double(std::max<uint64_t>(to - from, 1));
    auto dB = [n](double sum) { return sum > 0 ? 10 * std::log10(sum / n / (32768.0 * 32768.0)) : -999.0; };
    return {dB(l), dB(r)};
}

// The frames from the first to the last one with sound on the left.
std::pair<uint64_t, uint64_t> Sounding(const fs::path& file) {
    MappedWav wav;
    WavLimits limits;
    limits.maxDataBytes = 1u << 28;
    if (wav.Open(file.string(), limits) != WavStatus::Ok || wav.Format().channels != 2) return {0, 0};
    uint64_t first = wav.Frames(), last = 0;
    for (uint64_t f = 0; f < wav.Frames(); ++f)
        if (wav.Samples()[2 * f] != 0) {
            first = std::min(first, f);
            last = f;
        }
    return {first, last};
}

TEST(MixerExportDesktop, FaderAndPanOfTheMixerReachTheExportedSong) {
    const fs::path program = fs::path(KV_VIMBA50).parent_path();
    if (!fs::exists(program / "Kuvo_AM.ini")) GTEST_SKIP() << "the default content is not built";
    if (!fs::exists(program / "libkV_UniDialog.so")) GTEST_SKIP() << "the file chooser is not built";
    const fs::path home = fs::temp_directory_path() / ("kv-mixer-export-" + std::to_string(::getpid()));
    fs::remove_all(home);
    for (const char* folder : {"run", "skincache", "data/Vimba50/Mix"}) fs::create_directories(home / folder);
    fs::permissions(home / "run", fs::perms::owner_all, fs::perm_options::replace);
    // A new user's start mix is the song, made before the desktop starts
    // (the bridge here shows no song view).
    ::unsetenv("DISPLAY");
    ASSERT_TRUE(WriteToneSong(program, home / "data" / "Vimba50" / "Mix" / "start.mix"));
    kv::testing::XDesktop desk({kW, kH, true});
    if (!desk.Running()) GTEST_SKIP() << desk.Why();

    // The skin as the program reads it on this screen: where its elements lie.
    kv::skin::DatabaseEnvironment env;
    env.screenSize = [] { return kv::skin::ScreenSize{kW, kH}; };
    env.cacheRoot = home / "skincache";
    kv::skin::ZkDataBaseMaster skin(env);
    // The level the program picks: the screen's, unless MAIN would be cut.
    int32_t level = FittingLevelWidth(program, "Kuvo_AM.ini", "MAIN", {kW, kH}, env.cacheRoot);
    if (level == 0)
        level =
            kv::skin::ResolutionLevels()[size_t(kv::skin::ChooseResolutionLevel(0, {kW, kH}, [](int) { return true; }) -
                                                1)]
                .width;
    bool onlyRaw = false;
    skin.ReadDataBase(program.string(), "Kuvo_AM.ini", false, level, onlyRaw);
    auto record = [&](const std::string& name) {
        const auto i = skin.ElementNames().Find(name);
        return i ? &skin.Elements()[size_t(*i)] : nullptr;
    };
    const auto mainAt = skin.SceneNames().Find("MAIN"), stripsAt = skin.SceneNames().Find("MIXER");
    ASSERT_TRUE(mainAt && stripsAt);
    const kv::skin::ZkSceneRecord& main = skin.Scenes()[size_t(*mainAt)];
    const kv::skin::ZkSceneRecord& strips = skin.Scenes()[size_t(*stripsAt)];
    const int32_t ox = (kW - main.windowWidth) / 2, oy = (kH - main.windowHeight) / 2;
    struct Place {
        int32_t x = 0, y = 0, w = 0, h = 0, head = 0;
    };
    // An element of MAIN, or of the strips laid into it at their window.
    auto place = [&](const std::string& name, bool inStrips) {
        const kv::skin::ZkElementRecord* e = record(name);
        EXPECT_TRUE(e) << name;
        if (!e) return Place{};
        return Place{ox + (inStrips ? strips.windowLeft : 0) + e->left, oy + (inStrips ? strips.windowTop : 0) + e->top,
                     e->width, e->height, e->PoinerWidth};
    };

    auto wait = [](const std::function<bool()>& done, std::chrono::milliseconds t) {
        return kv::testing::XDesktop::Until(
            done, [] { std::this_thread::sleep_for(50ms); }, t);
    };
    const fs::path grabs = KV_ARTEFACTS_DIR;
    fs::create_directories(grabs);
    Program vimba(home, desk.DisplayName());
    ASSERT_GT(vimba.pid, 0);
    // MAIN is up once its arranger button is lit (the centre of a lit
    // button is the accent colour: red well above blue).
    const Place arrangerButton = place("MA_MAIN", false);
    ASSERT_TRUE(wait(
        [&] {
            const uint32_t c = desk.GetPixel(arrangerButton.x + arrangerButton.w / 2, arrangerButton.y + 3);
            return int(c >> 16 & 0xFF) > 200 && int(c & 0xFF) < 120;
        },
        120s))
        << "MAIN did not show" << (desk.SaveScreen((grabs / "mixer-export-start.ppm").string()) ? "" : "")
        << (::waitpid(vimba.pid, &vimba.status, WNOHANG) == vimba.pid ? " ended " + std::to_string(vimba.status) : "")
        << std::ifstream(home / "cache" / "Vimba50" / "Protokoll.txt").rdbuf();
    std::this_thread::sleep_for(1s);

    // The skinned dialog opens over the middle of MAIN: that spot changes.
    const int32_t cx = ox + main.windowWidth / 2, cy = oy + main.windowHeight / 2;
    const fs::path waves = home / "data" / "Vimba50" / "MIXWAVES";
    auto exportAs = [&](const std::string& name) {
        desk.MoveTo(cx, oy + 10);
        std::this_thread::sleep_for(300ms);
        const uint32_t closed = desk.GetPixel(cx, cy);
        desk.KeyDown("Control_L");
        desk.GetKey("e");
        desk.KeyUp("Control_L");
        if (!wait([&] { return desk.GetPixel(cx, cy) != closed; }, 10s)) return false;
        std::this_thread::sleep_for(300ms);
        for (char c : name) desk.GetKey(std::string(1, c));
        desk.GetKey("Return");
        const fs::path file = waves / (name + ".wav");
        // Written once the dialog is gone and the file stops growing.
        if (!wait([&] { return fs::exists(file) && desk.GetPixel(cx, cy) == closed; }, 60s)) return false;
        uintmax_t size = 0;
        return wait(
            [&] {
                const uintmax_t now = fs::file_size(file);
                const bool still = now == size && now > 44;
                size = now;
                return still;
            },
            10s);
    };
    ASSERT_TRUE(exportAs("plain")) << "the export at the defaults";

    const Place mixerButton = place("MA_MIXER", false);
    desk.Click(mixerButton.x + mixerButton.w / 2, mixerButton.y + mixerButton.h / 2);
    const Place volume = place("MX_VOL_01", true), pan = place("MX_PAN_01", true);
    const uint32_t before = desk.GetPixel(volume.x + volume.w / 2, volume.y + volume.h / 2);
    ASSERT_TRUE(wait([&] { return desk.GetPixel(volume.x + volume.w / 2, volume.y + volume.h / 2) != before; }, 10s))
        << "the mixer did not open";
    std::this_thread::sleep_for(500ms);
    // A horizontal scroller's head centre runs between half a head from
    // either end; the head is taken at its centre (value 500 there) and
    // moved by the share of that track; it keeps the last place the program
    // saw before the button is let go.
    auto drag = [&](const Place& s, double to) {
        const int32_t travel = s.w - 2 * (s.head / 2);
        const int32_t x0 = s.x + s.w / 2, x1 = x0 + int32_t(std::lround(travel * (to - 0.5)));
        const int32_t y = s.y + s.h / 2;
        desk.MoveTo(x0, y);
        std::this_thread::sleep_for(200ms);
        desk.Press(1);
        std::this_thread::sleep_for(200ms);
        for (int k = 1; k <= 10; ++k) {
            desk.MoveTo(x0 + (x1 - x0) * k / 10, y);
            std::this_thread::sleep_for(50ms);
        }
        std::this_thread::sleep_for(700ms);
        desk.Release(1);
        std::this_thread::sleep_for(500ms);
    };
    ASSERT_GT(volume.head, 0);
    drag(volume, 0.25);
    drag(pan, -0.2);  // past the left end: fully left
    EXPECT_TRUE(desk.SaveScreen((grabs / "mixer-export.ppm").string()));
    ASSERT_TRUE(exportAs("mixed")) << "the export with the mixer's levels";

    const auto [first, last] = Sounding(waves / "plain.wav");
    ASSERT_LT(first, last) << "the song at the defaults is silent";
    // The tone's steady middle, away from its ramps.
    const uint64_t from = first + (last - first) / 5, to = last - (last - first) / 5;
    const Levels plain = LevelsOf(waves / "plain.wav", from, to), mixed = LevelsOf(waves / "mixed.wav", from, to);
    std::cout << "plain " << plain.left << " / " << plain.right << " dBFS, mixed " << mixed.left << " / " << mixed.right
              << " dBFS\n";
    EXPECT_GT(plain.left, -20.0);
    EXPECT_NEAR(plain.left - mixed.left, 6.02, 0.2);
    EXPECT_LT(mixed.right, -60.0);

    ::kill(vimba.pid, SIGTERM);
    EXPECT_TRUE(wait([&] { return ::waitpid(vimba.pid, &vimba.status, WNOHANG) == vimba.pid; }, 10s));
    vimba.pid = 0;
    if (!HasFailure()) fs::remove_all(home);
}

}  // namespace
}  // namespace kv::shell::test
