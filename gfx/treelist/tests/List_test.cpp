/*
 * Drives the list through its exported calls and through simulated mouse and keyboard input, then
 * checks return values, control state and painted pixels. Some calls name their list and others,
 * such as those that insert or delete rows, act on the current one, so a test switches back where
 * it matters. Input is queued on the headless window system and takes effect when the fixture
 * pumps; what the list passes on to its caller is collected in sent, in order of arrival. The last
 * test compares whole pictures with stored ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "gfx/treelist/ListControl.h"
#include "gfx/treelist/tests/GoldenPicture.h"
#include "gfx/treelist/tests/ViewFixture.h"
#include "platform/window/KeyCodes.h"
#include "testing/BmpFile.h"
#include "testing/TempFolder.h"

namespace kv::treelist::test {
namespace {

// In the surface's own format, alpha included, so it compares directly with GetPixel.
constexpr gfx2d::Color kFace = ToSurfaceColor(kButtonFaceColor);

// A custom header column: the given fill, the caption in black.
int32_t AddColumn(int32_t column, const char* title, int32_t width, int32_t red, int32_t green, int32_t blue,
                  const char* picture = "", int32_t pictureHeight = 0) {
    // The 0 before the three fill values asks for a custom header. The test of the standard header
    // passes 1 in that place and gets no header object.
    return InsertColumnVB(column, title, width, column, "Arial", 0, 12, 0, 1, 0, 0, 0, picture, width, pictureHeight, 0,
                          red, green, blue);
}

class ListTest : public ViewFixture {
protected:
    // The list's own picture, painted now.
    gfx2d::Surface Picture(const char* name) {
        // Paints straight into a surface of the window's size, so the result does not depend on a
        // pending repaint or on the list being shown.
        ListControl* list = List(name);
        const gfx2d::Rect r = layer->GetRect(list->Window());
        gfx2d::Surface s(r.Width(), r.Height(), gfx2d::PixelFormat::Bgra32);
        list->PaintInto(s);
        return s;
    }
    // A press and release of the left button at list pixels (x, y).
    void Click(const char* name, int32_t x, int32_t y, int32_t button = window::kButtonLeft) {
        // The simulated mouse works in screen pixels, so the point is converted first. The pump
        // then delivers both events.
        const gfx2d::Point at = layer->ClientToScreen(List(name)->Window(), gfx2d::Point{x, y});
        headless->MouseDown(at, button);
        headless->MouseUp(at, button);
        Pump();
    }
    kv::test::TempFolder folder{"treelist"};
};

TEST_F(ListTest, AListIsHiddenUntilShown) {
    ASSERT_EQ(MakeList("l"), 1);
    EXPECT_FALSE(layer->IsShown(List("l")->Window()));
    ASSERT_EQ(ShowWindowVB("l", 1), 1);
    EXPECT_TRUE(layer->IsShown(List("l")->Window()));
    // With the visible style in the creation flags the list needs no call to show it.
    ASSERT_EQ(MakeList("visible", 5 | kKuvoStyleVisible), 1);
    EXPECT_TRUE(layer->IsVisible(List("visible")->Window()));
}

TEST_F(ListTest, RowsGoWhereTheListPutsThem) {
    ASSERT_EQ(MakeList("l"), 1);
    EXPECT_EQ(AddRow(0, "a"), 0);
    EXPECT_EQ(AddRow(7, "b"), 1);  // past the end: appended
    EXPECT_EQ(AddRow(0, "c"), 0);
    EXPECT_EQ(AddRow(-1, "d"), -1);
    // The rows now stand as c, a, b: "c" went in at 0 and pushed the others down, and the insert
    // at -1 added nothing. Row 1 is therefore "a" below.
    EXPECT_EQ(GetItemCountVB("l"), 3);
    std::string text = "unchanged";
    EXPECT_EQ(GetListItemTextVB(1, 0, text), 1);
    EXPECT_EQ(text, "a");
    text = "unchanged";
    EXPECT_EQ(GetListItemTextVB(1, 2, text), 0);  // an empty cell
    // A failed read leaves the caller's string as it was.
    EXPECT_EQ(text, "unchanged");
    EXPECT_EQ(SetListItemTextVB(1, 0, "A"), 1);
    EXPECT_EQ(SetListItemColorVB(3, 255, 0, 0), 0);  // no such row
    EXPECT_EQ(SetListItemColorVB(2, 255, 0, 0), 1);
    EXPECT_EQ(List("l")->Record(2)->color, MakeColorValue(255, 0, 0));
    EXPECT_EQ(SetListItemFontVB(9, "Arial", 0, 12, 0, 0), 0);
    EXPECT_EQ(DeleteListItemVB(5), 0);
    EXPECT_EQ(DeleteListItemVB(0), 1);
    EXPECT_EQ(GetItemCountVB("l"), 2);
}

TEST_F(ListTest, HeaderRecordsAreFoundByColumnNumber) {
    // The width of 200 holds four columns of 50, the number that stand at the end of this test.
    ASSERT_EQ(MakeList("h", 5, "", 200, 60), 1);
    // The caller counts its columns from 1: column 1 lands at position 0.
    ASSERT_EQ(AddColumn(1, "", 50, 255, 0, 0), 1);
    ASSERT_EQ(AddColumn(2, "", 50, 0, 255, 0), 1);
    ASSERT_EQ(AddColumn(3, "", 50, 0, 0, 0), 1);  // black: no fill
    HeaderControl* header = List("h")->OwnHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->Find(0), nullptr);
    // Painting looks up the record by the item's position, while records are stored under the
    // caller's number. With columns counted from 1, an item thus takes the record of the column
    // before it. The points x = 25, 75 and 125 are the middles of items 0, 1 and 2, and the
    // captions are empty, so no text covers them.
    gfx2d::Surface s = Picture("h");
    EXPECT_EQ(s.View().GetPixel(25, 10), kFace) << "item 0 has no record under \"0\"";
    EXPECT_EQ(s.View().GetPixel(75, 10), 0xFFFF0000u) << "item 1 is painted with the record of column 1";
    EXPECT_EQ(s.View().GetPixel(125, 10), 0xFF00FF00u) << "item 2 with the record of column 2";
    // A second column 1 replaces the record stored under "1".
    ASSERT_EQ(AddColumn(1, "", 50, 0, 0, 255), 1);
    EXPECT_EQ(header->Find(1)->background, MakeColorValue(0, 0, 255));
    // Four columns stand, but the two that were inserted as number 1 share one record.
    EXPECT_EQ(header->RecordCount(), 3u);
    // Column 3's record is black: its item (position 3, now that four
    // columns stand) is left as the header's face.
    s = Picture("h");
    EXPECT_EQ(s.View().GetPixel(175, 10), kFace);
    // Deleting a column answers 1 only when a record went with it.
    EXPECT_EQ(DeleteColumnVB(3), 1);
    // No record was ever stored under 0, so the answer is 0.
    EXPECT_EQ(DeleteColumnVB(0), 0);
}

TEST_F(ListTest, AStandardHeaderTakesNoRecords) {
    ASSERT_EQ(MakeList("s"), 1);
    ASSERT_EQ(InsertColumnVB(0, "Name", 80, 0, "Arial", 0, 12, 0, 0, 0, 0, 0, "", 0, 0, 1, 255, 0, 0), 1);
    EXPECT_EQ(List("s")->OwnHeader(), nullptr);
    // 0x4000 on top of the usual 5 makes a list without a header. Inserting a column still
    // succeeds.
    ASSERT_EQ(MakeList("none", 0x4005), 1);
    ASSERT_EQ(AddColumn(0, "Name", 80, 255, 0, 0), 1);
    EXPECT_EQ(List("none")->OwnHeader(), nullptr) << "a list without header keeps no record";
}

TEST_F(ListTest, TheLastClickedRowFollowsPressesOnly) {
    ASSERT_EQ(MakeList("c", 5 | kKuvoStyleVisible), 1);
    ShowWindowVB("c", 1);
    ASSERT_EQ(AddColumn(0, "", 200, 0, 0, 0), 1);
    // A fixed row height lets the cases below compute their positions.
    SetItemHeightVB("c", 16);
    for (int i = 0; i < 4; ++i) AddRow(i, "row");
    EXPECT_EQ(LastClickedListItemVB("c"), -1);
    const int32_t header = ListControl::kHeaderHeight;
    struct Case {
        int32_t y;
        int32_t button;
        int32_t expected;
    };
    // The list keeps the last result between cases, so the order matters. The first y is 35 pixels
    // below the header, and 35 / 16 gives row 2. At 96 pixels the row would be 6, past the four
    // that exist, which resets the result to -1. A press on the header pixels of the list or in
    // the first row counts as 0.
    const Case cases[] = {
        {header + 16 * 2 + 3, window::kButtonLeft, 2},
        {header + 16 * 1 + 3, window::kButtonRight, 1},
        {header + 16 * 6, window::kButtonLeft, -1},  // below the last row
        {header + 3, window::kButtonLeft, 0},
    };
    for (const Case& c : cases) {
        Click("c", 10, c.y, c.button);
        EXPECT_EQ(LastClickedListItemVB("c"), c.expected) << "y " << c.y;
    }
    // Releases alone change nothing; a deleted row stays the last clicked.
    const gfx2d::Point at = layer->ClientToScreen(List("c")->Window(), gfx2d::Point{10, header + 16 * 3 + 2});
    headless->MouseUp(at, window::kButtonLeft);
    Pump();
    EXPECT_EQ(LastClickedListItemVB("c"), 0);
    // Deleting a row takes no list name and acts on the current list.
    SwitchToListVB("c");
    ASSERT_EQ(DeleteListItemVB(0), 1);
    // The stored value is a plain row number. It is not moved or cleared when that row is deleted.
    EXPECT_EQ(LastClickedListItemVB("c"), 0);
    // The caller heard press and release with flags and list pixels.
    ASSERT_GE(sent.size(), 2u);
    // These are the messages of the first case. The press carries the button's flag, the release
    // carries 0, and the position is in list pixels, not screen pixels.
    EXPECT_EQ(sent[0], (SentMessage{kKuvoLButtonDown, kKuvoMkLButton, PackPoint(10, header + 16 * 2 + 3)}));
    EXPECT_EQ(sent[1], (SentMessage{kKuvoLButtonUp, 0, PackPoint(10, header + 16 * 2 + 3)}));
}

TEST_F(ListTest, SelectingMovesTheFocusFirstAndMarksOnlyWhenAWindowHadIt) {
    ASSERT_EQ(MakeList("f", 5 | kKuvoStyleVisible), 1);
    AddRow(0, "a");
    AddRow(1, "b");
    // Starts without any focused window, which is what makes the first select call fail.
    layer->SetFocus(window::kNoWindow);
    EXPECT_EQ(SelectListItemVB(1), 0);
    EXPECT_TRUE(List("f")->HasFocus());
    EXPECT_EQ(GetSelectedListItemVB("f"), -1);
    // The same call succeeds now because the first one gave the list the focus.
    EXPECT_EQ(SelectListItemVB(1), 1);
    EXPECT_EQ(GetSelectedListItemVB("f"), 1);
    EXPECT_EQ(List("f")->Selected(), -1) << "the mark moves, the highlighted rows stay";
}

TEST_F(ListTest, ColumnClicksArriveAsKeyDownCodes) {
    struct Case {
        int32_t column;
        int32_t code;
    };
    // "91999191" and the number, read with 32-bit wrap.
    const Case cases[] = {{0, 919991910}, {3, 919991913}, {10, 609984518}, {2345, 868911001}, {-1, 91999191}};
    // The number is appended as decimal text. Column 10 gives 9199919110, which less two times
    // 2^32 leaves 609984518. For -1 the reading stops at the minus sign and leaves 91999191.
    for (const Case& c : cases) EXPECT_EQ(ListControl::ColumnClickCode(c.column), c.code) << c.column;

    ASSERT_EQ(MakeList("k", 5 | kKuvoStyleVisible), 1);
    ShowWindowVB("k", 1);
    AddColumn(0, "", 60, 0, 0, 0);
    AddColumn(1, "", 60, 0, 0, 0);
    AddColumn(2, "", 60, 0, 0, 0);
    // Drops what creating and showing the list may have sent, so that sent[0] is the click.
    sent.clear();
    // With columns 60 wide, x = 130 lies in column 2, which covers 120 to 179, and y = 5 lies in
    // the header.
    Click("k", 130, 5);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0], (SentMessage{kKuvoKeyDown, 919991912u, 0}));
    EXPECT_EQ(LastClickedListItemVB("k"), -1) << "a header click is no row click";
}

TEST_F(ListTest, KeysReachTheCallerWithTheirFlagWords) {
    ASSERT_EQ(MakeList("keys", 5 | kKuvoStyleVisible), 1);
    ShowWindowVB("keys", 1);
    AddRow(0, "a");
    AddRow(1, "b");
    SetFocusVB("keys");
    headless->KeyPress(window::vk::kDown);
    // A second press without a release between them counts as the key being held.
    headless->KeyPress(window::vk::kDown);
    headless->KeyRelease(window::vk::kDown);
    Pump();
    ASSERT_EQ(sent.size(), 3u);
    // 0x50 is the scan code and 0x100 marks an extended key. The repeat adds 0x4000 for a key
    // already down, and the release adds 0x8000 to that.
    EXPECT_EQ(sent[0], (SentMessage{kKuvoKeyDown, 40, 0x150}));
    EXPECT_EQ(sent[1], (SentMessage{kKuvoKeyDown, 40, 0x4150})) << "held down: a repeat";
    EXPECT_EQ(sent[2], (SentMessage{kKuvoKeyUp, 40, 0xC150}));
    EXPECT_EQ(List("keys")->Selected(), 1);
}

TEST_F(ListTest, ScrollingGoesByRowsAndStaysInTheList) {
    // Tall enough for the header and exactly five rows of 16, which gives the page size of 5.
    ASSERT_EQ(MakeList("s", 5, "", 200, ListControl::kHeaderHeight + 5 * 16), 1);
    SetItemHeightVB("s", 16);
    for (int i = 0; i < 20; ++i) AddRow(i, "r");
    EXPECT_EQ(GetItemsPerPageVB("s"), 5);
    EXPECT_EQ(ScrollLineVB("s", 1, 0), 1);
    EXPECT_EQ(List("s")->TopRow(), 1);
    // Pixels are turned into rows: 48 / 16 is 3, so the top row goes from 1 to 4.
    EXPECT_EQ(ScrollListVB("s", 0, 16 * 3), 1);
    EXPECT_EQ(List("s")->TopRow(), 4);
    EXPECT_EQ(ScrollToBottomVB("s", 1), 1);
    // The last top row is 20 rows less a page of 5. Scrolling further still answers 1 but stays
    // there.
    EXPECT_EQ(List("s")->TopRow(), 15);
    EXPECT_EQ(ScrollListVB("s", 0, 1000), 1);
    EXPECT_EQ(List("s")->TopRow(), 15);
    EXPECT_EQ(ScrollLineVB("s", 2, 0), 0);
    int32_t low = -5, high = -5;
    EXPECT_EQ(GetScrollRangeVB("s", 0, &low, &high), 1);
    EXPECT_EQ(low, 0);
    // The range ends at the last row's number, not at the last possible top row.
    EXPECT_EQ(high, 19);
    SwitchToListVB("s");
    EXPECT_EQ(EnsureVisibleListVB(2), 1);
    // Row 2 was above the view, so it becomes the top row.
    EXPECT_EQ(List("s")->TopRow(), 2);
    EXPECT_EQ(EnsureVisibleListVB(20), 0);
}

// Three columns on a header picture and fills, rows in two fonts and three
// colours with icons, over a tiled background.
TEST_F(ListTest, GoldenListAndHeader) {
    const auto tile = folder.Path() / "tile.bmp";
    // A checkerboard with squares of 4 pixels. At (5, 1) the sum is 1 + 0, which is odd and gives
    // the lighter colour.
    kv::test::WriteBmp(tile, 8, 8, [](int32_t x, int32_t y) { return ((x / 4 + y / 4) % 2) ? 0xE0E8F0u : 0xD0D8E0u; });
    const auto headerPicture = folder.Path() / "header.bmp";
    // Red and green grow downwards from 40 to 116 and blue grows to the right from 60 to 119, so a
    // shifted or stretched picture shows.
    kv::test::WriteBmp(headerPicture, 120, 20, [](int32_t x, int32_t y) {
        return (uint32_t(40 + y * 4) << 16) | (uint32_t(40 + y * 4) << 8) | uint32_t(60 + x / 2);
    });
    const auto icon = folder.Path() / "icon.bmp";
    // A square of 10 by 10 pixels inside a border of 3.
    kv::test::WriteBmp(icon, 16, 16, [](int32_t x, int32_t y) {
        return (x > 2 && x < 13 && y > 2 && y < 13) ? 0xC08020u : 0x204080u;
    });
    ASSERT_EQ(MakeList("g", 5, tile.c_str(), 240, 100), 1);
    ASSERT_EQ(InitImageListVB("g", 16, 16, 33, 0, 4, 1), 1);
    // Starts at a value that is no index, so the 0 below is known to come from the call.
    int32_t index = -5;
    ASSERT_EQ(AddIconVB("g", icon.c_str(), &index), 1);
    EXPECT_EQ(index, 0);
    ASSERT_EQ(InsertColumnVB(0, "Name", 100, 0, "Arial", 0, 13, 0, 1, 255, 255, 255, headerPicture.c_str(), 120, 20, 0,
                             0, 0, 0),
              1);
    ASSERT_EQ(InsertColumnVB(1, "Size", 70, 1, "Arial", 0, 12, 1, 0, 255, 255, 0, "", 0, 0, 0, 0, 0, 0), 1);
    ASSERT_EQ(InsertColumnVB(2, "Kind", 70, 2, "Times New Roman", 0, 12, 0, 0, 0, 0, 0, "", 0, 0, 0, 200, 220, 160), 1);
    SetItemHeightVB("g", 18);
    const struct {
        const char* text;
        const char* font;
        int32_t red, green, blue;
    } rows[] = {{"Beat 01", "Arial", 200, 0, 0},
                {"Bass loop with a long name", "Times New Roman", 0, 0, 160},
                {"Chords", "Arial", 0, 120, 0},
                {"Pad", "Times New Roman", 40, 40, 40}};
    for (int32_t i = 0; i < 4; ++i) {
        // Even rows take icon 0, and -1 leaves the odd rows without one.
        ASSERT_EQ(InsertListItemVB(i, rows[i].text, i % 2 == 0 ? 0 : -1, rows[i].font, 0, 14, 0, i == 0, rows[i].red,
                                   rows[i].green, rows[i].blue),
                  i);
        SetListItemTextVB(i, 1, (std::to_string(10 * (i + 1)) + " kB").c_str());
        SetListItemTextVB(i, 2, i % 2 == 0 ? "WAV" : "MP3");
    }
    EXPECT_TRUE(MatchesGoldenPicture("list", Picture("g")));
    // Scrolled by a row, the tile moves with the rows.
    ASSERT_EQ(ScrollLineVB("g", 1, 0), 1);
    // A second golden, because the background has to move together with the rows and not stay
    // fixed to the window.
    EXPECT_TRUE(MatchesGoldenPicture("list-scrolled", Picture("g")));
}

}  // namespace
}  // namespace kv::treelist::test
