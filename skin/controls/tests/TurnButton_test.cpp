/*
 * Checks a rotary knob from pointer to value: a point around the pivot becomes an angle, the angle
 * a per mille of the knob's arc, and the per mille a value between the record's limits. KnobRecord
 * builds the skin record, MakeKnob turns it into an element, and ExpectReadings compares points
 * with per mille readings. The later tests follow that value into the reports collected by
 * services, the persisted store and the picture strip. The last one lets the engine build a knob
 * beside its master button, to separate real presses from other changes.
 */
#include <gtest/gtest.h>

#include "skin/controls/ZkTurnButton.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/tests/SkinTablesFixture.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {
namespace {

// Angles are in degrees and kept as text, as the skin's specials are; a null member leaves that
// special out of the record altogether.
struct Knob {
    const char* start;
    const char* range;
    const char* sense;
};

// With both limits left at 0 the knob's value is the per mille itself, 0 to 1000; other limits
// scale it.
ZkTransferbutton KnobRecord(const Knob& k, int32_t min = 0, int32_t max = 0) {
    ZkTransferbutton r = kv::test::ElementRecord("MA_KNOB", "TURNER", {100, 50, 40, 40}, "Pan", "2");
    r.min = min;
    r.max = max;
    r.Passive = "STRIP";
    r.Phases = 37;
    r.AddSpecial("centerx", "20");
    r.AddSpecial("Centery", "20");
    if (k.start) r.AddSpecial("StartAngle", k.start);
    if (k.range) r.AddSpecial("Range", k.range);
    if (k.sense) r.AddSpecial("Sense", k.sense);
    return r;
}

struct TurnButtonTest : ControlsFixture {
    std::unique_ptr<ZkTurnButton> MakeKnob(const Knob& k, int32_t min = 0, int32_t max = 0) {
        return MakeElement<ZkTurnButton>(KnobRecord(k, min, max));
    }
};

struct Reading {
    int32_t dx, dy, promille;
};

// Offsets count from the pivot, which is the record's corner (100, 50) plus the centre specials
// (20, 20). So {0, -10} asks for the point (120, 60), straight above it.
void ExpectReadings(const ZkTurnButton& k, std::initializer_list<Reading> cases, const char* label) {
    for (const Reading& c : cases)
        EXPECT_EQ(k.GetValueByPromille(100 + 20 + c.dx, 50 + 20 + c.dy), c.promille)
            << label << " at " << c.dx << "," << c.dy;
}

// Zero degrees points straight down and angles grow clockwise on screen, where y runs downwards:
// left is 90, up 180, right 270. The pivot itself has no direction and gives -1.
TEST_F(TurnButtonTest, AngleTableCoversEveryDirection) {
    const struct {
        int32_t dx, dy;
        double angle;
    } cases[] = {{0, 10, 0},    {-10, 0, 90},  {0, -10, 180},   {10, 0, 270},  {0, 0, -1},
                 {10, 10, 315}, {-10, 10, 45}, {-10, -10, 135}, {10, -10, 225}};
    for (const auto& c : cases) EXPECT_NEAR(ZkTurnButton::KnobAngle(c.dx, c.dy), c.angle, 1e-4) << c.dx << "," << c.dy;
}

// The arc runs from 45 to 315 degrees. Left is (90 - 45) / 270, rounded to 167; the offset (3, -4)
// lies at 216.87 degrees and gives 637. Straight down falls in the gap before the start and reads
// 0.
TEST_F(TurnButtonTest, ClockwiseKnob) {
    auto k = MakeKnob({"45", "270", "1"});
    ExpectReadings(*k,
                   {{0, -10, 500},
                    {-10, 0, 167},
                    {10, 0, 833},
                    {0, 10, 0},
                    {10, 10, 1000},
                    {-10, 10, 0},
                    {-10, -10, 333},
                    {3, -4, 637},
                    {0, 0, 0}},
                   "clockwise");
}

// The same arc run backwards from 315: right is (315 - 270) / 270, or 167. Straight down now lies
// beyond the end, so it reads 1000 instead of 0.
TEST_F(TurnButtonTest, CounterClockwiseKnob) {
    auto k = MakeKnob({"315", "-270", "-1"});
    ExpectReadings(*k, {{0, -10, 500}, {-10, 0, 833}, {10, 0, 167}, {0, 10, 1000}, {10, 10, 0}}, "counter-clockwise");
}

TEST_F(TurnButtonTest, StartOnAnAxis) {
    auto k = MakeKnob({"90", "180", "1"});
    ExpectReadings(*k, {{-10, 0, 0}, {0, -10, 500}, {10, 0, 1000}}, "axis");
}

// The arc passes the jump from 360 to 0, so angles below the start count a full turn more: left is
// (90 + 360 - 225) / 270, or 833. Straight up is in the gap and reads 0.
TEST_F(TurnButtonTest, RangeThroughStraightDown) {
    auto k = MakeKnob({"225", "270", "1"});
    ExpectReadings(*k, {{10, 0, 167}, {0, 10, 500}, {-10, 0, 833}, {0, -10, 0}}, "through down");
}

TEST_F(TurnButtonTest, WithoutSenseOrRangeTheKnobReadsTheEdges) {
    auto none = MakeKnob({"45", "270", nullptr});
    ExpectReadings(*none, {{0, -10, 0}, {10, 0, 0}}, "no sense");
    auto flat = MakeKnob({"45", nullptr, "1"});  // zero range: 1000 past the start, 0 at it or before
    ExpectReadings(*flat, {{0, -10, 1000}, {-10, 10, 0}}, "zero range");
}

TEST_F(TurnButtonTest, DragReportsEveryPassAndMapsOntoTheRange) {
    auto k = MakeKnob({"45", "270", "1"});
    // Take empties the log, so reports from making the knob are not counted below.
    services.Take();
    int32_t x = 120, y = 60, b = 1, sh = 0;
    ASSERT_TRUE(k->MausDownCheck(x, y, b, sh));
    k->DoScrollControl(120, 60);
    k->DoScrollControl(120, 60);
    // The press reports the value the knob already had, 0, although its point reads 500; the drag
    // steps are what move it.
    EXPECT_EQ(services.Take(),
              (std::vector<std::string>{"Pan 2 MA_KNOB 7 0", "Pan 2 MA_KNOB 7 500", "Pan 2 MA_KNOB 7 500"}));
    // The element's left edge, x = 100, does not count as a hit.
    int32_t border = 100;
    EXPECT_FALSE(k->MausDownCheck(border, y, b, sh));
    EXPECT_EQ(k->BStatus, kPassive);

    auto ranged = MakeKnob({"45", "270", "1"}, -50, 50);
    services.Take();
    ranged->DoScrollControl(120, 60);  // 500 per mille of -50..50
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Pan 2 MA_KNOB 7 0"}));
    // Left of the pivot: -50 + 100 * 167 / 1000 = -33.3.
    ranged->DoScrollControl(110, 70);  // 167 per mille
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Pan 2 MA_KNOB 7 -33.3"}));
}

TEST_F(TurnButtonTest, SettersClampAndReportWithoutStateChange) {
    auto k = MakeKnob({"45", "270", "1"});
    services.Take();
    k->SetScrollerByPromille(1200);
    EXPECT_DOUBLE_EQ(k->GetScrollerByValue(), 1000);
    k->SetScrollerByPromille(-5);
    EXPECT_DOUBLE_EQ(k->GetScrollerByValue(), 0);
    // Reported although the value is already 0, which makes the third entry expected below; the
    // next call passes true and stays silent.
    k->SetScrollerByValue(0);
    k->SetScrollerByValue(250, true);
    EXPECT_EQ(k->GetScrollerByPercent(), 25);
    EXPECT_EQ(k->BStatus, kPassive);
    EXPECT_EQ(services.Take(),
              (std::vector<std::string>{"Pan 2 MA_KNOB 7 1000", "Pan 2 MA_KNOB 7 0", "Pan 2 MA_KNOB 7 0"}));
    // Equal limits other than zero leave no span: the per mille reads 0 and the value stays at 300
    // whatever is set.
    auto zero = MakeKnob({"45", "270", "1"}, 300, 300);
    EXPECT_EQ(zero->GetScrollerByPromille(), 0);
    zero->SetScrollerByPromille(800, true);
    EXPECT_DOUBLE_EQ(zero->GetScrollerByValue(), 300);
}

// The stored text is read while the element is made, so it must be in place before MakeElement.
// Text that is no finite number starts the knob at 0, and 1e6 is held to 1000; a drag step writes
// the new value back.
TEST_F(TurnButtonTest, PersistedValueIsCheckedAndKept) {
    const int32_t set = ZkPersistanceMaster2::CPersistenz("Globale");
    const struct {
        const char* stored;
        double start;
    } cases[] = {{"250", 250}, {"nan", 0}, {"x", 0}, {"1e6", 1000}};
    for (const auto& c : cases) {
        persistence.SetPersistantValue(set, "MA_KNOB", c.stored);
        ZkTransferbutton r = KnobRecord({"45", "270", "1"});
        r.Persistent = "Globale";
        auto k = MakeElement<ZkTurnButton>(r);
        EXPECT_DOUBLE_EQ(k->GetScrollerByValue(), c.start) << c.stored;
        k->DoScrollControl(120, 60);
        EXPECT_EQ(persistence.GetPersistantValue("MA_KNOB", set), "500");
    }
}

TEST_F(TurnButtonTest, StripRowFollowsTheValue) {
    // 37 phases of 40 x 40 stacked: row r is coloured r.
    WriteBmp(scratch / "pics" / "strip.bmp", 40, 40 * 37, [](int32_t, int32_t y) { return uint32_t(y / 40); });
    AddBitmap("STRIP", "strip.bmp", "multibitmap");
    auto k = MakeKnob({"45", "270", "1"});
    // The row is the per mille times 36 / 1000, rounded down: 27 gives 0.97 and row 0, 28 gives
    // 1.008 and row 1. The last row therefore appears only at the full 1000.
    const struct {
        int32_t promille, row;
    } cases[] = {{0, 0}, {27, 0}, {28, 1}, {55, 1}, {500, 18}, {999, 35}, {1000, 36}};
    for (const auto& c : cases) {
        k->SetScrollerByPromille(c.promille, true, true);
        EXPECT_EQ(k->PassiveBitmap()->PhaseIndex(), c.row) << c.promille;
        EXPECT_EQ(RgbAt(ScenePicture(), 120, 70), uint32_t(c.row)) << c.promille;
    }
}

// A knob and its master button, made by the engine from their records.
struct KnobWithMaster : MainSceneTablesFixture {};

TEST_F(KnobWithMaster, OnlyTouchingTheKnobSwitchesItsMasterOn) {
    const int32_t master = AddElement("MA_ON", "BUTTON on off");
    // Set before Build, because the engine makes the button from this record.
    GetRecord(master).State = "passive";
    const int32_t knob = AddElement("MA_KNOB", "TURNER", "MAIN", {},
                                    {{"MASTER", "MA_ON"}, {"Sense", "1"}, {"StartAngle", "45"}, {"Range", "270"}});
    Build();
    auto& button = dynamic_cast<ZkButton&>(*engine->Elements[size_t(master)]);
    auto& k = dynamic_cast<ZkTurnButton&>(*engine->Elements[size_t(knob)]);
    ASSERT_TRUE(k.HasMaster());
    k.SetScrollerByValue(500);
    k.SetScrollerByPromille(200);
    k.PushMe(true);
    k.DoScrollControl(k.BLeft + 1, k.BTop + 5);
    EXPECT_EQ(button.BStatus, kPassive) << "setters, pushes and drag steps leave the master alone";
    int32_t x = k.BLeft + 2, y = k.BTop + 2, b = 1, sh = 0;
    ASSERT_TRUE(k.MausDownCheck(x, y, b, sh));
    EXPECT_EQ(button.BStatus, kActive) << "a press on the knob switches its master on";
    ASSERT_TRUE(k.MausDownCheck(x, y, b, sh));
    EXPECT_EQ(button.BStatus, kActive) << "and leaves a switched-on master alone";
}

}  // namespace
}  // namespace kv::skin::test
