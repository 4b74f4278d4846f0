/*
 * Checks elements at three levels: the bare base class, the copying of a record into an element,
 * and a loaded skin in which the engine sorts elements into layers and offers them a click. The
 * last part uses an element that logs each hit test, so the log shows whom the engine asked and
 * where it stopped.
 */
#include <gtest/gtest.h>

#include "skin/engine/tests/EngineFixture.h"
#include "testing/ElementRecord.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
// An element that takes its record and answers hit tests in its rectangle.
struct TestElement : ZkElement {
    std::vector<std::string>* log;
    explicit TestElement(std::vector<std::string>* l) : log(l) {}
    void CreateElement(ZkElementContext& c) override { CopyTransferToElement(*this, *c.record); }
    // The left and top edges belong to the element, the right and bottom ones do not: with left 10
    // and width 30, x = 39 hits and x = 40 misses.
    bool MausDownCheck(int32_t& x, int32_t& y, int32_t&, int32_t&, bool) override {
        const bool hit = x >= BLeft && x < BRight && y >= BTop && y < BBottom;
        log->push_back("check " + BName + (hit ? " hit" : ""));
        return hit;
    }
};
}  // namespace

TEST(ZkElement, MembersWithoutBehaviourAreSkippedStepsThatAnswerEmpty) {
    ZkElement bare;
    int32_t x = 5, y = 5, b = 1, s = 0;
    EXPECT_FALSE(bare.MausDownCheck(x, y, b, s));
    EXPECT_FALSE(bare.MausUpCheck(x, y));
    EXPECT_FALSE(bare.DoFadeControl(1, 1));
    std::vector<ZkValue> none;
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bare.UniversalObjectBefehl("whatever", none)));
    EXPECT_EQ(bare.GetSpecialValue("k"), "");
    EXPECT_EQ(bare.GetListScrollerName(), "");
    EXPECT_EQ(bare.BStatus, kPassive);
    EXPECT_EQ(bare.BLeft + bare.BTop + bare.BWidth + bare.BHeight, 0);
}

TEST(ZkElement, RecordFieldsAreCopiedWithDerivedEdges) {
    ZkTransferbutton r = kv::test::ElementRecord("MA_PLAY", "BUTTON push", {10, 20, 30, 40}, "MA_PLAY", "1");
    r.Persistent = "Mix";
    ZkElement e;
    CopyTransferToElement(e, r);
    EXPECT_EQ(e.BName, "MA_PLAY");
    EXPECT_EQ(e.BSubTyp, "BUTTON push");
    // The edges are worked out from position and size: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(e.BRight, 40);
    EXPECT_EQ(e.BBottom, 60);
    EXPECT_EQ(e.BFunctionValue, "1");
    EXPECT_EQ(e.BPersistenz, "Mix");
}

TEST_F(EngineFixture, ElementsJoinTheirScenesLayersAndAreHitLastFirst) {
    std::vector<std::string> log;
    engine = MakeEngine([&](const ZkTransferbutton&) { return std::make_unique<TestElement>(&log); });
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    auto& names = engine->GetNameIndexCollection();
    const int32_t bg = names.Get("MA_BACKGROUND"), play = names.Get("MA_PLAY"), stop = names.Get("MA_STOP");
    EXPECT_EQ(engine->FirstLists[1], std::vector<int32_t>{bg});
    EXPECT_EQ(engine->SecondLists[1], std::vector<int32_t>{stop});
    EXPECT_EQ(engine->LastLists[1], std::vector<int32_t>{play});
    EXPECT_EQ(engine->GetElement("ma_play"), engine->Elements[play].get());
    EXPECT_EQ(engine->GetElement(""), nullptr);
    // Layers are asked from the top down. MA_PLAY in the last layer misses, MA_STOP in the second
    // one hits, and the search ends there, so MA_BACKGROUND is not asked.
    engine->MausDown(1, 0, 355, 405, "MAIN", 1);
    EXPECT_EQ(log, (std::vector<std::string>{"check MA_PLAY", "check MA_STOP hit"}));
}
