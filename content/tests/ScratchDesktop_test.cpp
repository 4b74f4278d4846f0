// The gallery's scratch element on a real desktop with the real scratch,
// live playback and scratch player libraries over the null sound device:
// the waveform shows in the element's colour, clicks move the play line, a
// host scratching live while XTest moves the pointer to and fro is heard
// while the pointer moves and not while it is held, and the recorded
// movement saves as a WAV file as long as the movement.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "skin/engine/tests/DesktopFixture.h"
#include "skin/widgets/ScratchLibraries.h"
#include "skin/widgets/ZkScratchModul.h"
#include "testing/FileBytes.h"
#include "testing/ScratchSkinPlatform.h"

namespace kv::skin::test {
namespace {

namespace fs = std::filesystem;

// The player library opens the process's sound device once: the null device
// with a level log, chosen before anything plays.
const fs::path kScratchRun = fs::temp_directory_path() / ("kv-scratch-desktop-" + std::to_string(::getpid()));
const fs::path kLevelLog = kScratchRun / "levels.log";
const bool kScratchDeviceChosen = [] {
    fs::create_directories(kScratchRun);
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    ::setenv("KV_SOUND_LEVELS", kLevelLog.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (kScratchRun / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (kScratchRun / "state").c_str(), 1);
    return true;
}();

// -30 dBFS of the level log's full scale.
constexpr int kQuiet = 1036;
// The accent colour of the gallery (&H20A0FF as the skin's BGR text).
constexpr uint32_t kAccent = 0xFFA020;

std::vector<int> LevelLines() {
    std::vector<int> out;
    std::ifstream in(kLevelLog);
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

class ScratchDesktop : public DesktopEngineTest {
protected:
    void SetUp() override {
        DesktopEngineTest::SetUp();
        if (IsSkipped()) return;
        // The libraries from the build's own folder, bound once for every
        // surface made after.
        ScratchLibrariesOf(KV_LIBRARY_DIR);
    }
    bool Show() {
        if (Start(Platform(), "NoSleep", "Gallery", KV_GALLERY_DIR, &host_) != ZkAppMaster2::kInitDone) return false;
        scene_ = engine_->GetSceneIndex("GALLERY_SCRATCH");
        if (scene_ <= 0) return false;
        engine_->LoadSources(scene_);
        engine_->PaintScene(scene_);
        engine_->SetScene(scene_, {});
        return bool(UntilShown(scene_));
    }
    ZkScratchModul* Element() { return dynamic_cast<ZkScratchModul*>(engine_->GetElement("GALLERY_SCRATCH_WAVE")); }
    int32_t Index() { return engine_->GetNameIndexCollection().Get("GALLERY_SCRATCH_WAVE"); }
    // Columns of the rectangle that show the colour somewhere.
    int ColumnsIn(const kv::window::Rect& r, uint32_t rgb) {
        int columns = 0;
        for (int32_t x = r.left; x < r.right; x += 2) {
            bool seen = false;
            for (int32_t y = r.top; y < r.bottom && !seen; ++y) seen = (x_->GetPixel(x, y) & 0xFFFFFF) == rgb;
            columns += seen;
        }
        return columns;
    }

    DesktopHost host_;
    std::vector<std::string> log_;
    int32_t scene_ = 0;
};

TEST_F(ScratchDesktop, TheLoopIsScratchedLiveWithThePointerAndSavedAsLongAsTheMovement) {
    host_.log = &log_;
    ASSERT_TRUE(Show());
    ZkScratchModul* element = Element();
    ASSERT_NE(element, nullptr);
    ASSERT_NE(element->Scratchform(), nullptr);
    const int32_t index = Index();
    ASSERT_GT(index, 0);
    ASSERT_EQ(element->Scratchform()->SampleLength(), 3429)
        << "two bars at 140 BPM: " << element->Samplepath() << " surface " << element->Scratchform()->SurfaceHandle();
    const kv::window::WindowId surface = element->Scratchform()->Window();
    ASSERT_NE(surface, kv::window::kNoWindow);
    const kv::window::Rect r = layer_->ScreenRect(surface);
    ASSERT_EQ(r.Width(), 600);
    ASSERT_TRUE(UntilFor(
        "the waveform in the element's colour", [&] { return ColumnsIn(r, kAccent) > 250; },
        [&] { return std::to_string(ColumnsIn(r, kAccent)) + " of 300 columns"; }));

    // A click puts the play line under the pointer: its column shows the
    // picture inverted.
    const int32_t clickX = r.left + 150;
    const uint32_t before = x_->GetPixel(clickX, r.top + 2) & 0xFFFFFF;
    ASSERT_TRUE(TakeIn("the click", [&] { x_->Click(clickX, r.top + 60); }));
    EXPECT_TRUE(UntilFor(
        "the play line at the click", [&] { return engine_->GetScratchFadenPosition(index) == 150; },
        [&] { return "at " + std::to_string(engine_->GetScratchFadenPosition(index)); }));
    EXPECT_TRUE(UntilFor("the play line drawn",
                         [&] { return (x_->GetPixel(clickX, r.top + 2) & 0xFFFFFF) == (before ^ 0xFFFFFF); }));

    // Live scratching over the element's rectangle, the movement recorded.
    const fs::path wave = element->Scratchform()->WavePath();
    const fs::path flow = scratch_.Path() / "move.flow";
    engine_->SetScratchFlowFaktor(index, 1000);
    engine_->ScratchSetVolume(index, 32767);
    engine_->SetScratchFlowFile(index, flow.string());
    // The pointer still rests on the play line, where it clicked.
    EXPECT_TRUE(engine_->ScratchStartLiveScratch(index, 16, 616, 16, 136));
    ASSERT_EQ(engine_->Scratch_StartRecord(index, flow.string()), 1);
    const std::size_t heardBefore = LevelLines().size();
    // The host's poll every 10 ms: one live step and one pass of its loop.
    auto poll = [&] {
        engine_->Scratch_DoLiveScratchControl(index);
        Pass();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    auto loudSince = [&](std::size_t from) {
        const std::vector<int> levels = LevelLines();
        for (std::size_t i = from; i < levels.size(); ++i) {
            if (levels[i] > kQuiet) return true;
        }
        return false;
    };
    int step = 12;
    int32_t x = clickX;
    EXPECT_TRUE(UntilFor(
        "sound above -30 dBFS while the pointer moves",
        [&] {
            // To and fro across a third of the loop.
            if (x + step > clickX + 200 || x + step < clickX - 100) step = -step;
            x += step;
            x_->MoveTo(x, r.top + 60);
            for (int i = 0; i < 3; ++i) poll();
            return loudSince(heardBefore);
        },
        [&] { return std::to_string(LevelLines().size() - heardBefore) + " level lines"; }));
    // Held still: the sound fades out, and stays out.
    std::size_t heldFrom = LevelLines().size();
    EXPECT_TRUE(UntilFor(
        "silence while the pointer is held",
        [&] {
            poll();
            const std::vector<int> levels = LevelLines();
            if (levels.size() < heldFrom + 10) return false;
            for (std::size_t i = levels.size() - 10; i < levels.size(); ++i) {
                if (levels[i] > kQuiet) return false;
            }
            return true;
        },
        [&] {
            const std::vector<int> levels = LevelLines();
            return "last level " + (levels.empty() ? std::string("none") : std::to_string(levels.back()));
        }));
    const int32_t points = engine_->Scratch_StopRecord(index);
    EXPECT_FALSE(engine_->ScratchStopLiveScratch(index));
    ASSERT_GT(points, 10);
    std::error_code ec;
    fs::create_directories(KV_ARTEFACTS_DIR, ec);
    EXPECT_TRUE(x_->SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/gallery_scratch.ppm"));

    // The movement saved: a mono 44.1 kHz WAV file as long as the recording.
    const auto flowBytes = kv::test::ReadFileBytes(flow);
    ASSERT_EQ(flowBytes.size(), std::size_t(points) * 8);
    int32_t firstMs = 0;
    int32_t lastMs = 0;
    std::memcpy(&firstMs, flowBytes.data(), 4);
    std::memcpy(&lastMs, flowBytes.data() + flowBytes.size() - 8, 4);
    ASSERT_GT(lastMs - firstMs, 100);
    const fs::path saved = scratch_.Path() / "scratched.wav";
    EXPECT_EQ(engine_->ScratchSaveFile(index, saved.string()), 0);
    const auto out = kv::test::ReadFileBytes(saved);
    ASSERT_GE(out.size(), 44u);
    EXPECT_EQ((out.size() - 44) / 2, std::size_t(int64_t(lastMs - firstMs) * 44100 / 1000));
    uint16_t channels = 0;
    std::memcpy(&channels, out.data() + 22, 2);
    EXPECT_EQ(channels, 1);
    EXPECT_TRUE(fs::exists(wave)) << "the loop itself is untouched";
    std::error_code gone;
    fs::remove_all(kScratchRun, gone);
}

}  // namespace
}  // namespace kv::skin::test
