// The scratch library's surface, waveform, play line, flow drawing and
// pointer capture, with the pointer and the clock in the test's hands.
#include "scratchlibs/surface/ScratchKit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scratchlibs/surface/FlowFile.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace {

using kv::gfx2d::Color;
using kv::scratch::FlowPoint;
using kv::scratch::kBackground;
using kv::scratch::ScratchKit;

// The lambdas capture this, so a rig must stay where it was built and not be copied or moved. A
// test sets pointer or now, and the kit sees the new value at its next call.
struct KitRig {
    kv::gfx2d::Point pointer;
    std::uint32_t now = 1000;
    ScratchKit kit{kv::scratch::KitEnvironment{[this] { return pointer; }, [this] { return now; }}};
};

TEST(ScratchKit, TheHandleIsTheSurfacesViewAndImpossibleSizesGiveNone) {
    KitRig rig;
    const std::intptr_t handle = rig.kit.CreateBitmap(40, 20);
    ASSERT_NE(handle, 0);
    // The handle is turned back into a view pointer, the way a user of the library reaches the
    // pixels.
    const auto* view = reinterpret_cast<const kv::gfx2d::SurfaceView*>(handle);
    EXPECT_EQ(view->width, 40);
    EXPECT_EQ(view->height, 20);
    EXPECT_EQ(view->GetPixel(3, 3), kBackground);
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{0, 10}, {10, 0}, {-5, 10}, {40000, 10}}) {
        EXPECT_EQ(rig.kit.CreateBitmap(w, h), 0) << w << "x" << h;
    }
    // Each refused size still deleted what was there before, so the 40 by 20 bitmap is gone too.
    EXPECT_EQ(rig.kit.Bitmap(), nullptr);
}

TEST(ScratchKit, TheWaveformIsEachColumnsPeaksInTheColourAndThePlayLineMoves) {
    kv::test::TempFolder folder("scratchkit");
    // Four columns of 100 samples: silence, full up, full down, a swing both ways.
    std::vector<std::int16_t> samples(400, 0);
    for (int i = 100; i < 200; ++i) samples[std::size_t(i)] = 32767;
    for (int i = 200; i < 300; ++i) samples[std::size_t(i)] = -32767;
    // Both peaks fall in samples 300 to 399, the stretch of the fourth column, which therefore
    // reaches from row 2 to row 6.
    samples[320] = 16384;
    samples[330] = -16384;
    const std::string wave = (folder.Path() / "w.wav").string();
    kv::test::WriteWav(wave, samples, 1);
    KitRig rig;
    rig.kit.SetColor(255, 0, 0);
    EXPECT_EQ(rig.kit.Color(), 0xFFFF0000u);
    // Four columns give each one 100 of the 400 samples, and an odd number of rows gives the zero
    // line a row of its own.
    ASSERT_NE(rig.kit.CreateBitmap(4, 9), 0);
    ASSERT_TRUE(rig.kit.LoadWave(wave));
    rig.kit.DrawWave();
    // The samples are no longer needed once drawn: the DrawLine calls below restore from the
    // stored waveform.
    rig.kit.DeleteWave();
    const kv::gfx2d::SurfaceView& v = rig.kit.Bitmap()->View();
    // Row 4 is the zero line of nine rows; each column's pixels are the
    // rows between its highest and lowest sample.
    const std::vector<std::vector<bool>> inked = {
        {false, false, false, false, true, false, false, false, false},
        {true, true, true, true, true, false, false, false, false},
        {false, false, false, false, true, true, true, true, true},
        {false, false, true, true, true, true, true, false, false},
    };
    for (int x = 0; x < 4; ++x) {
        for (int y = 0; y < 9; ++y) {
            EXPECT_EQ(v.GetPixel(x, y), inked[std::size_t(x)][std::size_t(y)] ? 0xFFFF0000u : kBackground)
                << x << "," << y;
        }
    }
    rig.kit.DrawLine(1);
    // Red 0xFFFF0000 with its colour bits flipped is 0xFF00FFFF; the white background at row 8
    // turns black.
    EXPECT_EQ(v.GetPixel(1, 0), 0xFF00FFFFu) << "the play line inverts what it covers";
    EXPECT_EQ(v.GetPixel(1, 8), 0xFF000000u);
    rig.kit.DrawLine(3);
    EXPECT_EQ(v.GetPixel(1, 0), 0xFFFF0000u) << "the old line is gone";
    EXPECT_EQ(v.GetPixel(3, 0), kBackground ^ 0x00FFFFFFu);
    // Column 4 is the first one past the right edge. Both calls still copy the waveform back,
    // which removes the line at column 3.
    rig.kit.DrawLine(4);
    rig.kit.DrawLine(-1);
    EXPECT_EQ(v.GetPixel(3, 0), kBackground) << "a line outside the surface draws nothing";
}

TEST(ScratchKit, TheFlowIsDrawnFromThePlayLineAcrossAndTimeDown) {
    kv::test::TempFolder folder("scratchkit");
    const std::string flow = (folder.Path() / "f.flow").string();
    // The wave of 1000 samples (2044 bytes as a file); the movement half of
    // it forwards, then back to the start.
    ASSERT_TRUE(kv::scratch::WriteFlowFile(flow, std::vector<FlowPoint>{{0, 0}, {50, 500}, {100, 0}}));
    KitRig rig;
    ASSERT_NE(rig.kit.CreateBitmap(20, 11), 0);
    // Without a loaded wave this paints plain background, so every inverted pixel found below
    // comes from the flow.
    rig.kit.DrawWave();
    ASSERT_TRUE(rig.kit.StartFlow(flow));
    rig.kit.DrawFlow(4, 1000, 2044);
    const kv::gfx2d::SurfaceView& v = rig.kit.Bitmap()->View();
    const Color ink = kBackground ^ 0x00FFFFFFu;
    EXPECT_EQ(v.GetPixel(4, 0), ink);
    // Sample 500 of 1000 is half of 20 columns, 10 to the right of the play line at 4; 50 of 100
    // ms is row 5 of rows 0 to 10.
    EXPECT_EQ(v.GetPixel(14, 5), ink);
    EXPECT_EQ(v.GetPixel(4, 10), ink);
    int inked = 0;
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 20; ++x) inked += v.GetPixel(x, y) == ink;
    }
    // One pixel for each point and nothing else: the points are not joined by lines.
    EXPECT_EQ(inked, 3);
    // A factor of 2000 moves twice as far: across the whole width, back to
    // the play line's column.
    rig.kit.DrawWave();
    rig.kit.DrawFlow(4, 2000, 2044);
    // 500 * 2000 / 1000 is the whole wave, so the point moves 20 columns from 4 and wraps back to
    // 4.
    EXPECT_EQ(v.GetPixel(4, 5), ink);
    rig.kit.StopFlow();
    rig.kit.DrawWave();
    rig.kit.DrawFlow(4, 1000, 2044);
    EXPECT_EQ(v.GetPixel(4, 0), kBackground) << "no open flow draws nothing";
}

TEST(ScratchKit, TheCursorReadsThePointersMovementAcrossTheRectangleInMillisecondsOfTheWave) {
    kv::test::TempFolder folder("scratchkit");
    const std::string wave = (folder.Path() / "w.wav").string();
    // 44100 samples at 44.1 kHz last 1000 ms, which keeps the expected readings easy to work out.
    kv::test::WriteWav(wave, std::vector<std::int16_t>(44100, 0), 1);
    KitRig rig;
    ASSERT_TRUE(rig.kit.LoadWave(wave));
    EXPECT_EQ(rig.kit.WaveLengthMs(), 1000);
    EXPECT_EQ(rig.kit.CursorReading(), 0) << "no capture running";
    // The pointer where the capture starts is the reading's origin.
    rig.pointer = {150, 60};
    // The rectangle is 200 pixels wide for 1000 ms, so each pixel is worth 5 ms.
    rig.kit.StartCursor(100, 50, 300, 80);
    struct Case {
        int x;
        std::int32_t reading;
    };
    // 400 lies outside the rectangle and still reads 250 * 5 = 1250; 140 is left of the origin and
    // reads -50.
    for (const Case c :
         {Case{150, 0}, Case{250, 500}, Case{350, 1000}, Case{400, 1250}, Case{140, -50}, Case{151, 5}}) {
        rig.pointer = {c.x, 60};
        EXPECT_EQ(rig.kit.CursorReading(), c.reading) << c.x;
    }
    // Equal left and right edges would mean a division by zero, so the reading has to stop before
    // it.
    rig.kit.StartCursor(100, 50, 100, 80);
    EXPECT_EQ(rig.kit.CursorReading(), 0) << "a rectangle without width reads nothing";
    rig.kit.StopCursor();
    // The pointer is 100 pixels away from where the last capture started, so the 0 comes from the
    // stopped capture and not from a lack of movement.
    rig.pointer = {250, 60};
    EXPECT_EQ(rig.kit.CursorReading(), 0);
}

TEST(ScratchKit, ARecordingKeepsEveryReadingAsTimeAndSampleOffsetSinceItsStart) {
    kv::test::TempFolder folder("scratchkit");
    const std::string wave = (folder.Path() / "w.wav").string();
    kv::test::WriteWav(wave, std::vector<std::int16_t>(44100, 0), 1);
    KitRig rig;
    ASSERT_TRUE(rig.kit.LoadWave(wave));
    // 1000 pixels for a wave of 1000 ms make one pixel one millisecond.
    rig.kit.StartCursor(0, 0, 1000, 10);
    EXPECT_FALSE(rig.kit.StartRecord(""));
    // The refused empty path must not have started a recording, so there is nothing to stop.
    EXPECT_EQ(rig.kit.StopRecord(), 0) << "no recording";
    const std::string flow = (folder.Path() / "rec.flow").string();
    ASSERT_TRUE(rig.kit.StartRecord(flow));
    for (const auto& [ms, x] : std::vector<std::pair<std::uint32_t, int>>{{0, 300}, {10, 310}, {25, 290}}) {
        rig.now = 5000 + ms;
        rig.pointer = {x, 5};
        // The return value is not needed here: the call itself stores the point.
        rig.kit.CursorReading();
    }
    EXPECT_EQ(rig.kit.StopRecord(), 3);
    std::vector<FlowPoint> points;
    ASSERT_TRUE(kv::scratch::ReadFlowFile(flow, points));
    // Times and offsets count from the first reading at clock 5000 and x = 300: 10 pixels right
    // are 10 ms or 441 samples, 10 pixels left are -441.
    EXPECT_EQ(points, (std::vector<FlowPoint>{{0, 0}, {10, 441}, {25, -441}}));
    EXPECT_FALSE(rig.kit.Recording());
    // The first stop cleared the path, so a second one reports no recording and doesn't write the
    // file again.
    EXPECT_EQ(rig.kit.StopRecord(), 0);
}

}  // namespace
