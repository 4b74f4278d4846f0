// The control library on a real window: a test host loads
// libKvWaveEditorCtrl.so from the program folder as the skin does, puts the
// control in a window of the SDL backend on a private X server, loads a loop
// of the generated sample archive and drives it with XTest input: a drag
// selects, Ctrl+X cuts, Ctrl+Z brings the wave and its picture back, a
// double click selects all, and streaming moves the play line. The screens
// are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kv/waveeditor/waveeditor.h"
#include "platform/window/SdlBackend.h"
#include "platform/window/WindowLayer.h"
#include "testing/ArchiveLoop.h"
#include "testing/LoadedLibrary.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::waveeditor::test {
namespace {

// The host: one window with the control over it, ticking the control while
// it asks for ticks, and the control's events in a list.
class TestHost {
public:
    static constexpr int kWidth = 600, kHeight = 160;

    explicit TestHost(window::WindowLayer& layer)
        : layer_(layer), library_(std::string(KV_PROGRAM_DIR) + "/libKvWaveEditorCtrl.so") {
        control_.reset(library_.Call<KvWaveEditorCtrl*>("KV_WaveEditor_Create"));
        window_ = layer.Create(window::kNoWindow, window::Rect::FromSize(0, 0, kWidth, kHeight), "wave editor host");
        layer.Show(window_, true);
    }
    ~TestHost() {
        control_.reset();
        layer_.Destroy(window_);
    }
    bool Start() {
        if (!control_ || !control_->Create(layer_, window_, KvWaveEditorCtrl::Rect{0, 0, kWidth, kHeight}))
            return false;
        control_->SetEventHandler([this](std::string_view e) { events.emplace_back(e); });
        return true;
    }
    void Step() {
        layer_.Pump();
        if (control_->WantsTicks()) control_->Tick();
    }
    KvWaveEditorCtrl& Control() { return *control_; }
    int Count(std::string_view name) const { return int(std::count(events.begin(), events.end(), name)); }

    std::vector<std::string> events;

private:
    window::WindowLayer& layer_;
    kv::test::LoadedLibrary library_;
    std::unique_ptr<KvWaveEditorCtrl> control_;
    window::WindowId window_ = window::kNoWindow;
};

struct WaveEditorDesktop : ::testing::Test {
    std::unique_ptr<kv::test::XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<TestHost> host;
    kv::test::TempFolder folder{"kv-wavedesk"};

    void SetUp() override {
        // SDL's X and GL libraries keep allocations for the life of the process.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<kv::test::XDesktop>(kv::test::XDesktop::Options{1024, 768, false});
        if (!x->Running()) GTEST_SKIP() << x->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        host = std::make_unique<TestHost>(*layer);
        ASSERT_TRUE(host->Start());
    }
    void TearDown() override {
        if (x) x->KeepScreenOfFailure();
        host.reset();
    }
    bool Until(const std::function<bool()>& done) {
        return kv::test::XDesktop::Until(done, [this] { host->Step(); });
    }
    void Keep(const std::string& name) {
        std::filesystem::create_directories(KV_ARTEFACTS_DIR);
        x->SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/waveeditor-" + name + ".ppm");
    }
    std::vector<uint32_t> Screen() { return x->GetArea(0, 0, TestHost::kWidth, TestHost::kHeight); }
    int32_t Get(const char* command) { return host->Control().UserFunction(command); }
};

TEST_F(WaveEditorDesktop, SelectCutUndoSelectAllAndPlay) {
    int bars = 0;
    const std::vector<std::int16_t> loop = kv::test::FirstArchiveLoop(KV_SAMPLE_DIR, bars);
    ASSERT_FALSE(loop.empty());
    const std::string file = (folder.Path() / "loop.wav").string();
    kv::test::WriteWav(file, loop, 2);
    const std::int32_t frames = std::int32_t(loop.size() / 2);
    KvWaveEditorCtrl& c = host->Control();
    c.UserFunctionL("SetPlayFadenRgb", 0x00FF00);
    c.UserFunctionL("SetCorrectPlayLine", 0);
    ASSERT_EQ(c.LoadMix(file), 1);
    ASSERT_EQ(Get("GetLengthSamples"), frames);
    const std::vector<uint32_t> empty(size_t(TestHost::kWidth) * TestHost::kHeight, 0);
    ASSERT_TRUE(Until([&] { return Screen() != empty; }));
    Keep("loaded");

    // A drag from a quarter to a half of the width selects that part.
    const int y = TestHost::kHeight / 2, from = TestHost::kWidth / 4, to = TestHost::kWidth / 2;
    host->events.clear();
    x->MoveTo(from, y);
    x->Press(1);
    ASSERT_TRUE(Until([&] { return host->Count("SelectionChanged") >= 1; }));
    x->MoveTo(to, y);
    ASSERT_TRUE(Until([&] { return Get("GetSelectionEnd") > Get("GetSelectionStart"); }));
    x->Release(1);
    ASSERT_TRUE(Until([&] { return host->Count("Scrolled") >= 1; }));
    const double column = double(frames) / TestHost::kWidth;
    const std::int32_t start = Get("GetSelectionStart"), end = Get("GetSelectionEnd");
    EXPECT_NEAR(start, from * column, column);
    EXPECT_NEAR(end, to * column, column);
    ASSERT_TRUE(Until([&] { return x->GetPixel(from + 5, 2) != x->GetPixel(to + 5, 2); })) << "shown inverted";
    const std::vector<uint32_t> selected = Screen();
    Keep("selected");

    // Ctrl+X shortens the wave by the selection; Ctrl+Z brings it and its picture back.
    x->KeyDown("Control_L");
    x->GetKey("x");
    x->KeyUp("Control_L");
    ASSERT_TRUE(Until([&] { return Get("GetLengthSamples") == frames - (end - start); }));
    Keep("cut");
    x->KeyDown("Control_L");
    x->GetKey("z");
    x->KeyUp("Control_L");
    ASSERT_TRUE(Until([&] { return Get("GetLengthSamples") == frames; }));
    EXPECT_TRUE(Until([&] { return Screen() == selected; })) << "the screen as before the cut";
    Keep("undone");

    // A double click selects all.
    x->Click(100, y);
    x->Click(100, y);
    ASSERT_TRUE(Until([&] { return Get("GetSelectionStart") == 0 && Get("GetSelectionEnd") == frames; }));

    // Play streams the whole wave; one second streamed on shows the play line
    // at its column.
    ASSERT_EQ(Get("Play"), 1);
    std::vector<std::int16_t> buffer(loop.size());
    c.Stream(buffer);
    EXPECT_EQ(buffer, loop);
    ASSERT_EQ(Get("Play"), 1);
    const std::vector<uint32_t> before = Screen();
    c.UserFunctionL("StreamToNowhere", 44100);
    const int line = int(std::lround(44100.0 / frames * TestHost::kWidth));
    ASSERT_TRUE(Until([&] {
        const uint32_t p = x->GetPixel(line, y / 2);
        return p != before[size_t(y / 2) * TestHost::kWidth + size_t(line)] && ((p >> 8) & 0xFF) >= 0x7F;
    })) << "the play line's green at column "
        << line;
    Keep("playing");
    EXPECT_EQ(Get("Stop"), 1);
}

}  // namespace
}  // namespace kv::waveeditor::test
