// Three tracks of four clips drawn on llvmpipe through the offscreen context
// and read back against a golden picture: a selected clip, a hovered one,
// and a drum clip dragged over an audio track that refuses it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/CrossesGrid.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackArea.h"
#include "modules/trackview/arrange/TrackDecor.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/arrange/Transitions.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureFont.h"
#include "modules/trackview/framework/TextureSet.h"
#include "modules/trackview/tests/GlyphFile.h"
#include "modules/trackview/tests/GoldenPicture.h"
#include "platform/window/Clock.h"
#include "platform/window/OffscreenGlContext.h"

namespace kv::trackview {
namespace {

constexpr int kW = 192, kH = 72;
constexpr float kBeats = 32, kRows = 8;

// A 2 x 2 texture of one grey level.
uint32_t Plain(uint8_t level) {
    std::vector<uint8_t> px(12, level);
    return UploadMipmapped(px.data(), 2, 2, 3, GL_RGB);
}

// A fresh frame showing the view: beats across, tracks down.
void BeginFrame(const CRectF& view) {
    GLResetCapCache();
    GLResetState();
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(view.x0, view.x1, view.y1, view.y0, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0.05f, 0.05f, 0.1f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The tracks leave the stack (the test owns them, as the document would) and
// the module-wide state goes back.
void EndFrame(CTrackStack& stack, std::vector<std::unique_ptr<CTrack>>& tracks) {
    for (auto& t : tracks) {
        t->RemoveAllChildren();
        stack.RemoveTrack(CArrangeObj::EntryOf(t.get()));
    }
    ClipColourList().clear();
    GLResetCapCache();
    SetFrameworkClock(nullptr);
}

TEST(ArrangeDraw, TracksAndClipsMatchTheGolden) {
    kv::window::OffscreenGlContext gl(kW, kH);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    kv::window::ManualClock clock(5000);
    SetFrameworkClock(&clock);
    BeginFrame({0, 0, kBeats, kRows});

    CLookTextureSet textures;
    textures.textures[CLookTextureSet::kLeftCap] = Plain(255);
    textures.textures[CLookTextureSet::kRightCap] = Plain(160);
    textures.textures[CLookTextureSet::kBody] = Plain(230);
    CTextureSet glowSet;
    textures.textures[CLookTextureSet::kGlow] = uint32_t(glowSet.MakeWaveTexture(32, 32, 1, 1, {1, 1, 1}));
    textures.textures[CLookTextureSet::kMarkFrame] = Plain(200);
    CTextureFont font;
    ASSERT_TRUE(BlockFont(font));
    CGlyphQuadTable glyphs;
    ASSERT_TRUE(glyphs.Build(font, {0.25f, 0, 0}, {0, 0.6f, 0}));
    textures.clipFont = &glyphs;

    CSkinSettings look;
    ClipColourList() = {0xD04040, 0x40D040, 0x4060E0, 0xE0C040};
    CTrackStack stack(&look);
    stack.SetTextures(&textures);
    CScreenHost host;
    host.hostViewRect = {0, 0, kBeats, kRows};
    host.SetPixelSize(kW, kH);
    CTrackArea area(&look);
    area.viewRect = {0, 0, kBeats, kRows};
    area.SetHost(&host);
    area.SetStack(&stack);
    area.Tracker()->SetSink([](const DropLists&) {});

    std::vector<std::unique_ptr<CTrack>> tracks;
    std::vector<std::unique_ptr<CGeneratorClip>> clips;
    const TrackType types[] = {TrackType::Audio, TrackType::Drum, TrackType::Bass};
    const ClipType clipTypes[] = {ClipType::Audio, ClipType::Drum, ClipType::Bass};
    for (int t = 0; t < 3; ++t) {
        tracks.emplace_back(new CTrack(types[t]));
        stack.InsertTrack(tracks.back().get(), -1);
        for (int c = 0; c < 4; ++c) {
            clips.emplace_back(CreateClip(clipTypes[t]));
            CGeneratorClip* clip = clips.back().get();
            clip->SetColourIndex((t + c) % 4);
            clip->SetText(c % 2 ? "ab" : "");
            tracks.back()->InsertArrangeObj(clip, 1.0 + 8.0 * c, 4.0 + c % 2, 0.0);
        }
    }
    auto mid = [](CScreenObj* o) { return CPointF{(o->rect.x0 + o->rect.x1) / 2, (o->rect.y0 + o->rect.y1) / 2}; };
    area.UpdateVisible(area.viewRect);
    // Selected: the first audio clip.
    CPointF p = mid(clips[0].get());
    area.OnLeftDownAt(p.x, p.y, 0);
    area.OnLeftUpAt(p.x, p.y, 0);
    // Hovered: the third bass clip.
    p = mid(clips[10].get());
    area.OnMouseMoveAt(p.x, p.y, 0);
    ASSERT_TRUE(clips[10]->glowing);
    // Dragged: the second drum clip, held over the audio track.
    p = mid(clips[5].get());
    area.OnLeftDownAt(p.x, p.y, 0);
    area.OnMouseMoveAt(p.x + 3, p.y - look.trackHeight, 0);
    ASSERT_TRUE(area.dragging);
    ASSERT_FALSE(area.dragPending);

    area.UpdateVisible(area.viewRect);
    area.Draw();
    const auto px = gl.ReadRgba();
    EXPECT_TRUE(MatchesGoldenPixels(px, kW, kH, GoldenPixels::Rgba, std::string(KV_TEST_DATA) + "/three-tracks.png",
                                    kGlGoldenTolerance));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    area.OnLeftUpAt(p.x + 3, p.y - look.trackHeight, 0);
    area.group->ClearMembers();
    EndFrame(stack, tracks);
}

// A name given to a clip already placed (as the pool names its loops) is
// laid out at once, not left as "..." until the next resize; and over a lit
// (hovered) clip as light as the name itself the name is drawn dark.
TEST(ArrangeDraw, ANameGivenLaterIsLaidOutAtOnceAndStaysLegibleOnALitClip) {
    constexpr float kViewBeats = 8, kViewRows = 2;
    kv::window::OffscreenGlContext gl(kW, kH);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    kv::window::ManualClock clock(5000);
    SetFrameworkClock(&clock);
    BeginFrame({0, 0, kViewBeats, kViewRows});
    CLookTextureSet textures;
    for (uint32_t& t : textures.textures) t = Plain(255);
    CTextureFont font;
    ASSERT_TRUE(BlockFont(font));
    CGlyphQuadTable glyphs;
    ASSERT_TRUE(glyphs.Build(font, {0.1f, 0, 0}, {0, 0.4f, 0}));
    textures.clipFont = &glyphs;
    CSkinSettings look;
    ClipColourList() = {0xFFFFFF};
    CTrackStack stack(&look);
    stack.SetTextures(&textures);
    CScreenHost host;
    host.hostViewRect = {0, 0, kViewBeats, kViewRows};
    host.SetPixelSize(kW, kH);
    CTrackArea area(&look);
    area.viewRect = host.hostViewRect;
    area.SetHost(&host);
    area.SetStack(&stack);
    area.Tracker()->SetSink([](const DropLists&) {});
    std::vector<std::unique_ptr<CTrack>> tracks;
    tracks.emplace_back(new CTrack(TrackType::Audio));
    stack.InsertTrack(tracks.back().get(), -1);
    std::unique_ptr<CGeneratorClip> clip(CreateClip(ClipType::Audio));
    clip->SetColourIndex(0);
    tracks.back()->InsertArrangeObj(clip.get(), 0.5, 7.0, 0.0);
    EXPECT_EQ(clip->title.charCount, 3);  // "..."
    clip->SetText("abab");
    EXPECT_EQ(clip->title.charCount, 4);

    area.UpdateVisible(area.viewRect);
    const CPointF mid{(clip->rect.x0 + clip->rect.x1) / 2, (clip->rect.y0 + clip->rect.y1) / 2};
    area.OnMouseMoveAt(mid.x, mid.y, 0);
    ASSERT_TRUE(clip->glowing);
    area.UpdateVisible(area.viewRect);
    area.Draw();
    const auto px = gl.ReadRgba();
    // Dark pixels inside the lit body: the letters.
    const auto toPixelX = [&](float x) { return int(x / kViewBeats * float(kW)); };
    const auto toRow = [&](float y) { return kH - 1 - int(y / kViewRows * float(kH)); };
    int dark = 0;
    for (int y = toRow(clip->body.y1) + 1; y < toRow(clip->body.y0); ++y)
        for (int x = toPixelX(clip->body.x0) + 1; x < toPixelX(clip->body.x1); ++x) {
            const uint8_t* p = &px[size_t(y * kW + x) * 4];
            dark += p[0] < 100 && p[1] < 100 && p[2] < 100;
        }
    EXPECT_GT(dark, 8);
    area.group->ClearMembers();
    EndFrame(stack, tracks);
}

// An 8 x 8 RGBA picture: a plus of white, everything else see-through (as
// a keyed cross picture loads).
uint32_t Plus() {
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (x != 3 && x != 4 && y != 3 && y != 4) continue;
            uint8_t* p = &px[size_t(y * 8 + x) * 4];
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    return UploadMipmapped(px.data(), 8, 8, 4, GL_RGBA);
}

// RGBA rows of one grey, the alpha rising to a peak in the middle row (the
// play-line wave) or across (the band).
uint32_t Ramp(bool across) {
    std::vector<uint8_t> px(16 * 16 * 4, 255);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int d = across ? std::abs(2 * x - 15) : std::abs(2 * y - 15);
            px[size_t(y * 16 + x) * 4 + 3] = uint8_t(255 - d * 17);
        }
    }
    return UploadMipmapped(px.data(), 16, 16, 4, GL_RGBA);
}

// The crosses grid, the number boxes and the captions (play-line waves at
// three levels) over three tracks, in a view scrolled four beats right.
TEST(ArrangeDraw, GridNumbersAndCaptionsMatchTheGolden) {
    kv::window::OffscreenGlContext gl(kW, kH);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    kv::window::ManualClock clock(5000);
    SetFrameworkClock(&clock);
    const CRectF view{4, -0.5f, 4 + kBeats, kRows - 0.5f};
    BeginFrame(view);

    // The fixture text: numbers shown, waves added, a band at 0.4.
    CSkinSettings look;
    ASSERT_TRUE(look.Load(std::string(KV_TEST_DATA) + "/ArrangerConstants_fixture.txt", true));
    look.crossesColourRgb = 0x80A0FF;
    CLookTextureSet textures;
    textures.textures[CLookTextureSet::kLeftCap] = Plain(255);
    textures.textures[CLookTextureSet::kRightCap] = Plain(160);
    textures.textures[CLookTextureSet::kBody] = Plain(230);
    textures.textures[CLookTextureSet::kMarkFrame] = Plain(200);
    CTextureSet glowSet;
    textures.textures[CLookTextureSet::kGlow] = uint32_t(glowSet.MakeWaveTexture(32, 32, 1, 1, {1, 1, 1}));
    for (uint32_t& cross : textures.crosses) cross = Plus();
    textures.waveTexture = Ramp(false);
    textures.bandTexture = Ramp(true);
    CTextureFont font;
    ASSERT_TRUE(BlockFont(font));
    CGlyphQuadTable glyphs;
    ASSERT_TRUE(glyphs.Build(font, {2, 0, 0}, {0, 1.4f, 0}));
    textures.trackFont = &glyphs;

    ClipColourList() = {0xD04040, 0x40D040, 0x4060E0};
    CTrackStack stack(&look);
    stack.SetTextures(&textures);
    CCrossesGrid grid(&stack);
    grid.Create(0, 0, look.lengthTicks, 0, nullptr, -1, false);
    stack.SetCrossesGrid(&grid);
    CPlayLayer layer(&look);
    stack.SetPlayLayer(&layer);
    layer.playPosition = 20;

    std::vector<std::unique_ptr<CTrack>> tracks;
    std::vector<std::unique_ptr<CGeneratorClip>> clips;
    float levels[3] = {0.0f, 1.0f / 12, 1.0f};
    const TrackType types[] = {TrackType::Audio, TrackType::Drum, TrackType::Bass};
    const ClipType clipTypes[] = {ClipType::Audio, ClipType::Drum, ClipType::Bass};
    for (int t = 0; t < 3; ++t) {
        tracks.emplace_back(new CTrack(types[t]));
        stack.InsertTrack(tracks.back().get(), -1);
        tracks.back()->SetParamByIndex(0, UniPointer(&levels[t]));
        for (int c = 0; c < 2; ++c) {
            clips.emplace_back(CreateClip(clipTypes[t]));
            clips.back()->SetColourIndex(t);
            tracks.back()->InsertArrangeObj(clips.back().get(), 6.0 + 12.0 * c, 8.0, 0.0);
        }
    }
    grid.UpdateVisible(view);
    grid.Draw();
    stack.SetViewRect(view);
    stack.Draw();
    layer.UpdateVisible(view);
    layer.Draw();
    const auto px = gl.ReadRgba();
    EXPECT_TRUE(MatchesGoldenPixels(px, kW, kH, GoldenPixels::Rgba,
                                    std::string(KV_TEST_DATA) + "/grid-numbers-captions.png", kGlGoldenTolerance));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    stack.SetCrossesGrid(nullptr);
    stack.SetPlayLayer(nullptr);
    EndFrame(stack, tracks);
}

// The transforms on the model-view matrix: where the centre of a unit
// rectangle ends up.
TEST(ArrangeDraw, TransitionTransforms) {
    kv::window::OffscreenGlContext gl(8, 8);
    ASSERT_TRUE(gl.Ok()) << gl.Error();
    auto apply = [](int index, int transform, float amount, float x) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        CTransition::Apply(index, transform, amount, x, {0, 0, 2, 2}, {0, 0, 2, 2});
        GLfloat m[16];
        glGetFloatv(GL_MODELVIEW_MATRIX, m);
        return std::vector<float>(m, m + 16);
    };
    CTransition::amplitude = 0;
    // Type 5 sends even and odd rows to opposite sides.
    EXPECT_GT(apply(1, 5, 1, 0)[12], 0.0f);
    EXPECT_LT(apply(2, 5, 1, 0)[12], 0.0f);
    // At the end every transform is the identity.
    const std::vector<float> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int type : {0, 3, 4, 5, 10, 12, 14}) {
        const auto m = apply(0, type, 1, 1);
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[size_t(i)], identity[size_t(i)], 1e-5) << type;
    }
    // Type 13 at progress 0: invisible.
    EXPECT_EQ(apply(0, 13, 1, 0)[0], 0.0f);
    // An axis outside 1 .. 3 leaves the matrix alone.
    glLoadIdentity();
    EXPECT_EQ(CTransition::RotateAxis(4, 1, 0, {0, 0, 2, 2}), 1);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], identity[size_t(i)]);
}

}  // namespace
}  // namespace kv::trackview
