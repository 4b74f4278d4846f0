// The image element: its form over the scene window, background colours,
// pictures, visibility and drops.
#include <gtest/gtest.h>

#include "skin/elements/ZkImage.h"
#include "skin/elements/tests/ButtonFixture.h"

namespace kv::skin::test {
namespace {

// A scene window that records the drops it is handed.
struct DropScene : ZkSceneWindow {
    using ZkSceneWindow::ZkSceneWindow;
    // Two entries per drop: the first file, or an empty text if there is none, then the position
    // as "x,y" cut to whole numbers.
    std::vector<std::string> drops;
    void OnDrop(const window::DropEvent& e) override {
        drops.push_back(e.files.empty() ? "" : e.files[0]);
        drops.push_back(std::to_string(int(e.x)) + "," + std::to_string(int(e.y)));
    }
};

// Puts image elements on a DropScene instead of the button fixture's own scene window, so that
// drops passed on by an image can be read back.
struct ImageFixture : ButtonFixture {
    std::unique_ptr<DropScene> dropScene;

    void SetUp() override {
        // The base comes first, because it creates the layer that the scene window is built on.
        ButtonFixture::SetUp();
        dropScene = std::make_unique<DropScene>(*layer, 15, 15);
        layer->SetRect(dropScene->hwnd(), gfx2d::Rect{0, 0, 200, 100});
        dropScene->SetVisible(true);
    }
    void TearDown() override {
        // The window refers to the layer, so it has to go before the base class tears the layer
        // down.
        dropScene.reset();
        ButtonFixture::TearDown();
    }
    // An empty colour adds no BGCOLOR entry at all, which lets tests cover a record without one.
    static ZkTransferbutton GetImage(const std::string& bgcolor = {}, const std::string& state = {}) {
        ZkTransferbutton r = GetRecord("IMAGE", state);
        r.buttonname = "MA_COVER";
        if (!bgcolor.empty()) r.AddSpecial("BGCOLOR", bgcolor);
        return r;
    }
    // The record is taken by value so that it outlives the CreateElement call that reads it
    // through the context. Index 9 shows up again in the commands the image sends.
    std::unique_ptr<ZkImage> MakeImage(ZkTransferbutton r) {
        auto i = std::make_unique<ZkImage>();
        i->SetServices(&services);
        ZkElementContext c = SceneContext(r, 9, dropScene.get());
        i->CreateElement(c);
        i->SetLeinwand(dropScene.get());
        return i;
    }
    // Coordinates count from the form's own corner, not the scene's, so (0, 0) is a frame pixel.
    // The form must exist.
    uint32_t FormAt(ZkImage& i, int32_t x, int32_t y) { return RgbAt(layer->GetSurface(i.HostForm()->Hwnd()), x, y); }
};

}  // namespace

// The prefix may have either case and a closing ampersand is optional. An empty optional stands
// for text that is refused: another prefix, no digits, non-hex digits or more than eight. A system
// colour index outside the table still gives a colour, black.
TEST(ColourText, ReadsHexAndSystemColours) {
    struct Case {
        const char* text;
        std::optional<uint32_t> colour;
    };
    const Case cases[] = {
        {"&H0000FF", 0x0000FF},
        {"&hff", 0xFF},
        {"&H80000006&", SystemColour(6)},
        {"&H00FF00&", 0x00FF00},
        {"#FF0000", {}},
        {"&H", {}},
        {"&Hzz", {}},
        {"&H123456789", {}},
        {"", {}},
        {"&H800000FF", 0x000000},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseColourText(c.text), c.colour) << c.text;
}

TEST_F(ImageFixture, BackgroundColourFromTheRecord) {
    struct Case {
        const char* bgcolor;
        const char* text;
        uint32_t shown;  // 0x00RRGGBB
    };
    const Case cases[] = {
        {"", "&H000000", 0x000000},
        {"&hff", "&H0000ff", 0xFF0000},  // the digits keep their case; red is the low byte
        {"#FF0000", "&H000000", 0x000000},
        {"&H80000006&", "&H80000006&", 0x646464},  // a system colour
        {"&Hzz", "&H0000zz", 0x000000},            // no number: the colour stays
    };
    for (const Case& c : cases) {
        auto i = MakeImage(GetImage(c.bgcolor));
        // The kept text is normalised separately from the colour: "&Hzz" is padded to six digits
        // although it yields no colour.
        EXPECT_EQ(i->BackgroundColor, c.text) << c.bgcolor;
        ASSERT_NE(i->HostForm(), nullptr);
        EXPECT_EQ(FormAt(*i, 20, 10), c.shown) << c.bgcolor;
        EXPECT_EQ(FormAt(*i, 0, 0), 0x000000u) << "the frame";
    }
    auto i = MakeImage(GetImage("&H00FF00"));
    // Changes the form alone: low byte 0xFF is red, so the form turns 0xFF0000 while
    // BackgroundColor keeps the record's green. The unreadable "red" after it leaves the form as
    // it was.
    i->ImageSetBGColor("&H0000FF");
    EXPECT_EQ(FormAt(*i, 20, 10), 0xFF0000u);
    EXPECT_EQ(i->BackgroundColor, "&H00FF00");
    i->ImageSetBGColor("red");
    EXPECT_EQ(FormAt(*i, 20, 10), 0xFF0000u);
}

TEST_F(ImageFixture, TheFormShowsAtTheElementOnceThePicturePaints) {
    auto i = MakeImage(GetImage());
    const window::WindowId f = i->HostForm()->Hwnd();
    // The form exists from creation on but stays hidden until the first Paint.
    EXPECT_FALSE(layer->IsVisible(f));
    i->Paint();
    EXPECT_TRUE(layer->IsVisible(f));
    EXPECT_EQ(layer->Parent(f), dropScene->hwnd());
    EXPECT_EQ(layer->GetRect(f), gfx2d::Rect::FromSize(10, 10, 40, 20));
    // The picture takes the mouse: it reaches neither the element nor the scene.
    EXPECT_EQ(layer->WindowAt(layer->ClientToScreen(dropScene->hwnd(), {20, 20})), f);
    int32_t x = 20, y = 20, button = 1, shift = 0;
    EXPECT_FALSE(i->MausDownCheck(x, y, button, shift));

    auto hidden = MakeImage(GetImage({}, "Invisible"));
    // Painting an invisible element must not bring up its form; SetElementVisible does, without
    // another Paint, and moves the state along with it.
    hidden->Paint();
    EXPECT_FALSE(layer->IsVisible(hidden->HostForm()->Hwnd()));
    hidden->SetElementVisible(true);
    EXPECT_EQ(hidden->BStatus, kPassive);
    EXPECT_TRUE(layer->IsVisible(hidden->HostForm()->Hwnd()));
    hidden->SetElementVisible(false);
    EXPECT_EQ(hidden->BStatus, kInvisible);
    EXPECT_FALSE(layer->IsVisible(hidden->HostForm()->Hwnd()));
}

TEST_F(ImageFixture, PicturesStretchAndAnUnreadableFileKeepsTheOldOne) {
    // A red background makes a lost picture noticeable, as the picture itself has only green and
    // blue.
    auto i = MakeImage(GetImage("&H0000FF"));
    i->Paint();
    WriteBmp(scratch / "two.bmp", 2, 2, [](int32_t x, int32_t) { return x == 0 ? kGreen : kBlue; });
    i->Load_Picture((scratch / "two.bmp").string());
    ASSERT_TRUE(i->HostForm()->HasPicture());
    // The two columns are stretched over a form 40 wide, so x 5 falls in the left, green half and
    // x 34 in the right, blue one.
    EXPECT_EQ(FormAt(*i, 5, 10), kGreen);
    EXPECT_EQ(FormAt(*i, 34, 10), kBlue);
    std::ofstream(scratch / "notes.txt") << "not a picture";
    // Three kinds of failure: no such file, a file that is no picture, and an empty path.
    for (const auto& bad : {scratch / "missing.bmp", scratch / "notes.txt", std::filesystem::path{}}) {
        i->Load_Picture(bad.string());
        EXPECT_EQ(FormAt(*i, 5, 10), kGreen) << bad;
        EXPECT_EQ(FormAt(*i, 34, 10), kBlue) << bad;
    }
}

TEST_F(ImageFixture, CommandsAndDrops) {
    auto i = MakeImage(GetImage());
    int32_t active = kActive;
    i->SetElementStateLoud(active, false);
    // The repeat finds the state already active and sends nothing, so the log holds a single
    // command.
    i->SetElementStateLoud(active, false);
    EXPECT_EQ(services.log, (std::vector<std::string>{"command Play 1 MA_COVER 9"}));
    EXPECT_EQ(i->GetSpecialValue("bgcolor"), "");
    // A drop on the picture is the scene's drop, in scene coordinates.
    window::DropEvent e;
    e.files = {"/tmp/loop.wav"};
    // The form's corner is at (10, 10) in the scene, so the drop at (3, 4) arrives there as (13,
    // 14).
    e.x = 3, e.y = 4;
    i->HostForm()->OnDrop(e);
    EXPECT_EQ(dropScene->drops, (std::vector<std::string>{"/tmp/loop.wav", "13,14"}));
    // Without an interface the element's drop command goes nowhere and does not crash.
    std::vector<ZkValue> values(6);
    i->ActivateDragDrop(true);
    EXPECT_NO_THROW(i->UniversalObjectBefehl("oledragdrop", values));
    // Unloading removes the form, so the calls after it have to cope with a null HostForm.
    i->UnloadAll();
    EXPECT_EQ(i->HostForm(), nullptr);
    i->Load_Picture((scratch / "two.bmp").string());
    i->Paint();
}

}  // namespace kv::skin::test
