// The turntable: rotation by the layer's clock, speed changes without a
// jump, scratching (grab phase, drag values, release), the master button and
// strict hits.
#include <gtest/gtest.h>

#include "skin/controls/ZkTurnTable.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {
namespace {

ZkTransferbutton TableRecord(const char* start, const char* range,
                             std::vector<std::pair<const char*, const char*>> more = {}) {
    ZkTransferbutton r = kv::test::ElementRecord("MA_TABLE", "TURNTABLE", {100, 50, 40, 40}, "Scratch");
    r.Passive = "PLATTER";
    r.Phases = 36;
    r.AddSpecial("centerx", "20");
    r.AddSpecial("Centery", "20");
    r.AddSpecial("Sense", "1");
    r.AddSpecial("StartAngle", start);
    r.AddSpecial("Range", range);
    for (const auto& [n, v] : more) r.AddSpecial(n, v);
    return r;
}

struct TurnTableTest : ControlsFixture {
    void SetUp() override {
        ControlsFixture::SetUp();
        // 36 phases of 40 x 40 stacked: row r is coloured r.
        WriteBmp(scratch / "pics" / "platter.bmp", 40, 40 * 36, [](int32_t, int32_t y) { return uint32_t(y / 40); });
        AddBitmap("PLATTER", "platter.bmp", "multibitmap");
    }
    int32_t Row() { return int32_t(RgbAt(ScenePicture(), 120, 70)); }
};

TEST_F(TurnTableTest, PlayingTurnsByTheClockAndRedrawsOnWholeDegrees) {
    auto t = MakeElement<ZkTurnTable>(TableRecord("0", "360"));
    t->StartPlaying(0);
    EXPECT_EQ(t->SpeedRpm(), 33.0);
    EXPECT_TRUE(t->DoPlayControl());
    EXPECT_EQ(t->LastAngle(), 0);  // nothing turned yet, nothing drawn
    struct Step {
        uint32_t ms;
        int32_t angle, row;
    };
    for (const Step& s : {Step{500, 99, 9}, Step{500, 198, 19}}) {
        clock.Advance(s.ms);
        EXPECT_TRUE(t->DoPlayControl());
        EXPECT_EQ(t->LastAngle(), s.angle);
        EXPECT_EQ(t->PassiveBitmap()->PhaseIndex(), s.row);
        EXPECT_EQ(Row(), s.row);
    }
    // Faster from here on, without a jump.
    t->SetSpeed(45000);
    t->DoPlayControl();
    EXPECT_EQ(t->LastAngle(), 198);
    clock.Advance(1000);
    t->DoPlayControl();
    EXPECT_EQ(t->LastAngle(), (198 + 270) % 360);
    // A speed of 0 holds the platter; a speed again goes on from there.
    t->SetSpeed(0);
    clock.Advance(700);
    t->DoPlayControl();
    EXPECT_EQ(t->LastAngle(), 108);
    t->SetSpeed(33000);
    t->DoPlayControl();
    EXPECT_EQ(t->LastAngle(), 108);
    t->StopPlaying();
    EXPECT_FALSE(t->DoPlayControl());
    EXPECT_EQ(t->StartWert(), 0);
    EXPECT_EQ(Row(), 0);
}

TEST_F(TurnTableTest, AGrabSetsThePhaseOffsetDragsReportTheAngleAndTheReleaseRests) {
    auto t = MakeElement<ZkTurnTable>(TableRecord("0", "360"));
    services.Take();
    int32_t x = 101, y = 70, b = 1, s = 0;  // left of the centre: 90 degrees
    ASSERT_TRUE(t->MausDownCheck(x, y, b, s));
    EXPECT_EQ(t->phasenOffset(), -8);
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Scratch  MA_TABLE 7 0"}));
    t->DoScrollControl(120, 30);  // above: 180 degrees
    t->DoScrollControl(120, 30);  // reported again, changed or not
    EXPECT_EQ(t->StartWert(), 500);
    EXPECT_EQ(services.Take(), (std::vector<std::string>(2, "Scratch  MA_TABLE 7 500")));
    EXPECT_EQ(Row(), (500 * 35 / 1000 - 8 + 36) % 36);
    int32_t zero = 0;
    EXPECT_FALSE(t->MausUpCheck(zero, zero));
    EXPECT_EQ(t->phasenOffset(), 0);
    EXPECT_EQ(t->StartWert(), 0);
    EXPECT_EQ(Row(), 0);
}

TEST_F(TurnTableTest, ARangeThroughZeroAndTheCentreGiveTheirValues) {
    auto t = MakeElement<ZkTurnTable>(TableRecord("270", "180"));
    // The centre is (120, 70); points on the axes give whole angles.
    const struct {
        int32_t dx, dy, promille;
    } cases[] = {{10, 0, 0}, {0, 10, 500}, {-10, 0, 1000}, {0, -10, 0}, {0, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(t->GetValueByPromille(120 + c.dx, 70 + c.dy), c.promille) << c.dx << "," << c.dy;
}

TEST_F(TurnTableTest, NoTouchAndTheBordersAreNoGrab) {
    auto untouchable = MakeElement<ZkTurnTable>(TableRecord("0", "360", {{"notouch", "true"}}));
    int32_t x = 110, y = 60, b = 1, s = 0;
    EXPECT_FALSE(untouchable->MausDownCheck(x, y, b, s));
    EXPECT_TRUE(untouchable->MausMoveCheck(x, y));
    auto t = MakeElement<ZkTurnTable>(TableRecord("0", "360"));
    for (auto [bx, by] : {std::pair{100, 60}, std::pair{110, 90}, std::pair{140, 60}}) {
        int32_t px = bx, py = by;
        EXPECT_FALSE(t->MausDownCheck(px, py, b, s)) << bx << "," << by;
    }
}

}  // namespace
}  // namespace kv::skin::test
