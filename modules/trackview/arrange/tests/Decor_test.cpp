// What the stack keeps in step with its tracks besides the clips: the
// camera's scroll range and grid, the crosses grid's rows, the captions in
// the playing layer, the number boxes, the archive view's missing grips, and
// the window's cursors and display mode.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "modules/trackview/arrange/Backdrop.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/CrossesGrid.h"
#include "modules/trackview/arrange/Cursors.h"
#include "modules/trackview/arrange/EdgeHandle.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackDecor.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/arrange/tests/EntryOf.h"

namespace kv::trackview {
namespace {

struct Camera : IStackCamera {
    struct Bounds {
        float low, high;
    };
    std::optional<Bounds> axis[2];
    std::optional<CVec3> step, origin;
    std::vector<std::pair<int, float>> fractions;
    int fills = 0;
    void SetAxisBounds(int a, float low, float high) override { axis[a] = Bounds{low, high}; }
    void SetGridStep(float x, float y, float z) override { step = CVec3{x, y, z}; }
    void SetGridOrigin(float x, float y, float z) override { origin = CVec3{x, y, z}; }
    void SetScrollFraction(int a, float f) override { fractions.push_back({a, f}); }
    void FillRecentPositions() override { ++fills; }
};

// A stack of n audio tracks the fixture owns (the document's part).
struct Stack {
    explicit Stack(int n) {
        for (int i = 0; i < n; ++i) Add();
    }
    ~Stack() {
        for (auto& t : tracks) {
            t->RemoveAllChildren();
            stack.RemoveTrack(E(t.get()));
        }
    }
    CTrack* Add(int index = -1) {
        tracks.emplace_back(new CTrack(TrackType::Audio));
        stack.InsertTrack(tracks.back().get(), index);
        return tracks.back().get();
    }
    CSkinSettings look;
    CTrackStack stack{&look};
    std::vector<std::unique_ptr<CTrack>> tracks;
};

TEST(StackCamera, ScrollRangeKeepsTheViewInsideTheArea) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int tracks;
        CRectF view;
        bool x, y, grid;
    };
    const Case cases[] = {
        {3, {0, 0, 16, 4}, true, true, true},    // smaller than the area both ways
        {3, {0, 0, 16, 40}, true, false, true},  // taller than the tracks: y left alone
        {0, {0, 0, 16, 4}, true, false, false},  // no tracks: no grid
        {2, {0, 0, inf, 4}, false, true, true},  // an endless view never scrolls across
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tracks);
        Stack s(c.tracks);
        Camera camera;
        s.stack.SetCamera(&camera);
        s.stack.SetViewRect(c.view);
        const CRectF area = s.stack.ScrollArea();
        const float w = c.view.x1 - c.view.x0, h = c.view.y1 - c.view.y0;
        ASSERT_EQ(camera.axis[0].has_value(), c.x);
        ASSERT_EQ(camera.axis[1].has_value(), c.y);
        if (c.x) {
            EXPECT_FLOAT_EQ(camera.axis[0]->low, area.x0 + w / 2);
            EXPECT_FLOAT_EQ(camera.axis[0]->high, area.x1 - w / 2);
        }
        if (c.y) {
            EXPECT_FLOAT_EQ(camera.axis[1]->low, area.y0 + h / 2);
            EXPECT_FLOAT_EQ(camera.axis[1]->high, area.y1 - h / 2);
        }
        ASSERT_EQ(camera.step.has_value(), c.grid);
        if (c.grid) {
            EXPECT_EQ(*camera.step, (CVec3{4.0f, s.look.trackHeight, -1.0f}));
            EXPECT_FLOAT_EQ(camera.origin->y, area.y0 + h / 2);
        }
        EXPECT_TRUE(camera.fractions.empty());
    }
}

TEST(StackCamera, EmptyingPutsTheCameraBackOnce) {
    Stack s(2);
    Camera camera;
    s.stack.SetCamera(&camera);
    for (auto& t : s.tracks) t->RemoveAllChildren();
    s.stack.EmptyAll();
    EXPECT_TRUE(s.stack.CameraResetPending());
    s.stack.SetViewRect({0, 0, 16, 4});
    EXPECT_EQ(camera.fractions, (std::vector<std::pair<int, float>>{{0, 0.0f}, {1, 0.0f}}));
    EXPECT_EQ(camera.fills, 1);
    s.stack.SetViewRect({0, 0, 16, 4});
    EXPECT_EQ(camera.fills, 1);
    EXPECT_FALSE(s.stack.CameraResetPending());
}

TEST(CrossesGrid, OneRowPerTrackBorder) {
    Stack s(0);
    CCrossesGrid grid(&s.stack);
    grid.Create(0, 0, s.look.lengthTicks, 0, nullptr, -1, false);
    s.stack.SetCrossesGrid(&grid);
    const float h = s.look.trackHeight, half = s.look.crossesSize / 2;
    // Strips: top at 0, middles between tracks, the bottom under the last.
    auto expectIn = [&](const CCrossesGrid& g, int rows, const std::vector<int>& styles) {
        EXPECT_EQ(g.RowCount(), rows);
        ASSERT_EQ(g.children.size(), styles.size());
        for (size_t i = 0; i < styles.size(); ++i) {
            const CCrossStrip* row = g.Row(int(i));
            EXPECT_EQ(row->Style(), styles[i]) << i;
            const float y = float(i == styles.size() - 1 ? rows : int(i)) * h;
            EXPECT_FLOAT_EQ(row->rect.y0, y - half) << i;
            EXPECT_FLOAT_EQ(row->rect.y1, y + half) << i;
        }
    };
    auto expect = [&](int rows, const std::vector<int>& styles) { expectIn(grid, rows, styles); };
    const int T = CCrossStrip::kTop, M = CCrossStrip::kMiddle, B = CCrossStrip::kBottom;
    expect(0, {T, B});
    s.Add();
    expect(1, {T, B});
    s.Add();
    s.Add();
    expect(3, {T, M, M, B});
    s.stack.RemoveTrack(E(s.tracks[1].get()));
    expect(2, {T, M, B});
    s.stack.EmptyAll();
    expect(0, {T, B});
    grid.RemoveRow();  // more removals than rows change nothing
    expect(0, {T, B});
    s.stack.InsertTrack(s.tracks[0].get(), -1);
    s.stack.InsertTrack(s.tracks[1].get(), -1);
    CCrossesGrid late(&s.stack);
    late.Create(0, 0, s.look.lengthTicks, 0, nullptr, -1, false);
    // A grid set on a stack that already has tracks (a look read again)
    // lays its rows along the track borders, as one told track by track.
    s.stack.InsertTrack(s.tracks[2].get(), -1);
    s.stack.SetCrossesGrid(&late);
    expectIn(late, 3, {T, M, M, B});
    s.stack.SetCrossesGrid(nullptr);
    // A grid that goes before its stack is no longer told of tracks.
    {
        CCrossesGrid brief(&s.stack);
        brief.Create(0, 0, s.look.lengthTicks, 0, nullptr, -1, false);
        s.stack.SetCrossesGrid(&brief);
    }
    EXPECT_EQ(s.stack.CrossesGrid(), nullptr);
    s.stack.RemoveTrack(E(s.tracks[1].get()));
}

TEST(CrossesGrid, MarksBrightnessAndShape) {
    struct Case {
        float x0, x1, step, end;
        std::vector<float> marks;
    };
    const Case cases[] = {
        {10, 22, 4, 1000, {8, 12, 16, 20}},  // from the bar at or before the view
        {0, 12, 4, 1000, {4, 8}},            // never on the left end at 0
        {0, 100, 4, 18, {4, 8, 12, 16}},     // never past the strip's end
        {5, 5, 4, 1000, {4}},                // an empty range still has the bar before it
        {0, 100, 0, 1000, {}},               // no step, no marks
        {std::nanf(""), 10, 4, 1000, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(CCrossStrip::MarkPositions(c.x0, c.x1, c.step, c.end), c.marks) << c.x0;

    CCrossStrip strip(CCrossStrip::kMiddle);
    strip.Create(0, 3, 100, 5, nullptr, -1, false);
    const CQuadRect m = strip.MarkRect();
    EXPECT_EQ((std::vector<float>{m.x0, m.y0, m.x1, m.y1}), (std::vector<float>{-1, 3, 1, 5}));

    Stack s(0);
    CCrossesGrid grid(&s.stack);
    EXPECT_FLOAT_EQ(grid.Brightness(), 1.0f);
    grid.SetRate(-0.25f);
    grid.StepBrightness(2);
    EXPECT_FLOAT_EQ(grid.Brightness(), 0.5f);
    grid.StepBrightness(10);
    EXPECT_FLOAT_EQ(grid.Brightness(), 0.35f);
    grid.SetRate(1);
    grid.StepBrightness(10);
    EXPECT_FLOAT_EQ(grid.Brightness(), 1.0f);
}

TEST(TrackDecor, NumberBoxAndWaveShape) {
    // A box at x 100 seen through 40..80 is drawn at 41.
    EXPECT_FLOAT_EQ(100 - CTrackNumberBox::ShiftFor(100, {40, 0, 80, 10}), 41.0f);
    CTrack track(TrackType::Drum);
    track.SetNumber(7);
    EXPECT_EQ(track.Label(), "D  07");

    struct Case {
        float level, top, bottom;
    };
    const Case cases[] = {
        {0, 0.95f, 0.95f},        {-1, 0.95f, 0.95f}, {std::nanf(""), 0.95f, 0.95f},
        {1.0f / 12, -1.0f, 2.0f}, {1.0f / 3, 0, 1},   {1, 0, 1},
    };
    for (const Case& c : cases) {
        const auto [top, bottom] = CPlayWave::WaveRows(c.level);
        EXPECT_NEAR(top, c.top, 1e-6) << c.level;
        EXPECT_NEAR(bottom, c.bottom, 1e-6) << c.level;
    }
}

TEST(TrackDecor, CaptionsLiveInThePlayingLayerOutsideTheArchive) {
    Stack s(1);
    CPlayLayer layer(&s.look);
    s.stack.SetPlayLayer(&layer);
    ASSERT_EQ(layer.children.size(), 1u);
    EXPECT_EQ(&s.tracks[0]->Caption(), layer.children[0]);
    EXPECT_EQ(s.tracks[0]->Caption().rect, s.tracks[0]->rect);
    // A track inserted above pushes the first one down; its caption follows.
    CTrack* top = s.Add(0);
    ASSERT_EQ(layer.children.size(), 2u);
    EXPECT_EQ(s.tracks[0]->Caption().rect, s.tracks[0]->rect);
    EXPECT_EQ(top->Caption().Owner(), top);
    s.stack.RemoveTrack(E(top));
    EXPECT_EQ(layer.children.size(), 1u);
    EXPECT_EQ(top->Caption().parent, nullptr);

    std::unique_ptr<CGeneratorClip> clip(CreateClip(ClipType::Audio));
    s.tracks[0]->InsertArrangeObj(clip.get(), 0, 4, 0);
    auto* audio = dynamic_cast<CAnimationClip*>(clip.get());
    ASSERT_NE(audio->LeftGrip(), nullptr);
    s.stack.SetArchiveMode(true);
    EXPECT_TRUE(layer.children.empty());
    EXPECT_EQ(audio->LeftGrip(), nullptr);
    EXPECT_EQ(audio->RightGrip(), nullptr);
    EXPECT_EQ(audio->children.size(), 0u);
    // A track that comes into the archive view brings no caption or grips.
    s.stack.RemoveTrack(E(s.tracks[0].get()));
    s.stack.SetArchiveMode(false);
    s.stack.SetArchiveMode(true);
    s.stack.InsertTrack(s.tracks[0].get(), -1);
    EXPECT_TRUE(layer.children.empty());
    EXPECT_EQ(audio->LeftGrip(), nullptr);
    s.stack.SetArchiveMode(false);
    EXPECT_EQ(layer.children.size(), 1u);
    ASSERT_NE(audio->LeftGrip(), nullptr);
    EXPECT_FLOAT_EQ(audio->LeftGrip()->rect.x0, clip->rect.x0);
    // A layer that goes first lets its captions go: the tracks leave and
    // are freed later without reaching it.
    {
        CTrack extra(TrackType::Bass);
        {
            CPlayLayer early(&s.look);
            s.stack.SetPlayLayer(&early);
            s.stack.InsertTrack(&extra, -1);
            EXPECT_EQ(extra.Caption().parent, &early);
        }
        EXPECT_EQ(extra.Caption().parent, nullptr);
        s.stack.SetPlayLayer(nullptr);
        s.stack.RemoveTrack(E(&extra));
    }
    s.stack.SetPlayLayer(&layer);
    // A freed track leaves the layer.
    s.tracks[0]->RemoveAllChildren();
    s.stack.RemoveTrack(E(s.tracks[0].get()));
    s.stack.InsertTrack(s.tracks[0].get(), -1);
    s.tracks.clear();
    EXPECT_TRUE(layer.children.empty());
}

// The wave background keeps one to five layers, and sinks away over eight
// seconds while shown (the song plays) and comes back as fast.
TEST(WaveBackground, LayersAndTheWayItSinksAndComesBack) {
    CWaveBackground background;
    const struct { int asked, kept; } layers[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {5, 5}, {9, 5}};
    for (const auto& c : layers) {
        background.SetLayerCount(c.asked);
        EXPECT_EQ(background.LayerCount(), c.kept) << c.asked;
    }
    EXPECT_EQ(background.Progress(), 0.0f);
    background.Step(1.0f);  // hidden at first: it stays up
    EXPECT_EQ(background.Progress(), 0.0f);
    background.Show(true);
    for (int i = 0; i < 40; ++i) background.Step(0.1f);
    EXPECT_NEAR(background.Progress(), 0.5f, 1e-4);
    for (int i = 0; i < 40; ++i) background.Step(0.1f);
    EXPECT_NEAR(background.Progress(), 1.0f, 1e-4);
    background.Step(5.0f);
    EXPECT_EQ(background.Progress(), 1.0f);
    background.Show(false);
    for (int i = 0; i < 80; ++i) background.Step(0.1f);
    EXPECT_NEAR(background.Progress(), 0.0f, 1e-4);
    background.Step(-1.0f);  // a clock that went back moves nothing
    EXPECT_NEAR(background.Progress(), 0.0f, 1e-4);
}

TEST(Cursors, IndicesKindsAndDisplayMode) {
    using kv::window::CursorKind;
    struct Case {
        int32_t index;
        std::optional<CursorKind> cursor;
    };
    const Case cases[] = {
        {0, CursorKind::Arrow},  {1, CursorKind::No},     {3, CursorKind::Wait},      {4, CursorKind::SizeAll},
        {5, CursorKind::SizeNS}, {6, CursorKind::SizeWE}, {9, CursorKind::Crosshair}, {10, CursorKind::IBeam},
        {13, CursorKind::Arrow}, {14, std::nullopt},      {-1, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(CursorForIndex(c.index), c.cursor) << c.index;
    EXPECT_EQ(CursorForKind(99), CursorKind::Arrow);
    EXPECT_EQ(CursorForKind(-3), CursorKind::Arrow);

    const CDisplayModeSwitch modes([] { return CDisplayModeSwitch::Size{1280, 1024}; });
    EXPECT_TRUE(modes.SetMode({1280, 1024}, 32, 0xFFFFFFFFu, false));
    EXPECT_TRUE(modes.SetMode({1280, 1024}, 16, 60, true));
    EXPECT_FALSE(modes.SetMode({800, 600}, 32, 0xFFFFFFFFu, false));
    EXPECT_FALSE(CDisplayModeSwitch(nullptr).SetMode({1280, 1024}, 32, 60, false));
    EXPECT_TRUE(modes.Restore());
}

}  // namespace
}  // namespace kv::trackview
