// The mixer's levels reach the exported song: the real program on a private
// X desktop starts on a song with a steady tone on track 1, exports it once
// at the mixer's defaults, then the user halves the track's volume and pans it
// fully left in the mixer and exports again through Ctrl+E and the skinned
// dialog. The left channel is 6.02 dB lower and the right one silent.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>

#include "common/WavFile.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kW = 1700, kH = 1100;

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
    ProgramDesktop run({.width = kW, .height = kH, .name = "mixer-export"});
    KV_SKIP_UNLESS_RUNNING(run);
    const fs::path program = ProgramDesktop::ProgramFolder();
    if (!fs::exists(program / "libkV_UniDialog.so")) GTEST_SKIP() << "the file chooser is not built";
    kv::test::XDesktop& desk = run.Desk();
    // A new user's start mix is the song, made before the program starts and
    // off the desktop (the bridge here shows no song view).
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(program, run.Data() / "Mix" / "start.mix"));
    const kv::skin::ZkSceneRecord* main = run.Skin().Scene("MAIN");
    ASSERT_TRUE(main && run.Skin().Scene("MIXER"));

    ASSERT_GT(run.Launch().pid, 0);
    // MAIN is up once its arranger button is lit (the centre of a lit
    // button is the accent colour: red well above blue).
    const Place arrangerButton = run.PlaceOf("MA_MAIN");
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "MAIN's arranger button lit",
        [&] {
            const uint32_t c = desk.GetPixel(arrangerButton.Cx(), arrangerButton.y + 3);
            return int(c >> 16 & 0xFF) > 200 && int(c & 0xFF) < 120;
        },
        [&] { return kv::test::PixelText(desk.GetPixel(arrangerButton.Cx(), arrangerButton.y + 3)); }))
        << (run.Grab("start") ? "" : "")
        << (run.Process().WaitEnd(20ms) ? " ended " + std::to_string(run.Process().status) : "") << run.Log();
    ASSERT_TRUE(run.WaitSongNameShown());

    // The skinned dialog opens over the middle of MAIN: that spot changes.
    const int32_t cx = run.MainX() + main->windowWidth / 2, cy = run.MainY() + main->windowHeight / 2;
    const fs::path waves = run.Data() / "MIXWAVES";
    auto exportAs = [&](const std::string& name) -> ::testing::AssertionResult {
        desk.MoveTo(cx, run.MainY() + 10);
        if (auto r = run.WaitTakenIn("the pointer at MAIN's top"); !r) return r;
        const uint32_t closed = run.SettledPixel(cx, cy);
        run.CtrlKey("e");
        if (auto shown = ProgramDesktop::WaitFor("the export dialog", [&] { return desk.GetPixel(cx, cy) != closed; });
            !shown)
            return shown;
        // Keys typed before the dialog has drawn its name field would go to
        // the arranger.
        if (auto r = run.WaitTakenIn("the export dialog drawn"); !r) return r;
        run.Type(name);
        desk.GetKey("Return");
        const fs::path file = waves / (name + ".wav");
        // Written once the dialog is gone and the file stops growing.
        if (auto written = ProgramDesktop::WaitFor(
                file.string() + " written and the dialog gone",
                [&] { return fs::exists(file) && desk.GetPixel(cx, cy) == closed; },
                [&] {
                    return std::string(fs::exists(file) ? "the file, " : "no file, ") +
                           kv::test::PixelText(desk.GetPixel(cx, cy));
                });
            !written)
            return written;
        uintmax_t size = 0;
        return ProgramDesktop::WaitFor(
            file.string() + " holding still past its header",
            [&] {
                const uintmax_t now = fs::file_size(file);
                const bool still = now == size && now > 44;
                size = now;
                return still;
            },
            [&] { return std::to_string(size) + " bytes"; });
    };
    ASSERT_TRUE(exportAs("plain")) << "the export at the defaults";

    const Place mixerButton = run.PlaceOf("MA_MIXER");
    desk.Click(mixerButton.Cx(), mixerButton.Cy());
    const Place volume = run.PlaceOf("MX_VOL_01", "MIXER"), pan = run.PlaceOf("MX_PAN_01", "MIXER");
    const uint32_t before = desk.GetPixel(volume.x + volume.w / 2, volume.y + volume.h / 2);
    ASSERT_TRUE(ProgramDesktop::WaitFor(
        "the mixer open", [&] { return desk.GetPixel(volume.x + volume.w / 2, volume.y + volume.h / 2) != before; },
        [&] { return kv::test::PixelText(desk.GetPixel(volume.x + volume.w / 2, volume.y + volume.h / 2)); }));
    ASSERT_TRUE(run.Settled(volume, 1));
    // A horizontal scroller's head centre runs between half a head from
    // either end; the head is taken at its centre (value 500 there) and
    // moved by the share of that track; it keeps the last place the program
    // saw before the button is let go.
    auto drag = [&](const Place& s, int32_t head, double to) {
        const int32_t travel = s.w - 2 * (head / 2);
        const int32_t x0 = s.x + s.w / 2, x1 = x0 + int32_t(std::lround(travel * (to - 0.5)));
        const int32_t y = s.y + s.h / 2;
        EXPECT_TRUE(run.Drag(x0, y, x1, y, 10));
    };
    const kv::skin::ZkElementRecord *volumeRecord = run.Skin().Element("MX_VOL_01"),
                                    *panRecord = run.Skin().Element("MX_PAN_01");
    ASSERT_TRUE(volumeRecord && panRecord);
    ASSERT_GT(volumeRecord->PoinerWidth, 0);
    drag(volume, volumeRecord->PoinerWidth, 0.25);
    drag(pan, panRecord->PoinerWidth, -0.2);  // past the left end: fully left
    EXPECT_TRUE(run.Grab("mixed"));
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

    ::kill(run.Process().pid, SIGTERM);
    EXPECT_TRUE(run.Process().WaitEnd(kv::test::kWaitBound));
}

}  // namespace
}  // namespace kv::shell::test
