// The animation element: its hidden form over the element's rectangle, the
// control's calls in order, and the timer command while started.
#include <gtest/gtest.h>

#include "skin/elements/ZkAnimator2.h"
#include "skin/elements/tests/GroupFixture.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin::test {
namespace {

// Checks the animation element against a test clock and a host that records its calls. AddAnimator
// writes the rectangle into the record, so it has to run before Build. Show builds, enters the
// scene and then empties the call list, so Ticks counts only timer events caused by the test body.
// Time passes only through Run, which advances the clock and then pumps the layer once; several
// periods inside one Run therefore arrive as a single late pass.
struct AnimatorFixture : GroupFixture {
    int32_t AddAnimator(int32_t left, int32_t top, int32_t width, int32_t height,
                        const std::vector<std::pair<std::string, std::string>>& specials = {}) {
        const int32_t i = AddElement("MA_ANIM", "ANIMATION", "MAIN", "", specials);
        GetRecord(i).left = left;
        GetRecord(i).top = top;
        GetRecord(i).width = width;
        GetRecord(i).height = height;
        return i;
    }
    ZkAnimator2& Anim(int32_t i) { return Group<ZkAnimator2>(i); }
    void Show() {
        Build();
        engine->SetScene(1, {});
        engine->PaintScene(1);
        layer->Pump();
        host.calls.clear();
    }
    int Ticks() {
        int n = 0;
        for (const std::string& c : host.calls) n += c.rfind("Befehl AN_TIMEREVENT", 0) == 0 ? 1 : 0;
        return n;
    }
    // Lets the clock run on by ms and the layer run what is due.
    void Run(uint32_t ms) {
        clock.Advance(ms);
        layer->Pump();
    }
};

TEST_F(AnimatorFixture, FormFollowsTheElementsRectangleAndStaysHidden) {
    AddScene("MAIN");
    const int32_t i = AddAnimator(100, 50, 200, 120);
    Show();
    ASSERT_NE(Anim(i).Anim(), nullptr);
    const window::WindowId form = Anim(i).Anim()->Window();
    ASSERT_NE(form, window::kNoWindow);
    const window::WindowId scene = engine->SceneWindows[1]->hwnd();
    EXPECT_EQ(layer->Parent(form), scene);
    EXPECT_EQ(layer->GetRect(form), gfx2d::Rect::FromSize(100, 50, 200, 120));
    EXPECT_FALSE(layer->IsVisible(form));
    // Changing BLeft alone does not move the form; the Paint that follows carries the new
    // rectangle over to the window.
    Anim(i).BLeft = 40;
    Anim(i).Paint();
    EXPECT_EQ(layer->GetRect(form), gfx2d::Rect::FromSize(40, 50, 200, 120));
    EXPECT_EQ(engine->GetAnimatorElement("MA_ANIM"), &Anim(i));
}

TEST_F(AnimatorFixture, ControlTakesItsCallsInOrder) {
    AddScene("MAIN");
    const int32_t i = AddAnimator(0, 0, 64, 32);
    Build();
    const AnimControl& control = Anim(i).Anim()->Control();
    // The control is compared right after Build, without Show, so these three calls come from
    // creation alone. Start and stop then append one call each.
    EXPECT_EQ(control.Calls(), (std::vector<int>{35, 35, 27}));
    EXPECT_EQ(control.Library(), "kinetic2.dll");
    EXPECT_EQ(control.Style().size(), 5u);
    EXPECT_EQ(control.Width, 64);
    EXPECT_EQ(control.Height, 32);
    Anim(i).StartAnimation();
    Anim(i).StopAnimation();
    EXPECT_EQ(control.Calls(), (std::vector<int>{35, 35, 27, 1, 12}));
}

TEST_F(AnimatorFixture, TicksEveryHundredMillisecondsWhileStartedWithAHost) {
    AddScene("MAIN");
    const int32_t i = AddAnimator(0, 0, 64, 32);
    Show();
    // Started without a host: the ticks go to nobody.
    Anim(i).StartAnimation();
    Run(100);
    EXPECT_EQ(Ticks(), 0);
    Anim(i).StopAnimation();

    // The host is set while the element is stopped, so the new start begins a full period: nothing
    // at 99 ms, the first tick at 100.
    Anim(i).SetComunicationObject(&host);
    Anim(i).StartAnimation();
    Run(99);
    EXPECT_EQ(Ticks(), 0);
    Run(1);
    EXPECT_EQ(Ticks(), 1);
    EXPECT_EQ(host.calls.front(), "Befehl AN_TIMEREVENT   0");
    Run(50);
    EXPECT_EQ(Ticks(), 1);
    Run(50);
    EXPECT_EQ(Ticks(), 2);
    // A late pass sends one tick, not a burst.
    Run(350);
    EXPECT_EQ(Ticks(), 3);
    // The late pass at 350 ms stood for three periods but sent one tick. The timer must go on
    // afterwards, with exactly one more tick in the next 100 ms.
    Run(100);
    EXPECT_EQ(Ticks(), 4);
    Anim(i).StopAnimation();
    Run(100);
    Run(100);
    EXPECT_EQ(Ticks(), 4);
    // After the unload nothing ticks, and a start does nothing.
    Anim(i).StartAnimation();
    Anim(i).UnloadAll();
    Run(100);
    Anim(i).StartAnimation();
    Run(100);
    EXPECT_EQ(Ticks(), 4);
}

TEST_F(AnimatorFixture, PushAndSpecialsAndHits) {
    AddScene("MAIN");
    // The two names differ only in case. The lookup of "mode" ignores case and returns the earlier
    // entry.
    const int32_t i = AddAnimator(10, 10, 20, 20, {{"Mode", "first"}, {"MODE", "second"}});
    Build();
    host.calls.clear();
    // PushMe switches the state between 2 and 0 and must not send anything to the host.
    Anim(i).PushMe();
    EXPECT_EQ(Anim(i).AnimatorState(), 2);
    Anim(i).PushMe();
    EXPECT_EQ(Anim(i).AnimatorState(), 0);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(Anim(i).GetSpecialValue("mode"), "first");
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // The rectangle spans 10 to 30 with both edges exclusive, so 11 and 29 hit while 10 and 30
    // miss. The loop copies each case because the hit test takes its coordinates by non-const
    // reference.
    for (Case c : {Case{11, 11, true}, Case{10, 15, false}, Case{29, 29, true}, Case{30, 15, false}}) {
        EXPECT_EQ(Anim(i).MausMoveCheck(c.x, c.y), c.hit) << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace kv::skin::test
