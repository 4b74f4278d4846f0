// The window mover: a grip that answers hit tests and shows its state
// picture, without commands or state changes of its own.
#include <gtest/gtest.h>

#include "skin/elements/ZkWindowMover.h"
#include "skin/elements/tests/ButtonFixture.h"

namespace kv::skin::test {
namespace {

struct MoverFixture : ButtonFixture {
    // Sets the mover up in the order services, context, canvas, pictures, so that it comes back
    // ready to paint and to take presses. A persisted state has been taken over by the time it
    // returns, so a test has to fill the persistence before the call.
    std::unique_ptr<ZkWindowMover> MakeMover(ZkTransferbutton r) {
        auto m = std::make_unique<ZkWindowMover>();
        m->SetServices(&services);
        ZkElementContext c = SceneContext(r, 4);
        m->CreateElement(c);
        m->SetLeinwand(sceneWindow.get());
        m->LoadGraphics(&sources);
        return m;
    }
    // The parameters are throwaway copies: the check takes variables, and whatever it wrote to
    // them would stay in here.
    bool Press(ZkWindowMover& m, int32_t x, int32_t y, int32_t button = 1) {
        int32_t shift = 0;
        return m.MausDownCheck(x, y, button, shift);
    }
};

}  // namespace

TEST_F(MoverFixture, HitsInsideTheBorderWithAnyButtonAndChangesNothing) {
    auto m = MakeMover(GetRecord("WINDOWMOVER"));
    m->Paint();
    EXPECT_EQ(SceneAt(20, 20), kRed);
    struct Case {
        int32_t x, y, button;
        bool hit;
    };
    // The border itself is no hit: x 11 and 49 answer true, 10 and 50 false; y 11 and 29 answer
    // true, 10 and 30 false. Buttons 2 and 4 hit like button 1.
    const Case cases[] = {{11, 11, 1, true},  {49, 29, 1, true},  {10, 20, 1, false}, {50, 20, 1, false},
                          {20, 10, 1, false}, {20, 30, 1, false}, {20, 20, 2, true},  {20, 20, 4, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(Press(*m, c.x, c.y, c.button), c.hit) << c.x << "," << c.y;
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(m->MausUpCheck(x, y), c.hit);
        EXPECT_EQ(m->MausMoveCheck(x, y), c.hit);
    }
    // Four full press, release and move rounds inside the mover have gone by here, so an unwanted
    // state change or command would show.
    EXPECT_EQ(m->BStatus, kPassive);
    EXPECT_TRUE(services.log.empty());
    EXPECT_EQ(SceneAt(20, 20), kRed);
    // "notouch" in the type keyword: no press ever hits.
    auto still = MakeMover(GetRecord("WINDOWMOVER notouch"));
    EXPECT_FALSE(Press(*still, 20, 20));
}

TEST_F(MoverFixture, StatesPaintTheirPicturesAndInvisibleStillDrags) {
    auto m = MakeMover(GetRecord("WINDOWMOVER"));
    m->SetElementVisible(false);  // "WINDOWMOVER" carries no "invisible"
    EXPECT_EQ(m->BStatus, kPassive);
    const std::pair<int32_t, uint32_t> states[] = {
        {kActive, kGreen}, {kActiveRollover, kYellow}, {kPassiveRollover, kBlue}, {kInvisible, kGrey}};
    for (const auto& [state, colour] : states) {
        int32_t s = state;
        // No Paint follows, so the pixel shows that setting the state draws the matching picture
        // by itself.
        m->SetElementState(s, false);
        EXPECT_EQ(SceneAt(20, 20), colour) << state;
    }
    // The loop has left the mover in kInvisible, the last state of the table, and the press still
    // hits.
    EXPECT_TRUE(Press(*m, 20, 20));
    // The radio group resets Active only, never ActiveRollover.
    ZkTransferbutton r = GetRecord("WINDOWMOVER invisible", "Active");
    r.RadioGroup = "G";
    auto g = MakeMover(r);
    // The record says "G" and the reset "g": group names match without regard to case.
    g->ResetRadioGroup("g");
    EXPECT_EQ(g->BStatus, kPassive);
    int32_t ar = kActiveRollover;
    g->SetElementState(ar);
    g->ResetRadioGroup("G");
    EXPECT_EQ(g->BStatus, kActiveRollover);
    // With "invisible" in the keyword the call takes effect. Showing the mover again gives
    // Passive, not the ActiveRollover it had before.
    g->SetElementVisible(false);
    EXPECT_EQ(g->BStatus, kInvisible);
    g->SetElementVisible(true);
    EXPECT_EQ(g->BStatus, kPassive);
    EXPECT_TRUE(services.log.empty());
}

TEST_F(MoverFixture, ContextMenuSpecialsAndPersistedState) {
    // Stored before MakeMover, because the start state is read during set-up.
    persistence.SetPersistantValue(1, "MA_PLAY", "active");
    ZkTransferbutton r = GetRecord("WINDOWMOVER");
    r.Persistent = "Preset";
    r.AddSpecial("CONTEXTMENU", "MA_MOVER_CM");
    r.AddSpecial("ContextStartX", "100");
    r.AddSpecial("ContextStartY", "forty");  // not a number: stays 0
    auto m = MakeMover(r);
    EXPECT_EQ(m->BStatus, kActive);
    EXPECT_TRUE(m->HasContextMenu());
    EXPECT_EQ(m->ContextMenuName(), "MA_MOVER_CM");
    EXPECT_EQ(m->ContextPointX(), 100);
    EXPECT_EQ(m->ContextPointY(), 0);
    int32_t p = kPassive;
    m->SetElementState(p);
    EXPECT_EQ(persistence.GetPersistantValue("MA_PLAY", 1), "active");  // never written back
    m->UnloadAll();
    EXPECT_FALSE(m->HasContextMenu());
    // Painting after UnloadAll has to come through without pictures; nothing is compared.
    m->Paint();
}

}  // namespace kv::skin::test
