/*
 * Tests the view as its user meets it: loading, zooming, selecting, editing, playing and undoing,
 * by method calls as well as by mouse and keys. Most tests load a ramp, whose samples are their
 * own frame numbers, so lengths, positions and streamed values can be worked out by hand. The view
 * is 64 pixels wide, which makes 640 visible frames 10 frames a pixel, the scale behind many of
 * the expected numbers. Presses at one place need the clock moved on between them, or they count
 * as a double click.
 */
#include "activex/waveeditor/view/WaveEditView.h"

#include <gtest/gtest.h>

#include "activex/waveeditor/view/tests/ViewFixture.h"
#include "platform/window/KeyCodes.h"

namespace kv::waveview::test {
namespace {

using View = ViewFixture;
namespace vk = window::vk;

// The fixture's own view was built on the same store, so the checks on store see what both
// constructions left there.
TEST_F(View, ConstructionDefaults) {
    CWaveEditView fresh(store);
    EXPECT_TRUE(fresh.GetUseKeyboard());
    EXPECT_TRUE(fresh.GetUseMouseLeft());
    EXPECT_FALSE(fresh.GetUseMouseRight());
    EXPECT_FALSE(fresh.GetDrawMode());
    EXPECT_FALSE(fresh.GetBackGroundScroll());
    EXPECT_EQ(fresh.Document().History().Depth(), 10);
    EXPECT_FLOAT_EQ(fresh.GetBorderSpaceAfterZoom(), 0.015f);
    EXPECT_FLOAT_EQ(fresh.GetTouchBorder(), 0.0f);
    EXPECT_EQ(fresh.Tracker().GetInvertMask(), 0xFFFFFFu);
    EXPECT_TRUE(store.MemoryMappedMode());
    EXPECT_EQ(fresh.GetPlayLineColour(), 0xFF8000u);
    EXPECT_EQ(fresh.GetPlayLineWidth(), 5);
    EXPECT_TRUE(fresh.Tracker().IsEnabled());
    EXPECT_FLOAT_EQ(fresh.Painter().GetShadowHeight(), 0.075f);
    EXPECT_FLOAT_EQ(fresh.Painter().GetShadowFactor(), 0.75f);
    EXPECT_FALSE(fresh.GetLoopMode());
    EXPECT_EQ(fresh.Painter().GetFillMode(), CWaveBackground::FillMode::Gradient) << "no default foreground picture";
    EXPECT_TRUE(fresh.ZoomRenderer().ZeroLineOn());
    EXPECT_EQ(fresh.ZoomRenderer().ZeroLineColour(), 0x400000u);
    EXPECT_EQ(fresh.Overview().GetColourTable().front(), 0x000000u);
    EXPECT_EQ(fresh.GetSelectionStart(), 0);
    EXPECT_EQ(fresh.GetSelectionEnd(), 0);
    EXPECT_EQ(fresh.GetViewStart(), 0);
    EXPECT_EQ(fresh.GetViewCount(), 0);
    EXPECT_TRUE(store.IsKnownName("Ram:\\SilenceMono"));
    EXPECT_TRUE(store.IsKnownName("Ram:\\SilenceStereo"));
}

TEST_F(View, SetViewSamplesClampsIntoTheWave) {
    LoadRamp(1000);
    struct Case {
        std::int64_t start, count, shownStart, shownCount;
    };
    // The count is brought into 0..1000 first, then the start is moved until the range fits: 990
    // with 100 frames becomes 1000 - 100 = 900, and 2000 with no frames becomes 1000.
    const Case cases[] = {
        {-5, 100, 0, 100}, {990, 100, 900, 100}, {0, 5000, 0, 1000}, {500, -3, 500, 0}, {2000, 0, 1000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(view->SetViewSamples(c.start, c.count, false));
        EXPECT_EQ(view->GetViewStart(), c.shownStart) << c.start << ", " << c.count;
        EXPECT_EQ(view->GetViewCount(), c.shownCount) << c.start << ", " << c.count;
    }
}

TEST_F(View, TheClosestZoomShowsATenthPlusOneFramesAtMost21) {
    struct Case {
        std::size_t frames;
        std::int64_t closest;
    };
    // 50 / 10 + 1 = 6 stays below the limit, while 1000000 / 10 + 1 = 100001 is cut to 21. Zoom 1
    // is the whole wave in both cases.
    for (const Case c : {Case{50, 6}, Case{1000000, 21}}) {
        LoadRamp(c.frames);
        EXPECT_EQ(view->ZoomToSamples(0), c.closest) << c.frames;
        EXPECT_EQ(view->ZoomToSamples(1), std::int64_t(c.frames)) << c.frames;
        // Whole frames make the inverse coarse on a short wave.
        EXPECT_NEAR(view->SamplesToZoom(view->ZoomToSamples(0.5)), 0.5, c.frames < 1000 ? 0.03 : 1e-3) << c.frames;
    }
}

// LoadRamp has cleared the log, so the three reports belong to the one Zoom. The number is exact:
// merging reports or adding one fails here.
TEST_F(View, EveryZoomReportsScrolledThreeTimes) {
    LoadRamp(1000);
    view->Zoom(0.3);
    EXPECT_EQ(events.Count("Scrolled"), 3);
    events.names.clear();
    view->Zoom(1);
    EXPECT_EQ(events.Count("Scrolled"), 3);
    EXPECT_EQ(view->GetViewStart(), 0);
    EXPECT_EQ(view->GetViewCount(), 1000);
}

// Without frames there is nothing to scale by, so each conversion has a fixed answer: frame 0 for
// a pixel, -1 for a frame without a pixel. Zoom does not report an event either.
TEST_F(View, ZoomAndCoordinatesOnAnEmptyWaveNeverDivide) {
    view->Zoom(0.5);
    EXPECT_TRUE(events.names.empty());
    EXPECT_EQ(view->PixelToSample(30), 0);
    EXPECT_EQ(view->SampleToPixel(30), -1);
    EXPECT_EQ(view->GetZoom1000(), 0);
    EXPECT_EQ(view->GetScroll1000(), 0);
}

// At 10 frames a pixel the drag from 32 to 22 is worth 100 frames. In the border it pulls the view
// from 3200 to 3300; elsewhere it selects frames 3420 to 3520, with the smaller one reported as
// the start although the drag ran to the left.
TEST_F(View, ALeftPressInTheTouchBorderScrollsInsteadOfSelecting) {
    struct Case {
        float border;
        int32_t y;
        bool scrolls;
    };
    // Row 16 is half way down: a border of 1 takes it in, 0.25 reaches row 3 but not row 16, and 0
    // leaves out even row 1.
    const Case cases[] = {{0.0f, 1, false}, {0.0f, 16, false}, {1.0f, 16, true}, {0.25f, 3, true}, {0.25f, 16, false}};
    for (const Case& c : cases) {
        LoadRamp(6400);
        view->SetViewSamples(3200, 640, true);
        view->SetTouchBorder(c.border);
        clock.Advance(1000);  // no double click with the press before
        Press({32, c.y});
        MoveTo({22, c.y});
        Release({22, c.y});
        if (c.scrolls) {
            EXPECT_EQ(view->GetViewStart(), 3300) << c.border << " at " << c.y;
            EXPECT_EQ(view->GetSelectionEnd() - view->GetSelectionStart(), 0) << c.border;
        } else {
            EXPECT_EQ(view->GetViewStart(), 3200) << c.border << " at " << c.y;
            EXPECT_EQ(view->GetSelectionStart(), 3200 + 220) << c.border;
            EXPECT_EQ(view->GetSelectionEnd(), 3200 + 320) << c.border;
        }
    }
}

// At 10 frames a pixel the drag selects 100 to 400. Pixel 15 is frame 150, 50 from the one end and
// 250 from the other, so the start moves. Ctrl is held from before the press until after the
// release.
TEST_F(View, ADragSelectsAndCtrlClickMovesTheNearerEnd) {
    LoadRamp(640);
    Press({10, 16});
    MoveTo({40, 16});
    Release({40, 16});
    EXPECT_EQ(view->GetSelectionStart(), 100);
    EXPECT_EQ(view->GetSelectionEnd(), 400);
    EXPECT_GE(events.Count("SelectionChanged"), 2);
    EXPECT_GE(events.Count("Scrolled"), 1) << "a release reports Scrolled";
    backend->KeyPress(vk::kControl);
    Press({15, 16});
    Release({15, 16});
    backend->KeyRelease(vk::kControl);
    EXPECT_EQ(view->GetSelectionStart(), 150);
    EXPECT_EQ(view->GetSelectionEnd(), 400);
}

TEST_F(View, ShortcutsFollowTheModifierWord) {
    struct Case {
        const char* name;
        std::vector<int32_t> held;
        int32_t key;
        std::int64_t length;  // after the key, from 640 frames with [100, 200) selected
        bool clipboard;
    };
    // A modifier too many, Caps Lock included, keeps a shortcut from running, as the last two
    // cases show.
    const Case cases[] = {
        {"Ctrl+X cuts and copies", {vk::kControl}, 'X', 540, true},
        {"Ctrl+C copies", {vk::kControl}, 'C', 640, true},
        {"Delete cuts without copying", {}, vk::kDelete, 540, false},
        {"Shift+Delete cuts", {vk::kShift}, vk::kDelete, 540, false},
        {"Ctrl+Shift+X does nothing", {vk::kControl, vk::kShift}, 'X', 640, false},
        {"Ctrl+C with Caps Lock on does nothing", {vk::kCapital, vk::kControl}, 'C', 640, false},
    };
    for (const Case& c : cases) {
        LoadRamp(640);
        // Emptied for each case, so what is found there at the end was put there by this key.
        view->Document().ClearClipboard();
        // The arguments are start and length, so a cut takes 100 frames and leaves 540.
        view->SetSelection(100, 100);
        for (int32_t k : c.held) {
            backend->KeyPress(k);
            // Caps Lock toggles on its press; it is released at once.
            if (k == vk::kCapital) backend->KeyRelease(k);
        }
        Key(c.key);
        for (int32_t k : c.held)
            if (k != vk::kCapital)
                backend->KeyRelease(k);
            else
                Key(k);  // off again
        layer->Pump();
        EXPECT_EQ(view->GetLengthSamples(), c.length) << c.name;
        EXPECT_EQ(!view->Document().Clipboard().IsEmpty(), c.clipboard) << c.name;
    }
}

TEST_F(View, WhilePlayingMouseAndShortcutsAreIgnoredUntilStop) {
    LoadRamp(640);
    view->SetSelection(100, 100);
    ASSERT_TRUE(view->Play(false));
    EXPECT_TRUE(view->WantsTicks());
    // Were it not ignored, this press would move the selection to frame 400, and the Delete after
    // it would shorten the wave to 540.
    Press({40, 16});
    Release({40, 16});
    EXPECT_EQ(view->GetSelectionStart(), 100);
    Key(vk::kDelete);
    EXPECT_EQ(view->GetLengthSamples(), 640);
    EXPECT_TRUE(view->Cut()) << "commands still run while playing";
    view->Stop();
    EXPECT_FALSE(view->WantsTicks());
    // Keeps the next press from joining the earlier one at the same place in a double click, which
    // would select all and put the start at 0.
    clock.Advance(1000);
    Press({40, 16});
    Release({40, 16});
    EXPECT_EQ(view->GetSelectionStart(), 338) << "40 / 64 of the 540 frames left, rounded";
}

TEST_F(View, StreamToNowhereAdvancesInBlocksOf2048) {
    LoadRamp(10000);
    ASSERT_TRUE(view->Play(false));
    waveeditor::CPlayVoice* voice = view->Mixer().GetVoice(view->PlayList().front());
    ASSERT_NE(voice, nullptr);
    // 4096 is two whole blocks; the 5 asked for next shows that a rest shorter than a block moves
    // the position by just that much. The streamed samples are frame numbers and confirm it.
    view->StreamToNowhere(4096);
    EXPECT_EQ(voice->ReadPosition(), 4096);
    view->StreamToNowhere(5);
    EXPECT_EQ(voice->ReadPosition(), 4101);
    std::vector<std::int16_t> buffer(8, 7);
    view->Stream(buffer);
    EXPECT_EQ(buffer, (std::vector<std::int16_t>{4101, 4101, 4102, 4102, 4103, 4103, 4104, 4104}))
        << "a mono wave plays on both channels";
}

TEST_F(View, PlayOnACursorPlaysToTheEndOfTheWave) {
    LoadRamp(100);
    // A length of 0 makes the selection a cursor. The 40 values are 20 stereo frames, of which the
    // wave still has ten, 90 to 99. The others must be written as 0, since the buffer starts
    // filled with 7.
    view->SetSelection(90, 0);
    ASSERT_TRUE(view->Play(false));
    std::vector<std::int16_t> buffer(40, 7);
    view->Stream(buffer);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(buffer[size_t(i) * 2], i < 10 ? 90 + i : 0) << i;
}

TEST_F(View, UndoRestoresTheWaveAndItsViewRange) {
    LoadRamp(1000);
    view->SetViewSamples(200, 300, true);
    view->SetSelection(250, 50);
    ASSERT_TRUE(view->Cut());
    EXPECT_EQ(view->GetLengthSamples(), 950);
    // Moves the view after the cut, so the undo has to bring back the range from before it, 200
    // and 300, and cannot pass by leaving the view alone.
    view->SetViewSamples(0, 950, true);
    events.names.clear();
    ASSERT_TRUE(view->Undo());
    EXPECT_EQ(view->GetLengthSamples(), 1000);
    EXPECT_EQ(view->GetViewStart(), 200);
    EXPECT_EQ(view->GetViewCount(), 300);
    EXPECT_EQ(events.Count("DataChanged"), 1);
    EXPECT_GE(events.Count("Scrolled"), 1);
    EXPECT_TRUE(view->DataChangedSinceLastPlayback());
}

TEST_F(View, EditsWhilePlayingKeepTheVoiceAndCloseRemovesIt) {
    LoadRamp(1000);
    view->SetSelection(0, 0);
    ASSERT_TRUE(view->Play(false));
    view->StreamToNowhere(100);
    // The cut takes frames 500 to 599, ahead of the voice at 100, so the next frame to play is
    // unchanged. A voice started afresh by the edit would give 0 instead.
    view->SetSelection(500, 100);
    ASSERT_TRUE(view->Cut());
    ASSERT_EQ(view->PlayList().size(), 1u);
    std::vector<std::int16_t> buffer(4);
    view->Stream(buffer);
    EXPECT_EQ(buffer[0], 100) << "the voice plays on from where it was";
    view->Close(false, false, true);
    EXPECT_EQ(view->Mixer().VoiceCount(), 0);
    EXPECT_FALSE(view->IsPlaying());
}

TEST_F(View, SelectingOnPastTheRightEdgeScrolls) {
    LoadRamp(6400);
    view->SetViewSamples(0, 640, true);
    Press({30, 16});
    MoveTo({80, 16});
    EXPECT_TRUE(view->WantsTicks());
    // The move past the edge just asks for ticks; the scrolling is done here, one step a tick.
    view->Tick();
    // (80 - 63) / -2 = -8 pixels: the view moves right by 8 x 10 frames.
    EXPECT_EQ(view->GetViewStart(), 80);
    // After the step, column 63 shows frame 80 + 630 = 710, and the end of the selection must have
    // followed to it.
    EXPECT_EQ(view->GetSelectionEnd(), view->PixelToSample(63));
    Release({80, 16});
    EXPECT_FALSE(view->WantsTicks());
}

TEST_F(View, ARightDragZoomsAroundThePress) {
    LoadRamp(6400);
    // The right button is off by default, so the drag needs this first.
    view->SetUseMouseRight(true);
    view->SetViewSamples(0, 6400, true);
    Press({32, 16}, window::kButtonRight);
    MoveTo({16, 16});
    // e^(10 x -16 / 64) x 6400 frames, the frame under the press kept there.
    const auto f = std::int64_t(std::exp(-2.5) * 6400);
    // e^-2.5 x 6400 = 525.3, cut to 525 frames, so dragging left zooms in. The press at column 32
    // was on frame 3200, and 3200 - 32 x 525 / 64 = 2937.5 gives 2937 as the start.
    EXPECT_EQ(view->GetViewCount(), f);
    EXPECT_EQ(view->GetViewStart(), std::int64_t(3200.0 - 32.0 * double(f) / 64));
    Release({16, 16}, window::kButtonRight);
}

TEST_F(View, DoubleClickSelectsAll) {
    LoadRamp(640);
    // The clock stands still between the two presses, which makes them a double click. One Pump at
    // the end delivers the whole sequence.
    backend->MouseDown(Screen({20, 16}), window::kButtonLeft);
    backend->MouseUp(Screen({20, 16}), window::kButtonLeft);
    backend->MouseDown(Screen({20, 16}), window::kButtonLeft);
    backend->MouseUp(Screen({20, 16}), window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(view->GetSelectionStart(), 0);
    EXPECT_EQ(view->GetSelectionEnd(), 640);
}

}  // namespace
}  // namespace kv::waveview::test

namespace kv::waveview::test {
namespace {

// Closing while holding the picture leaves the view range of the wave that
// went; the next redraw brings it inside the empty wave instead of a
// negative count.
TEST_F(View, ARedrawAfterClosingWithThePictureHeldEmptiesTheView) {
    LoadRamp(1000);
    view->SetViewSamples(600, 300, true);
    view->Close(true, true, false);
    EXPECT_EQ(view->GetViewStart(), 600) << "held until the next redraw";
    // The wave now has no frames, so the range of 300 from 600 is cut to nothing at 0. The view
    // then answers like one without a wave, with -1 for the pixel of a frame.
    view->ReDraw();
    EXPECT_EQ(view->GetViewStart(), 0);
    EXPECT_EQ(view->GetViewCount(), 0);
    EXPECT_EQ(view->SampleToPixel(10), -1);
}

}  // namespace
}  // namespace kv::waveview::test
