/*
 * Drives a small drum grid by presses, drags, shortcuts, host writes and playback, and compares
 * the stored cell values, the changes reported to the host and the colours drawn. Cells are
 * addressed from 1, column first. Events() hands out what was reported since it was last read, so
 * a read left out would spill into the next check. A cell value is a sum of bits, 1 for the note
 * and higher ones for its attributes. An event gives column, row and new value, followed by the
 * attribute's own number when an attribute changed.
 */
#include "skin/widgets/ZkDrumMatrix.h"

#include <gtest/gtest.h>

#include "skin/widgets/tests/MatrixFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
using List = std::vector<std::string>;
using Cells = std::vector<int32_t>;
struct MatrixTest : MatrixFixture {};
}  // namespace

TEST_F(MatrixTest, APressTogglesTheCellAndReportsIt) {
    Make();
    EXPECT_TRUE(Press(2, 3));
    EXPECT_EQ(Matrix().GetMatrixElement(2, 3), 1);
    EXPECT_EQ(Events(), List{"2,3 1"});
    EXPECT_EQ(Shown(2, 3), kSetColour);
    EXPECT_TRUE(Press(2, 3));
    EXPECT_EQ(Matrix().GetMatrixElement(2, 3), 0);
    EXPECT_EQ(Events(), List{"2,3 0"});
    EXPECT_EQ(Shown(2, 3), kEmpty);
    // Attributes go with the note either way.
    Write(1, {0, 9});
    // The 9 is a note (1) with an accent (8). The first press clears the whole value to 0 and the
    // second sets a plain 1, so the accent does not come back.
    Press(2, 1);
    EXPECT_EQ(Events(), List{"2,1 0"});
    Press(2, 1);
    EXPECT_EQ(Events(), List{"2,1 1"});
}

TEST_F(MatrixTest, ClearingATiedToNoteTellsTheHostTheTieIsGone) {
    Make({{"connect", "TRUE"}, {"accent", "TRUE"}});
    // A 5 is a note tied to its right neighbour (1 + 4) and 13 is the same with an accent (1 + 4 +
    // 8), so columns 1 to 3 form one chain. Clearing column 2 takes the tie off column 1, where 5
    // becomes 1, and leaves the note in column 3 alone.
    Write(1, {5, 13, 1});
    Press(2, 1);
    EXPECT_EQ(Row(1), (Cells{1, 0, 1, 0}));
    // The left neighbour's tie goes first, as a connect change, so a host's
    // pattern never keeps a tie the grid no longer shows.
    EXPECT_EQ(Events(), (List{"1,1 1 1", "2,1 0"}));
    // A cell without a tie into it clears alone.
    Press(3, 1);
    EXPECT_EQ(Events(), List{"3,1 0"});
}

TEST_F(MatrixTest, PressesBesideEveryCellAreTakenAndChangeNothing) {
    // 43 pixels for 4 columns: 10-pixel cells and a strip of 3 that is no cell.
    Make({}, 4, 3, 43, 30);
    struct Case {
        int32_t x, y;
        bool taken;
    };
    // The element is hit strictly inside its 43 pixels. Offset 41 lies past the 40 pixels of cells
    // but still inside, so the press is taken without a cell; offsets 0 and 43 are the edges
    // themselves and are refused.
    for (const Case& c : {Case{kLeft + 41, Cy(1), true}, {kLeft, Cy(1), false}, {kLeft + 43, Cy(1), false}}) {
        EXPECT_EQ(PressAt(c.x, c.y), c.taken) << c.x;
        EXPECT_TRUE(Events().empty());
    }
    // A drag begun in the strip paints with the value of the last press: 0.
    Write(1, {1, 1, 0, 0});
    PressAt(kLeft + 41, Cy(1));
    Drag(1, 1);
    Drag(3, 1);
    // Column 3 already holds 0 and column 2 is not dragged over, so column 1 is the one change and
    // the one event.
    EXPECT_EQ(Row(1), (Cells{0, 1, 0, 0}));
    EXPECT_EQ(Events(), List{"1,1 0"});
}

TEST_F(MatrixTest, ADragPaintsThePressedValueAndSkipsCellsThatHoldIt) {
    Make();
    Write(2, {1, 9, 0, 1});
    Press(1, 2);  // cleared: the drag clears
    Drag(1, 2);
    Drag(2, 2);
    Drag(3, 2);
    Drag(4, 2);
    Drag(4, 2);
    EXPECT_EQ(Row(2), (Cells{0, 0, 0, 0}));
    // Column 3 was empty before the stroke, and the repeated drags over columns 1 and 4 find the
    // value already there, so none of these sends an event.
    EXPECT_EQ(Events(), (List{"1,2 0", "2,2 0", "4,2 0"}));
    // A stroke that sets rewrites a note with attributes to a plain note.
    Write(3, {0, 9, 0, 0});
    Press(1, 3);
    Drag(2, 3);
    Drag(3, 3);
    // The stroke compares whole values and not just the note bit: the 9 in column 2 differs from
    // the painted 1, so it is rewritten and reported although a note was there already.
    EXPECT_EQ(Row(3), (Cells{1, 1, 1, 0}));
    EXPECT_EQ(Events(), (List{"1,3 1", "2,3 1", "3,3 1"}));
}

TEST_F(MatrixTest, AMonophoneGridKeepsOneNoteAColumn) {
    Make({{"monophone", "TRUE"}});
    Write(2, {1, 0, 0, 0});
    Press(1, 3);
    // The removal is reported before the new note, so a host that applies the events in order does
    // not hold two notes in the column in between.
    EXPECT_EQ(Events(), (List{"1,2 0", "1,3 1"}));
    EXPECT_EQ(Matrix().GetMatrixElement(1, 2), 0);
    // A host write clears the others too, and reports only those.
    Matrix().SetMatrixElement(1, 1, 1);
    EXPECT_EQ(Events(), List{"1,3 0"});
    EXPECT_EQ(Matrix().GetMatrixElement(1, 1), 1);
    // Clearing a note touches no other row.
    Press(1, 1);
    EXPECT_EQ(Events(), List{"1,1 0"});
}

TEST_F(MatrixTest, RepaintsNeverDeleteTheNotesOfAMonophoneGrid) {
    Make({{"monophone", "TRUE"}});
    // Row 1 of every column is empty, so a repaint that applied the
    // one-note rule to every cell it draws would clear rows 2 and 3.
    Write(2, {1, 0, 1, 0});
    Write(3, {0, 1, 0, 1});
    // Ways to redraw or play the grid that must not edit it. They run one after the other on the
    // same grid, and the column run ends with the step from 4 back to 1, so the wrap is covered as
    // well.
    const auto repaint = std::vector<std::pair<const char*, std::function<void()>>>{
        {"Paint", [&] { Matrix().Paint(); }},
        {"PaintSilent",
         [&] {
             int32_t s = kActive;
             Matrix().PaintSilent(s);
         }},
        {"SetElementState",
         [&] {
             int32_t s = kPassive;
             Matrix().SetElementState(s);
         }},
        {"PushMe", [&] { Matrix().PushMe(); }},
        {"running column",
         [&] {
             for (int32_t c : {1, 2, 3, 4, 1}) Matrix().PlayElement(c);
         }},
        {"StopMe", [&] { Matrix().StopMe(); }},
        {"engine repaint", [&] { engine->RefreshElement(m); }},
    };
    for (const auto& [name, run] : repaint) {
        SCOPED_TRACE(name);
        run();
        EXPECT_EQ(Row(2), (Cells{1, 0, 1, 0}));
        EXPECT_EQ(Row(3), (Cells{0, 1, 0, 1}));
        EXPECT_TRUE(Events().empty());
    }
}

TEST_F(MatrixTest, HostWritesReportNothingForTheWrittenCell) {
    Make();
    struct Case {
        int32_t x, y, status, reads;
    };
    // The 61 carries the note and all four attributes (1 + 4 + 8 + 16 + 32) and reads back whole.
    // Columns 0 and 5 and rows 0 and 4 lie outside the 4 x 3 grid: such a write answers 0 like a
    // good one, and the cell reads 0.
    const Case cases[] = {
        {1, 1, 1, 1},   {1, 1, 1, 1},  // the same value again: nothing at all
        {2, 1, 2, 0},                  // no set bit: the cell reads 0 once drawn
        {3, 1, 61, 61}, {4, 3, 5, 5}, {0, 1, 1, 0}, {5, 1, 1, 0}, {1, 4, 1, 0}, {1, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + "=" + std::to_string(c.status));
        EXPECT_EQ(Matrix().SetMatrixElement(c.x, c.y, c.status), 0);
        EXPECT_EQ(Matrix().GetMatrixElement(c.x, c.y), c.reads);
        EXPECT_TRUE(Events().empty());
    }
    // Through the engine's wrappers as well; ResetMe clears without events.
    EXPECT_EQ(engine->GetDrumMatrixElement(m, 3, 1), 61);
    // The universal command finds the grid by the element index passed as its first argument.
    std::vector<ZkValue> v{m};
    engine->UniversalBefehl("UB_ResetDrumMatrix", v);
    for (int32_t y = 1; y <= 3; ++y) EXPECT_EQ(Row(y), (Cells{0, 0, 0, 0}));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Shown(3, 1), kEmpty);
}

TEST_F(MatrixTest, ShortcutsToggleTiesAccentsAndSlides) {
    struct Case {
        const char* name;
        Cells before;
        const char* message;
        int32_t x;
        Cells after;
        List events;
        int32_t current = 0;  // the current cell's column afterwards (0: x)
    };
    // The third number of an event names the attribute: 1 tie, 2 accent, 4 slide up, 8 slide down.
    // A tie needs a note to end on, so an empty next step gets a plain 1, except after the last
    // column. In the chain case column 3 drops its accent (13 to 5) and column 4 its slide (17 to
    // 1), because attributes belong to a chain's first note. For the same reason an accent asked
    // for at column 3 of {5, 5, 1} lands on column 1 as 13, and the current cell moves there.
    const std::vector<Case> cases = {
        {"tie into an empty step", {0, 0, 1, 0}, "connect", 3, {0, 0, 5, 1}, {"3,1 5 1", "4,1 1"}},
        {"tie in the last column", {0, 0, 0, 1}, "CONNECT", 4, {0, 0, 0, 5}, {"4,1 5 1"}},
        {"tie off keeps the next note", {0, 5, 1, 0}, "connect", 2, {0, 1, 1, 0}, {"2,1 1 1"}},
        {"a tie strips the chain's attributes",
         {0, 1, 13, 17},
         "connect",
         2,
         {0, 5, 5, 1},
         {"2,1 5 1", "3,1 5", "4,1 1"}},
        {"accent goes to the chain's head", {5, 5, 1, 0}, "accent", 3, {13, 5, 1, 0}, {"1,1 13 2"}, 1},
        {"slide up replaces slide down", {33, 0, 0, 0}, "Slideup", 1, {17, 0, 0, 0}, {"1,1 17 4"}},
        {"slide down from the chain's end", {5, 1, 0, 0}, "SLIDEDOWN", 2, {37, 1, 0, 0}, {"1,1 37 8"}, 1},
        {"no note", {0, 0, 0, 0}, "accent", 2, {0, 0, 0, 0}, {}},
        {"an unknown message", {1, 0, 0, 0}, "slide", 1, {1, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Make({{"connect", "TRUE"}, {"accent", "TRUE"}, {"slideup", "TRUE"}, {"slidedown", "TRUE"}});
        Write(1, c.before);
        Shortcut(c.message, c.x, 1);
        EXPECT_EQ(Row(1), c.after);
        EXPECT_EQ(Events(), c.events);
        EXPECT_EQ(Matrix().CurrentCell().x, c.current ? c.current : c.x);
    }
}

TEST_F(MatrixTest, KeysActOnTheCurrentCellAndDisabledAttributesDoNothing) {
    Make({{"connect", "TRUE"}, {"accent", "FALSE"}});
    Write(1, {1, 0, 0, 0});
    // Before any hit the current cell is (0, 0), which holds no note.
    Shortcut("connect");
    EXPECT_TRUE(Events().empty());
    Press(1, 2);
    Press(1, 2);
    // Drops the events of the two presses, so that the next check sees only what the shortcut
    // does.
    Events();
    // The press made (1, 2) current; it is empty again.
    Shortcut("connect");
    EXPECT_TRUE(Events().empty());
    Shortcut("connect", 1, 1);
    EXPECT_EQ(Events(), (List{"1,1 5 1", "2,1 1"}));
    // The accent is switched off by its special and the slide was not given one, so both shortcuts
    // leave the tied note at (1, 1) unchanged.
    Shortcut("accent");
    Shortcut("slideup");
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Row(1), (Cells{5, 1, 0, 0}));
}

TEST_F(MatrixTest, ADisplayOnlyGridTakesNoInputButShowsWhatTheHostWrites) {
    Make({{"notouch", "TRUE"}, {"connect", "TRUE"}});
    EXPECT_TRUE(Matrix().NoTouch());
    // The press is refused outright, unlike one in the strip beside the cells, which is taken
    // without effect.
    EXPECT_FALSE(Press(1, 1));
    int32_t x = Cx(1), y = Cy(1);
    EXPECT_FALSE(Matrix().MausMoveCheck(x, y));
    Drag(1, 1);
    Matrix().SetMatrixElement(2, 1, 1);
    // The cell holds a note by now and ties are enabled, so only the notouch special can be what
    // stops the shortcut.
    Shortcut("connect", 2, 1);
    EXPECT_EQ(Row(1), (Cells{0, 1, 0, 0}));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Shown(2, 1), kSetColour);
    Matrix().PlayElement(2);
    EXPECT_EQ(Shown(2, 1), kRunning);
    Matrix().ResetMe();
    EXPECT_EQ(Row(1), (Cells{0, 0, 0, 0}));
}

TEST_F(MatrixTest, GridsWithoutCellsDrawHitAndMoveNothing) {
    struct Case {
        const char* name;
        const char *cols, *rows;
        int32_t width;
    };
    const Case cases[] = {
        {"no columns", "0", "3", 40},
        {"no rows", "4", "0", 40},
        {"not numeric", "four", "x", 40},
        {"negative", "-4", "3", 40},
        {"narrower than its columns", "64", "3", 40},
        {"no width", "4", "3", 0},
        {"too many cells", "100000", "100000", 40},
    };
    // The grid is built by hand here because the counts go in as raw text. With 64 columns on 40
    // pixels a cell would be 0 pixels wide, and 100000 x 100000 cells is more than 32 bits can
    // count; both must end as a grid without cells.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        AddPicture("CELL_OFF", kEmpty, kCell, kCell);
        m = AddElement("HG_MATRIX", "DRUMMATRIX", "MAIN", "",
                       {{"Elements_X", c.cols}, {"Elements_Y", c.rows}, {"BPM", "120"}});
        GetRecord(m).left = kLeft;
        GetRecord(m).top = kTop;
        GetRecord(m).width = c.width;
        GetRecord(m).height = 30;
        GetRecord(m).Passive = "CELL_OFF";
        Build();
        Matrix().LoadGraphics(engine->SourceMaster());
        // An element without width has no inside, so there is no press to expect.
        if (c.width > 0) {
            EXPECT_TRUE(PressAt(kLeft + 5, kTop + 5));  // inside, and no cell
        }
        Drag(1, 1);
        Matrix().Paint();
        Matrix().ResetMe();
        // Playback has no column to step through here, by its own clock or by an outside position,
        // and later also a tempo of 0. The calls only have to return and leave nothing reported or
        // drawn.
        Matrix().StartMe(0);
        clock.Advance(300);
        Matrix().PlayMe();
        Matrix().PlayMeExtern(1.0, 4.0);
        Matrix().SetBPMZahl(0);
        Matrix().PlayMe();
        EXPECT_EQ(Matrix().SetMatrixElement(1, 1, 1), 0);
        EXPECT_TRUE(Events().empty());
        EXPECT_NE(Shown(1, 1), kEmpty);
    }
}

TEST_F(MatrixTest, AnEditRedrawsOnlyItsCells) {
    Make({{"accent", "TRUE"}, {"accentActive", "ACC"}});
    engine->SetScene(1, {});
    engine->PaintScene(1);
    const kv::window::WindowId scene = engine->SceneWindows[1]->hwnd();
    const kv::window::WindowId top = layer->TopLevelOf(scene);
    // The area of the scene window still waiting to be repainted, or an empty rectangle if the
    // window is not in the composition.
    auto dirty = [&] {
        for (const auto& item : layer->GetComposition(top).items)
            if (item.id == scene) return item.dirty;
        return kv::gfx2d::Rect{};
    };
    struct Case {
        const char* name;
        std::function<void()> edit;
        kv::gfx2d::Rect area;
    };
    // The cases build on each other. The press leaves a note at (2, 3) and the host write one at
    // (4, 1), so the step to column 4 changes just that cell. The step from 4 to 2 changes both
    // notes, and the rectangle around them runs from x 30 to 60 and y 20 to 50.
    const Case cases[] = {
        {"a press", [&] { Press(2, 3); }, kv::gfx2d::Rect::FromSize(Cx(2) - 5, Cy(3) - 5, 10, 10)},
        {"a host write", [&] { Matrix().SetMatrixElement(4, 1, 9); }, kv::gfx2d::Rect::FromSize(50, 20, 10, 10)},
        {"a column step", [&] { Matrix().PlayElement(4); }, kv::gfx2d::Rect::FromSize(50, 20, 10, 10)},
        {"the next step", [&] { Matrix().PlayElement(2); }, kv::gfx2d::Rect{30, 20, 60, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Repainting first empties the waiting area, so what is measured afterwards comes from
        // this edit alone.
        layer->RepaintNow(scene);
        ASSERT_TRUE(dirty().empty());
        c.edit();
        EXPECT_EQ(dirty(), c.area);
    }
    // The accent overlay lies on the note, from the cell's corner.
    EXPECT_EQ(layer->GetSurface(scene).GetPixel(51, 21) & 0xFFFFFF, kAccentColour);
    // The centre of cell (4, 1) shows the set colour again, as the running column has moved on to
    // 2 and the overlay does not cover this pixel.
    EXPECT_EQ(layer->GetSurface(scene).GetPixel(55, 25) & 0xFFFFFF, kSetColour);
}

TEST_F(MatrixTest, ThePointerEditsTheGridThroughTheEngine) {
    Make();
    engine->SetScene(1, {});
    engine->PaintScene(1);
    layer->Pump();
    host.calls.clear();
    // The backend takes screen positions, so the cell centres are shifted by the scene window's
    // place on the screen.
    const kv::gfx2d::Rect r = layer->ScreenRect(engine->SceneWindows[1]->hwnd());
    auto at = [&](int32_t x, int32_t y) { return kv::gfx2d::Point{r.left + Cx(x), r.top + Cy(y)}; };
    backend->MouseDown(at(1, 2), kv::window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(Events(), List{"1,2 1"});
    // The button stays down: each main-loop pass paints the cell under it.
    backend->MouseMove(at(2, 2));
    engine->MainLoop();
    backend->MouseMove(at(3, 2));
    engine->MainLoop();
    EXPECT_EQ(Events(), (List{"2,2 1", "3,2 1"}));
    backend->MouseUp(at(3, 2), kv::window::kButtonLeft);
    layer->Pump();
    // With the button up, a main-loop pass over column 4 must not go on painting.
    backend->MouseMove(at(4, 2));
    engine->MainLoop();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(Row(2), (Cells{1, 1, 1, 0}));
}
