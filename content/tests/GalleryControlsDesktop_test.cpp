// The gallery skin's sliders, knobs and fields end to end: the skin library
// on a private X server through the SDL2 backend, on the gallery the content
// generator writes. XTest drags a slider and a knob, turns the wheel over a
// wheel slider and types into a field; the host hears what the elements
// report, and the screen shows the generator's pictures where the elements
// place them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "content/skin/Scene.h"
#include "kv/skin/database.h"
#include "platform/window/HeadlessBackend.h"
#include "skin/controls/ValueText.h"
#include "skin/controls/ZkScroller.h"
#include "skin/controls/ZkTurnButton.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/FileBytes.h"
#include "testing/ScratchSkinPlatform.h"

namespace kv::skin::test {
namespace {

namespace fs = std::filesystem;

// A 24-bit BMP as the generator writes it: 0xRRGGBB pixels, rows from the top.
struct Bmp {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t At(int32_t x, int32_t y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

std::optional<Bmp> ReadBmp(const fs::path& path) {
    const std::string d = kv::test::ReadFileText(path);
    const auto u32 = [&](size_t o) {
        return uint32_t(uint8_t(d[o])) | uint32_t(uint8_t(d[o + 1])) << 8 | uint32_t(uint8_t(d[o + 2])) << 16 |
               uint32_t(uint8_t(d[o + 3])) << 24;
    };
    if (d.size() < 54 || d.compare(0, 2, "BM") != 0 || (u32(28) & 0xFFFF) != 24) return std::nullopt;
    Bmp b;
    b.width = int32_t(u32(18));
    b.height = int32_t(u32(22));
    const size_t offset = u32(10), row = (size_t(b.width) * 3 + 3) & ~size_t(3);
    if (b.width <= 0 || b.height <= 0 || d.size() < offset + row * size_t(b.height)) return std::nullopt;
    for (int32_t y = 0; y < b.height; ++y)
        for (int32_t x = 0; x < b.width; ++x) {
            const size_t o = offset + row * size_t(b.height - 1 - y) + size_t(x) * 3;
            b.pixels.push_back(uint32_t(uint8_t(d[o + 2])) << 16 | uint32_t(uint8_t(d[o + 1])) << 8 |
                               uint32_t(uint8_t(d[o])));
        }
    return b;
}

// A picture of the gallery at the level the tests start on.
std::optional<Bmp> GalleryPicture(const std::string& file) {
    for (const auto& level : kv::skin::ResolutionLevels())
        if (level.width == 1280) {
            std::string folder = level.graphicsFolder;
            folder.pop_back();  // the trailing backslash
            return ReadBmp(fs::path(KV_GALLERY_DIR) / "pics" / folder / file);
        }
    return std::nullopt;
}

struct Host : ZkCommunicationObject {
    std::vector<std::string> log;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string&, int32_t,
                  const std::optional<std::string>& text) override {
        log.push_back(name + " " + value + (text ? " " + *text : std::string()));
    }
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = name;
        for (const ZkValue& v : values)
            if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
        log.push_back(s);
    }
    void KeyDownEvent(int32_t key, int32_t) override { log.push_back("KeyDown " + std::to_string(key)); }
    size_t Count(const std::string& line) const { return size_t(std::count(log.begin(), log.end(), line)); }
    size_t CountStarting(const std::string& head) const {
        return size_t(
            std::count_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; }));
    }
    // The last line starting with head, or "".
    std::string Last(const std::string& head) const {
        for (auto it = log.rbegin(); it != log.rend(); ++it)
            if (it->rfind(head, 0) == 0) return *it;
        return {};
    }
};

// The whole gallery starts on the headless layer and is taken down again:
// every element lets go of the others, whatever order they go in (a combo box
// whose list slider went first once reached into the freed slider). Its list
// fills from the list file it ships.
TEST(Gallery, StartsAndIsTakenDownWithEveryScene) {
    kv::test::TempFolder scratch("kv-gallery");
    kv::window::WindowLayer layer(std::make_unique<kv::window::HeadlessBackend>());
    kv::window::FontLibrary fonts;
    auto engine = std::make_unique<ZkAppMaster2>(kv::test::ScratchSkinPlatform(layer, scratch.Path(), &fonts));
    engine->SetFlags("NoSleep");
    ASSERT_EQ(engine->init("Kuvo_AM.ini", "Gallery", KV_GALLERY_DIR, "", true, "", false, 1280),
              ZkAppMaster2::kInitDone);
    for (const char* scene : {"GALLERY_SLIDERS", "GALLERY_KNOBS", "GALLERY_FIELDS", "GALLERY_LISTS", "GALLERY_MUSIC"}) {
        const int32_t index = engine->GetSceneIndex(scene);
        ASSERT_GT(index, 0) << scene;
        engine->LoadSources(index);
        engine->PaintScene(index);
        engine->SetScene(index, {});
    }
    EXPECT_NE(engine->GetElement("GALLERY_LISTS_SCROLLED_SLIDER"), nullptr);
    // The list fills from the text file the gallery ships.
    const int32_t list = engine->GetNameIndexCollection().Get("GALLERY_LISTS_LIST");
    engine->List_Fill_By_Textfile(list, (fs::path(KV_GALLERY_DIR) / kv::content::kGalleryListFile).string());
    std::vector<std::string> items;
    for (int32_t i = 0; i < engine->List_GetListCount(list); ++i) items.push_back(engine->List_GetElement(list, i));
    EXPECT_EQ(items, (std::vector<std::string>{"Kick", "Snare", "Hat, open", "", "Clap", "Ride", "Crash"}));
    engine.reset();
}

class GalleryDesktop : public DesktopEngineTest {
protected:
    // Starts the engine on the gallery and shows scene alone; false when it
    // did not show. origin_ is then the scene's top left corner on the screen.
    bool Show(const std::string& scene) {
        SkinPlatform p = Platform();
        p.fonts = &fonts_;
        if (Start(std::move(p), "NoSleep", "Gallery", KV_GALLERY_DIR, &host_) != ZkAppMaster2::kInitDone) return false;
        const int32_t index = engine_->GetSceneIndex(scene);
        if (index <= 0) return false;
        engine_->LoadSources(index);
        engine_->PaintScene(index);
        engine_->SetScene(index, {});
        if (!UntilShown(index)) return false;
        const kv::window::Rect r = layer_->ScreenRect(engine_->SceneWindows[index]->hwnd());
        originX_ = r.left;
        originY_ = r.top;
        return true;
    }
    template <class T>
    T* Element(const std::string& name) {
        return dynamic_cast<T*>(engine_->GetElement(name));
    }
    int32_t Index(const std::string& name) { return engine_->GetNameIndexCollection().Get(name); }
    // Screen pixels that differ from the part of picture from (sx, sy) on,
    // w x h (0: to the picture's edge), when it is placed at (left, top) of
    // the scene.
    int32_t Differing(int32_t left, int32_t top, const Bmp& picture, int32_t sx = 0, int32_t sy = 0, int32_t w = 0,
                      int32_t h = 0) {
        if (w == 0) w = picture.width - sx;
        if (h == 0) h = picture.height - sy;
        int32_t n = 0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                n += x_->GetPixel(originX_ + left + x, originY_ + top + y) != picture.At(sx + x, sy + y);
        return n;
    }
    ::testing::AssertionResult Shows(int32_t left, int32_t top, const Bmp& picture, int32_t sx = 0, int32_t sy = 0,
                                     int32_t w = 0, int32_t h = 0) {
        return UntilFor(
            "the picture shown at " + std::to_string(left) + "," + std::to_string(top),
            [&] { return Differing(left, top, picture, sx, sy, w, h) == 0; },
            [&] { return std::to_string(Differing(left, top, picture, sx, sy, w, h)) + " pixels differing"; });
    }
    // Presses at (x, y) of the scene, moves in steps to (toX, toY), each
    // step read by the host's loop before the next.
    void Drag(int32_t x, int32_t y, int32_t toX, int32_t toY) {
        // A pointer already there makes no event to wait for.
        if (const auto at = layer_->CursorPos(); at.x != originX_ + x || at.y != originY_ + y) {
            EXPECT_TRUE(TakeIn("the move to the grab", [&] { x_->MoveTo(originX_ + x, originY_ + y); }));
        }
        EXPECT_TRUE(TakeIn("the press", [&] { x_->Press(1); }));
        for (int i = 1; i <= 10; ++i) {
            const int32_t sx = originX_ + x + (toX - x) * i / 10, sy = originY_ + y + (toY - y) * i / 10;
            if (const auto at = layer_->CursorPos(); at.x == sx && at.y == sy) continue;
            EXPECT_TRUE(TakeIn("drag step " + std::to_string(i), [&] { x_->MoveTo(sx, sy); }));
        }
    }
    void Release() {
        EXPECT_TRUE(TakeIn("the release", [&] { x_->Release(1); }));
    }

    Host host_;
    int32_t originX_ = 0, originY_ = 0;
};

TEST_F(GalleryDesktop, ASliderDragsOverItsPicturesAndSwitchesItsMasterOnOnce) {
    ASSERT_TRUE(Show("GALLERY_SLIDERS"));
    const auto track = GalleryPicture("rail_p_300x24.bmp"), head = GalleryPicture("grip_p_12x24.bmp");
    const auto heldTrack = GalleryPicture("rail_a_300x24.bmp"), heldHead = GalleryPicture("grip_a_12x24.bmp");
    ASSERT_TRUE(track && head && heldTrack && heldHead);
    auto* slider = Element<ZkScroller>("GALLERY_SLIDERS_HEAD");
    auto* master = Element<ZkButton>("GALLERY_SLIDERS_MASTER");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(slider->HasMaster());
    // At 0 the 12-pixel head sits at the track's left end, over the track
    // picture at (16, 16).
    ASSERT_EQ(slider->Pointerposition, 6);
    ASSERT_TRUE(Shows(16 + 12, 16, *track, 12)) << Differing(16 + 12, 16, *track, 12);
    EXPECT_TRUE(Shows(16, 16, *head)) << Differing(16, 16, *head);

    // Grabbed at its centre and dragged 150 pixels: held, the head and track
    // show their active pictures where the head now is.
    Drag(16 + 6, 16 + 12, 16 + 6 + 150, 16 + 12);
    EXPECT_TRUE(UntilFor(
        "the head at 156", [&] { return slider->Pointerposition == 156; },
        [&] { return "the head at " + std::to_string(slider->Pointerposition); }));
    EXPECT_NEAR(slider->StartWert(), 150.0 / 288 * 1000, 1e-9);
    EXPECT_TRUE(Shows(16 + 150, 16, *heldHead)) << Differing(16 + 150, 16, *heldHead);
    // The held track left of the head and right of it.
    EXPECT_TRUE(Shows(16, 16, *heldTrack, 0, 0, 150)) << Differing(16, 16, *heldTrack, 0, 0, 150);
    EXPECT_TRUE(Shows(16 + 162, 16, *heldTrack, 162)) << Differing(16 + 162, 16, *heldTrack, 162);
    Release();
    EXPECT_TRUE(Shows(16 + 150, 16, *head)) << Differing(16 + 150, 16, *head);
    // Each step was reported with its value text, the last one the value's.
    EXPECT_GE(host_.CountStarting("GALLERY_SLIDERS_HEAD "), 10u) << ::testing::PrintToString(host_.log);
    EXPECT_EQ(host_.Last("GALLERY_SLIDERS_HEAD "), "GALLERY_SLIDERS_HEAD  " + FormatControlValue(slider->StartWert()));
    // The grab switched the master key on, once; a second grab leaves it on.
    EXPECT_EQ(host_.Count("GALLERY_SLIDERS_MASTER 1"), 1u) << ::testing::PrintToString(host_.log);
    EXPECT_EQ(master->BStatus, 2);
    Drag(16 + 156, 16 + 12, 16 + 100, 16 + 12);
    Release();
    EXPECT_EQ(host_.Count("GALLERY_SLIDERS_MASTER 1"), 1u);
    EXPECT_EQ(master->BStatus, 2);
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "sliders.ppm").string()));
}

TEST_F(GalleryDesktop, AfterAClickOnAWheelSliderWheelTurnsGoToTheHostUntilTheNextClick) {
    ASSERT_TRUE(Show("GALLERY_SLIDERS"));
    auto* wheel = Element<ZkScroller>("GALLERY_SLIDERS_WHEEL");
    ASSERT_NE(wheel, nullptr);
    const int32_t index = Index("GALLERY_SLIDERS_WHEEL");
    const std::string turn = "MouseWheelEvent " + std::to_string(index) + " ";
    // Turns before the click reach nobody.
    ASSERT_TRUE(TakeIn("a wheel turn", [&] { x_->Click(originX_ + 600, originY_ + 150, 5); }));
    EXPECT_EQ(host_.CountStarting(turn), 0u);

    x_->Click(originX_ + 400 + 6, originY_ + 16 + 12);
    ASSERT_TRUE(UntilFor(
        "the host to hear the wheel slider", [&] { return host_.CountStarting("GALLERY_SLIDERS_WHEEL ") > 0; },
        [&] { return ::testing::PrintToString(host_.log); }));
    const double value = wheel->StartWert();
    x_->Click(originX_ + 600, originY_ + 150, 5);
    x_->Click(originX_ + 600, originY_ + 150, 4);
    ASSERT_TRUE(UntilFor(
        "two wheel turns heard", [&] { return host_.CountStarting(turn) == 2; },
        [&] { return ::testing::PrintToString(host_.log); }));
    EXPECT_EQ(wheel->StartWert(), value);  // the wheel never moves the slider itself

    // A click elsewhere ends it.
    ASSERT_TRUE(TakeIn("the click elsewhere", [&] { x_->Click(originX_ + 780, originY_ + 170); }));
    ASSERT_TRUE(TakeIn("a wheel turn", [&] { x_->Click(originX_ + 600, originY_ + 150, 5); }));
    EXPECT_EQ(host_.CountStarting(turn), 2u) << ::testing::PrintToString(host_.log);
}

TEST_F(GalleryDesktop, AKnobTurnsWithThePointerAndShowsTheRowOfItsValue) {
    ASSERT_TRUE(Show("GALLERY_KNOBS"));
    const auto strip = GalleryPicture("dial_p_64x1984_31_45_270.bmp");
    ASSERT_TRUE(strip);
    auto* knob = Element<ZkTurnButton>("GALLERY_KNOBS_CW");
    ASSERT_NE(knob, nullptr);
    // The row of a value: (per mille * 30) \ 1000, at rnd(row * 1984 / 31).
    const auto row = [](int32_t promille) { return int32_t(std::nearbyint((promille * 30 / 1000) * 1984.0 / 31)); };
    ASSERT_TRUE(Shows(16, 16, *strip, 0, 0, 0, 64)) << Differing(16, 16, *strip, 0, 0, 0, 64);

    // From the knob's lower part up over the top to its right: the knob
    // sweeps clockwise from lower left, so straight up is half way and
    // straight right is five sixths of its range.
    const int32_t cx = 16 + 32, cy = 16 + 32;
    Drag(cx - 10, cy + 10, cx, cy - 25);
    EXPECT_TRUE(UntilFor(
        "the knob at 500 per mille", [&] { return knob->GetScrollerByPromille() == 500; },
        [&] { return "the knob at " + std::to_string(knob->GetScrollerByPromille()); }));
    EXPECT_TRUE(Shows(16, 16, *strip, 0, row(500), 0, 64)) << Differing(16, 16, *strip, 0, row(500), 0, 64);
    Release();
    Drag(cx, cy - 25, cx + 25, cy);
    Release();
    EXPECT_TRUE(UntilFor(
        "the knob at 833 per mille", [&] { return knob->GetScrollerByPromille() == 833; },
        [&] { return "the knob at " + std::to_string(knob->GetScrollerByPromille()); }));
    EXPECT_TRUE(Shows(16, 16, *strip, 0, row(833), 0, 64)) << Differing(16, 16, *strip, 0, row(833), 0, 64);
    EXPECT_EQ(host_.Last("GALLERY_KNOBS_CW "), "GALLERY_KNOBS_CW  " + FormatControlValue(knob->StartWert()))
        << ::testing::PrintToString(host_.log);
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "knobs.ppm").string()));
}

TEST_F(GalleryDesktop, TheUserTypesIntoAFieldAndEnterEndsIt) {
    ASSERT_TRUE(Show("GALLERY_FIELDS"));
    const int32_t field = Index("GALLERY_FIELDS_LINE");
    ASSERT_GT(field, 0);
    // The hidden field shows its Invisible picture: the rows of the scene's
    // background under it (16 rows down a 96-row panel).
    const auto hidden = GalleryPicture("panel_i_300x24_at16of96.bmp");
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(Shows(664, 16, *hidden)) << Differing(664, 16, *hidden);

    x_->Click(originX_ + 16 + 150, originY_ + 16 + 12);
    ASSERT_TRUE(
        UntilFor("a window taking text input", [&] { return layer_->TextInputWindow() != kv::window::kNoWindow; }));
    x_->KeyDown("Shift_L");
    x_->GetKey("h");
    x_->KeyUp("Shift_L");
    for (const char* k : {"a", "l", "l", "o"}) x_->GetKey(k);
    ASSERT_TRUE(UntilFor(
        "the field to hold \"Hallo\"", [&] { return engine_->TextEdit_GetText(field) == "Hallo"; },
        [&] { return "\"" + engine_->TextEdit_GetText(field) + "\""; }));
    EXPECT_EQ(host_.Count("GALLERY_FIELDS_LINE textChanged"), 5u) << ::testing::PrintToString(host_.log);
    x_->GetKey("Return");
    ASSERT_TRUE(UntilFor(
        "the field's focus lost", [&] { return host_.Count("LostFocus " + std::to_string(field)) == 1; },
        [&] { return ::testing::PrintToString(host_.log); }));
    EXPECT_EQ(host_.Count("KeyDown 13"), 1u);
    // Typed letters never reached the program's keys.
    EXPECT_EQ(host_.CountStarting("KeyDown 72"), 0u);
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "fields.ppm").string()));
}

TEST_F(GalleryDesktop, AComboBoxOpensItsListWithTheListSliderBesideItAndChoosesByKeys) {
    ASSERT_TRUE(Show("GALLERY_LISTS"));
    // The hidden list shows its Invisible picture: the background's rows
    // under it (8 rows down a 192-row panel).
    const auto hidden = GalleryPicture("panel_i_200x80_at8of192.bmp"), track = GalleryPicture("rail_p_14x100.bmp");
    ASSERT_TRUE(hidden && track);
    EXPECT_TRUE(Shows(448, 8, *hidden)) << Differing(448, 8, *hidden);

    const int32_t combo = Index("GALLERY_LISTS_SCROLLED");
    auto* slider = Element<ZkScroller>("GALLERY_LISTS_SCROLLED_SLIDER");
    ASSERT_GT(combo, 0);
    ASSERT_NE(slider, nullptr);
    for (const char* c : {"red", "green", "blue", "yellow", "black", "white", "grey", "pink"})
        engine_->ComboBox2_AddElement(combo, c);
    EXPECT_FALSE(slider->PopupShown());
    // The start button, the square at the box's right end, opens the list
    // below the box and the slider beside it: nothing chosen yet, its head at
    // the bottom (the lowest value), the track above it.
    x_->Click(originX_ + 830 + 150 - 12, originY_ + 8 + 12);
    ASSERT_TRUE(UntilFor("the list slider shown", [&] { return slider->PopupShown(); }));
    EXPECT_TRUE(Shows(980, 32, *track, 0, 0, 0, 80)) << Differing(980, 32, *track, 0, 0, 0, 80);
    x_->GetKey("Down");
    x_->GetKey("Down");
    x_->GetKey("Return");
    // Enter (key 13) chose list index 1.
    const std::string chose = "COMBOBOXEVENT " + std::to_string(combo) + " 13 0 1";
    ASSERT_TRUE(UntilFor(
        "\"" + chose + "\" heard", [&] { return host_.Count(chose) == 1; },
        [&] { return ::testing::PrintToString(host_.log); }));
    EXPECT_EQ(engine_->ComboBox2_GetItemText(combo, 0), "green");
    EXPECT_TRUE(UntilFor("the list slider gone", [&] { return !slider->PopupShown(); }));
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "lists.ppm").string()));
}

// The resize grip in GALLERY_FRAMES's corner dragged by (+200, +150): while
// held, a frame of four bars follows the pointer from the background's
// rectangle; on release the scene windows and every button scale by the
// frame's size over the background's, and the background takes the frame.
TEST_F(GalleryDesktop, TheResizeGripDraggedScalesTheScenesAndTheirButtons) {
    ASSERT_TRUE(Show("GALLERY_FRAMES"));
    const int32_t scene = engine_->GetSceneIndex("GALLERY_FRAMES");
    auto* grip = Element<ZkButton>("GALLERY_FRAMES_GRIP");
    ASSERT_NE(grip, nullptr);
    const kv::window::WindowId background = engine_->Background().hWnd();
    const kv::window::Rect start = layer_->GetRect(background);
    ASSERT_FALSE(start.empty());
    const int32_t sceneWidth = engine_->SceneWindows[scene]->width();
    const int32_t gripLeft = grip->BLeft, gripTop = grip->BTop;

    // The frame follows the cursor, not events: the scene under the press
    // steps aside with the background. Each step waits for the bars.
    const int32_t x0 = originX_ + gripLeft + 12, y0 = originY_ + gripTop + 12;
    ASSERT_TRUE(TakeIn("the move to the grip", [&] { x_->MoveTo(x0, y0); }));
    ASSERT_TRUE(TakeIn("the press", [&] { x_->Press(1); }));
    ASSERT_TRUE(UntilFor("the grip holding a frame", [&] { return !engine_->resizerColl.Empty(); }));
    EXPECT_FALSE(layer_->IsVisible(background)) << "the background steps aside for the frame";
    const std::array<kv::window::WindowId, 4> bars = engine_->resizerBars;
    for (int i = 1; i <= 5; ++i) {
        x_->MoveTo(x0 + 200 * i / 5, y0 + 150 * i / 5);
        const int32_t right = start.right + 200 * i / 5 - 1, bottom = start.bottom + 150 * i / 5 - 1;
        ASSERT_TRUE(UntilFor(
            "the frame's right and bottom bars at the pointer, step " + std::to_string(i),
            [&] { return layer_->GetRect(bars[2]).left == right && layer_->GetRect(bars[3]).top == bottom; },
            [&] {
                return "right bar at " + std::to_string(layer_->GetRect(bars[2]).left) + ", bottom bar at " +
                       std::to_string(layer_->GetRect(bars[3]).top);
            }));
    }
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "frames-grip.ppm").string()));
    x_->Release(1);

    ASSERT_TRUE(UntilFor("the frame applied", [&] { return engine_->resizerColl.Empty(); }));
    const double fx = double(start.Width() + 200) / start.Width(), fy = double(start.Height() + 150) / start.Height();
    EXPECT_EQ(layer_->GetRect(background),
              kv::window::Rect::FromSize(start.left, start.top, start.Width() + 200, start.Height() + 150));
    EXPECT_TRUE(layer_->IsVisible(background));
    EXPECT_EQ(grip->BLeft, int32_t(std::nearbyint(gripLeft * fx)));
    EXPECT_EQ(grip->BTop, int32_t(std::nearbyint(gripTop * fy)));
    EXPECT_EQ(engine_->SceneWindows[scene]->width(), int32_t(std::nearbyint(sceneWidth * fx)));
    for (const kv::window::WindowId bar : bars) EXPECT_FALSE(layer_->Exists(bar));
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "frames-resized.ppm").string()));
}

// A rubber-band frame the host starts in GALLERY_FRAMES's area follows the
// pointer inside its lock borders, reports the border it runs into and
// hands back its rectangle, normalised.
TEST_F(GalleryDesktop, ARubberBandFrameFollowsThePointerAndHandsBackItsRectangle) {
    ASSERT_TRUE(Show("GALLERY_FRAMES"));
    const int32_t scene = engine_->GetSceneIndex("GALLERY_FRAMES");
    ZkSceneWindow& window = *engine_->SceneWindows[scene];
    // The pointer where the frame starts, then the frame armed there, locked to the area.
    ASSERT_TRUE(TakeIn("the move to the start", [&] { x_->MoveTo(originX_ + 200, originY_ + 100); }));
    EXPECT_EQ(engine_->Scene_StartFrame(scene, 200, 100, 16, 496, 16, 336), 0);
    ASSERT_TRUE(window.Frame().Active());
    ASSERT_TRUE(TakeIn("a move up and left", [&] { x_->MoveTo(originX_ + 120, originY_ + 60); }));
    const std::array<kv::window::WindowId, 4> bars = window.FrameBars();
    EXPECT_TRUE(UntilFor("the frame's bars shown", [&] { return layer_->IsShown(bars[0]); }));
    EXPECT_EQ(layer_->GetRect(bars[0]).left, 120) << "the left bar at the pointer";
    // Beyond the area's right border: a hit on every move.
    host_.log.clear();
    for (const int32_t x : {560, 580})
        ASSERT_TRUE(TakeIn("a move beyond the border", [&] { x_->MoveTo(originX_ + x, originY_ + 200); }));
    EXPECT_GE(host_.CountStarting("FrameRightBorderHit"), 2u) << ::testing::PrintToString(host_.log);
    EXPECT_TRUE(x_->SaveScreen((scratch_.Path() / "frames-band.ppm").string()));
    int32_t l = -1, t = -1, r = -1, b = -1;
    EXPECT_EQ(engine_->Scene_StopFrame(scene, l, t, r, b), 0);
    EXPECT_EQ(std::vector<int32_t>({l, t, r, b}), std::vector<int32_t>({200, 100, 496, 200}));
    EXPECT_FALSE(window.Frame().Active());
}

}  // namespace
}  // namespace kv::skin::test
