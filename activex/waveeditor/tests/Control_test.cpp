/*
 * Tests the control's own methods, its events, calls by name and what it paints. Most tests load a
 * wave whose length makes the expected numbers easy to work out, act through the public interface
 * and then read the view or the pixels of the frame's surface. The tests of the play line stand in
 * for a host: they start play, move it on by a known number of frames and call Tick before they
 * look at the surface.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "activex/waveeditor/WaveEditorControl.h"
#include "activex/waveeditor/tests/ControlFixture.h"
#include "testing/FileBytes.h"

namespace kv::waveeditor::test {
namespace {

using Control = ControlFixture;

TEST_F(Control, SetZoom50IsZoomOneHalf) {
    LoadRamp(100000);
    control->SetZoom(50);
    const std::int64_t start = control->View().GetViewStart(), count = control->View().GetViewCount();
    // Leaves the first zoom before the command repeats it, so equal views cannot come from a
    // command that did nothing.
    control->UserFunctionF("Zoom", 1.0f);
    control->UserFunctionF("Zoom", 0.5f);
    EXPECT_EQ(control->View().GetViewStart(), start);
    EXPECT_EQ(control->View().GetViewCount(), count);
    EXPECT_EQ(count, control->View().ZoomToSamples(0.5));
}

TEST_F(Control, CutCopiesButTheCommandCutDoesNot) {
    LoadRamp(1000);
    control->UserFunctionLL("SetSelection", 100, 50);
    EXPECT_EQ(control->Cut(), 1);
    EXPECT_EQ(control->View().Document().Clipboard().Length(), 50);
    // Without this the 50 frames of the first cut would still be there and hide what the command
    // does.
    control->View().Document().ClearClipboard();
    control->UserFunctionLL("SetSelection", 100, 50);
    EXPECT_EQ(control->UserFunction("Cut"), 1);
    EXPECT_TRUE(control->View().Document().Clipboard().IsEmpty());
    // Both cuts remove their 50 frames, 1000 - 50 - 50, whichever way they treat the clipboard.
    EXPECT_EQ(control->View().GetLengthSamples(), 900);
}

TEST_F(Control, SaveMixWritesAHeaderForItsWaveExtensions) {
    LoadRamp(1000);
    struct Case {
        const char* name;
        bool header;
    };
    // The case of the extension does not matter; no extension, an unknown one and a bare dot all
    // give raw samples.
    const Case cases[] = {{"a.W2V", true}, {"b.w2v", true},  {"c.wav", true},
                          {"d", false},    {"e.raw", false}, {"f.", false}};
    for (const Case& c : cases) {
        const std::string path = (folder.Path() / c.name).string();
        ASSERT_EQ(control->SaveMix(path), 1) << c.name;
        const std::vector<uint8_t> bytes = kv::test::ReadFileBytes(path);
        // 1000 mono frames of 2 bytes are 2000, and the header adds 44.
        EXPECT_EQ(bytes.size(), c.header ? 2044u : 2000u) << c.name;
        // The size is tested first so that the four bytes are read only if they exist.
        EXPECT_EQ(bytes.size() >= 4 && std::string(bytes.begin(), bytes.begin() + 4) == "RIFF", c.header) << c.name;
    }
}

TEST_F(Control, ConstantGettersAndNoOps) {
    EXPECT_EQ(control->GetZoom(), 0.0f);
    EXPECT_EQ(control->GetFaden(), 0.0f);
    EXPECT_EQ(control->GetFaden2(), 0.0);
    EXPECT_TRUE(control->IsChanged()) << "even for an empty editor";
    LoadRamp(1000);
    control->SelectAll();
    EXPECT_EQ(control->View().GetSelectionEnd(), 0) << "the method does nothing, the command selects";
    // No expected value is -1, so an output that was not written shows.
    int32_t s = -1, e = -1, t = -1;
    control->UserFunctionLL("SetSelection", 10, 20);
    control->GetMarkierung(s, e);
    EXPECT_EQ(s, 10);
    // The command takes a length but the method gives back an end: 10 + 20 = 30. The view below
    // works the same way, 100 + 200 = 300.
    EXPECT_EQ(e, 30);
    control->UserFunctionLL("SetViewSamples", 100, 200);
    control->GetScrollPosX(s, e, t);
    EXPECT_EQ(s, 100);
    EXPECT_EQ(e, 300);
    EXPECT_EQ(t, 1000);
}

TEST_F(Control, ADropOfThreeFilesLoadsTheFirst) {
    const std::string first = Wave("first.wav", 111), second = Wave("second.wav", 222), third = Wave("third.wav", 333);
    // The point lies inside the 120 x 40 control. The three waves differ in length, so 111 frames
    // can only be the first file.
    backend->Drop(window::Point{20, 20}, {first, second, third});
    layer->Pump();
    EXPECT_EQ(control->View().GetLengthSamples(), 111);
    EXPECT_EQ(control->GetDropFile(), first);
}

TEST_F(Control, EventsReachTheHostOnlyWhenTheStateIsConsistent) {
    LoadRamp(1000);
    std::vector<std::int64_t> seen;
    // The handler calls back into the control while the event is being raised, so it reads
    // whatever state the control has at that moment.
    control->SetEventHandler([this, &seen](std::string_view e) {
        if (e == "SelectionChanged") seen.push_back(control->UserFunction("GetSelectionEnd"));
    });
    control->UserFunctionLL("SetSelection", 100, 50);
    // A single entry also shows that one command raises the event once.
    EXPECT_EQ(seen, std::vector<std::int64_t>{150});
    // A zoom from the handler closes in on the new selection.
    control->SetEventHandler([this](std::string_view e) {
        // Had the event come before the new selection was stored, this zoom would close in on the
        // old one, 100 to 150, and the 21 frames would lie outside 500 to 550.
        if (e == "SelectionChanged") control->UserFunctionF("Zoom", 0.0f);
    });
    control->UserFunctionLL("SetSelection", 500, 50);
    EXPECT_EQ(control->View().GetViewCount(), 21);
    EXPECT_GE(control->View().GetViewStart(), 500);
    EXPECT_LE(control->View().GetViewEnd(), 550);
}

TEST_F(Control, CallsByName) {
    LoadRamp(1000);
    std::vector<KvWaveEditorCtrl::Value> args{std::string("SetSelection"), int32_t(5), int32_t(10)};
    KvWaveEditorCtrl::Value result;
    ASSERT_TRUE(control->Invoke("UserFunctionLL", args, result));
    EXPECT_EQ(std::get<int32_t>(result), 1);
    // Two empty values are enough for arguments passed by reference; the call replaces them with 5
    // and 5 + 10.
    std::vector<KvWaveEditorCtrl::Value> outs(2);
    ASSERT_TRUE(control->Invoke("GetMarkierung", outs, result));
    EXPECT_EQ(std::get<int32_t>(outs[0]), 5);
    EXPECT_EQ(std::get<int32_t>(outs[1]), 15);
    std::vector<KvWaveEditorCtrl::Value> none;
    EXPECT_FALSE(control->Invoke("NoSuchMethod", none, result));
    EXPECT_FALSE(control->Invoke("UserFunctionLL", none, result)) << "arguments that do not fit";
    // The right number of arguments, but a number where the file name belongs.
    std::vector<KvWaveEditorCtrl::Value> wrong{int32_t(1)};
    EXPECT_FALSE(control->Invoke("Load", wrong, result));
    // Nothing was dropped here: the method also names a file that came in through Load.
    ASSERT_TRUE(control->Invoke("GetDropFile", none, result));
    EXPECT_NE(std::get<std::string>(result).find("ramp1000.wav"), std::string::npos);
}

TEST_F(Control, ThePlayLineRunsAsTheHostStreams) {
    LoadRamp(44100);
    control->UserFunctionL("SetPlayFadenRgb", 0x00FF00);
    control->UserFunctionL("SetPlayFadenBreite", 1);
    control->UserFunctionL("SetCorrectPlayLine", 0);
    ASSERT_EQ(control->UserFunction("Play"), 1);
    EXPECT_TRUE(control->WantsTicks());
    // Moves play on by half of the 44100 frames without a buffer to fill.
    control->UserFunctionL("StreamToNowhere", 22050);
    control->Tick();
    // Half the wave played: the line at the middle column of the frame.
    const gfx::Picture& surface = *control->Frame().GetSurface();
    const int32_t mid = control->View().SampleToPixel(22050);
    // 22050 of 44100 frames over 120 columns is column 60.
    EXPECT_EQ(mid, kWidth / 2);
    // Pixels take 3 bytes, and green is the middle one.
    const uint8_t* p = surface.Row(kHeight / 2) + size_t(mid) * 3;
    EXPECT_GE(p[1], 0x7F) << "green blended in at weight one half";
    control->UserFunction("Stop");
    EXPECT_FALSE(control->WantsTicks());
}

TEST(ControlLibrary, CreatesOverTheSharedStore) {
    std::unique_ptr<KvWaveEditorCtrl> a(KV_WaveEditor_Create()), b(KV_WaveEditor_Create());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The addresses are compared, so two stores with equal contents would not pass. The casts hold
    // because the factory makes this class.
    EXPECT_EQ(&static_cast<CKvWaveEditorCtrlCtrl&>(*a).View().Store(),
              &static_cast<CKvWaveEditorCtrlCtrl&>(*b).View().Store());
}

}  // namespace
}  // namespace kv::waveeditor::test

namespace kv::waveeditor::test {
namespace {

// The default skin's wave display pictures, as the sample editor sets them.
TEST_F(Control, TheSkinsWaveDisplayPicturesLoadAndFillTheDisplay) {
    // The pictures come from the program folder named at build time, so the test needs them there.
    const std::filesystem::path pics = std::filesystem::path(KV_PROGRAM_DIR) / "pics" / "grafika";
    const std::string loud = (folder.Path() / "loud.wav").string();
    std::vector<std::int16_t> square(44100);
    // Swinging between 16000 and -16000 on every frame gives each column the same height, about
    // half of the full scale.
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = i % 2 == 0 ? 16000 : -16000;
    kv::test::WriteWav(loud, square, 1);
    ASSERT_EQ(control->Load(loud), 1);
    // Each entry names the background before the bar and the foreground after it.
    for (const char* pair : {"kuvo92.bmp|kuvo93.bmp", "kuvo94.bmp|kuvo95.bmp"}) {
        const std::string text(pair);
        const std::string back = (pics / text.substr(0, text.find('|'))).string();
        const std::string fore = (pics / text.substr(text.find('|') + 1)).string();
        EXPECT_EQ(control->UserFunctionS("SetBackGroundPicture", back), 1) << back;
        EXPECT_EQ(control->UserFunctionSSS("SetForeGroundPicture", fore, "DrawStretched", ""), 1) << fore;
        EXPECT_TRUE(control->View().Painter().HasBackgroundPicture());
        EXPECT_TRUE(control->View().Painter().HasForegroundPicture());
        // Paints again so that the pixels read below belong to this pair.
        control->UserFunction("ReDraw");
        // Half scale spans rows 20 - 9 to 20 + 9 of each column: that span
        // shows the bright fill, the rows above it the dark background.
        const gfx::Picture& s = *control->Frame().GetSurface();
        // Row 15 lies inside the span of 11 to 29 and row 3 above it, both in the middle column.
        const uint8_t* wave = s.Row(15) + size_t(60) * 3;
        const uint8_t* ground = s.Row(3) + size_t(60) * 3;
        // Sums the three colour bytes, so their order does not matter; the margin of 100 rules out
        // a slight difference.
        EXPECT_GT(int(wave[0]) + wave[1] + wave[2], int(ground[0]) + ground[1] + ground[2] + 100) << fore;
    }
}

}  // namespace
}  // namespace kv::waveeditor::test

namespace kv::waveeditor::test {
namespace {

// A resize replaces the frame's back buffer: the play line lets go of the
// old pixels and draws into the new ones, never putting saved pixels back
// into freed memory.
TEST_F(Control, APlayLineSurvivesAResizeOfTheControl) {
    LoadRamp(44100);
    control->UserFunctionL("SetPlayFadenRgb", 0x00FF00);
    control->UserFunctionL("SetCorrectPlayLine", 0);
    ASSERT_EQ(control->UserFunction("Play"), 1);
    control->UserFunctionL("StreamToNowhere", 11025);
    // Draws the line into the old buffer, a quarter of the way along, so there is something to let
    // go of when the size changes.
    control->Tick();
    control->SetRect(KvWaveEditorCtrl::Rect{0, 0, kWidth * 2, kHeight});
    ASSERT_NE(control->Frame().GetSurface(), nullptr);
    EXPECT_EQ(control->Frame().GetSurface()->GetSize().x, kWidth * 2);
    control->UserFunctionL("StreamToNowhere", 11025);
    control->Tick();
    // A second tick without further play: the line must still stand in the same place.
    control->Tick();
    // 11025 + 11025 is half the wave, so the line stands at column 120 of 240.
    const int32_t x = control->View().SampleToPixel(22050);
    EXPECT_EQ(x, kWidth);
    // The surface is fetched again, since a pointer taken before the resize would point into the
    // old buffer.
    const uint8_t* p = control->Frame().GetSurface()->Row(kHeight / 2) + size_t(x) * 3;
    EXPECT_GE(p[1], 0x7F) << "the line in the new buffer, at the new width's column";
}

}  // namespace
}  // namespace kv::waveeditor::test
