// The strip: its frames over time on a manual clock, driven the way the main
// loop polls its switch-on and switch-off collections.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "skin/elements/ZkAnimation.h"
#include "skin/elements/tests/ButtonFixture.h"

namespace kv::skin::test {
namespace {

// Frame f of the strip picture is one colour: red f * 20.
uint32_t FrameColour(int32_t f) { return uint32_t(f * 20) << 16; }

struct StripFixture : ButtonFixture {
    NameIndex<int32_t> onColl, offColl;

    void SetUp() override {
        ButtonFixture::SetUp();
        WriteBmp(scratch / "pics" / "strip.bmp", 40, 200, [](int32_t, int32_t y) { return FrameColour(y / 20 + 1); });
        AddBitmap("STRIP", "strip.bmp", "MBM");
    }
    static ZkTransferbutton Strip(const std::string& phases = "10", const std::string& state = {}) {
        ZkTransferbutton r = GetRecord("STRIP", state);
        r.buttonname = "MA_LED";
        r.Passive = r.Active = r.PassiveRollover = r.ActiveRollover = r.Invisible = "";
        r.AddSpecial("Animation", "STRIP");
        r.AddSpecial("Phases", phases);
        r.AddSpecial("ActivePhase", phases);
        r.AddSpecial("PassivePhase", "1");
        return r;
    }
    std::unique_ptr<ZkAnimation> MakeStrip(ZkTransferbutton r, int32_t index = 7) {
        auto s = std::make_unique<ZkAnimation>();
        s->SetServices(&services);
        ZkElementContext c = SceneContext(r, index);
        c.AnimationOnColl = &onColl;
        c.AnimationOffColl = &offColl;
        s->CreateElement(c);
        s->SetLeinwand(sceneWindow.get());
        s->LoadGraphics(&sources);
        return s;
    }
    // One main-loop pass over the two collections; true while the strip is
    // still polled.
    bool Pass(ZkAnimation& s) {
        const std::string k = std::to_string(s.GetDBIndex());
        if (onColl.Has(k) && !s.DoAnimationOnControl()) onColl.Remove(k);
        if (offColl.Has(k) && !s.DoAnimationOffControl()) offColl.Remove(k);
        return onColl.Has(k) || offColl.Has(k);
    }
    bool Press(ZkAnimation& s, int32_t x = 20, int32_t y = 20) {
        int32_t button = 1, shift = 0;
        return s.MausDownCheck(x, y, button, shift);
    }
    uint32_t Shown() { return SceneAt(20, 20); }
};

}  // namespace

TEST_F(StripFixture, SwitchOnPlaysTheFramesAtTheirRateAndEndsActive) {
    auto s = MakeStrip(Strip());
    s->Paint();
    EXPECT_EQ(Shown(), FrameColour(1));
    const uint32_t t0 = clock.NowMs();
    ASSERT_TRUE(Press(*s));
    // The command goes out when the animation starts, the state still the old one.
    EXPECT_EQ(services.log, (std::vector<std::string>{"command Play 1 MA_LED 7"}));
    EXPECT_EQ(s->BStatus, kPassive);
    EXPECT_NEAR(s->Duration(), 416.67, 0.01);
    struct Step {
        uint32_t at;
        int32_t frame;
        int32_t state;
        bool polled;
    };
    const Step steps[] = {
        {0, 1, kPassive, true},   {41, 1, kPassive, true},  {42, 2, kPassive, true},   {374, 9, kPassive, true},
        {376, 10, kActive, true}, {416, 10, kActive, true}, {417, 10, kActive, false},
    };
    for (const Step& st : steps) {
        clock.Set(t0 + st.at);
        EXPECT_EQ(Pass(*s), st.polled) << st.at;
        EXPECT_EQ(Shown(), FrameColour(st.frame)) << st.at;
        EXPECT_EQ(s->BStatus, st.state) << st.at;
    }
    EXPECT_EQ(services.log.size(), 1u);
}

TEST_F(StripFixture, SwitchOffPlaysBackwardToThePassiveFrame) {
    persistence.UnloadAll();
    ZkTransferbutton r = Strip("10", "Active");
    r.Persistent = "Preset";
    auto s = MakeStrip(r);
    s->Paint();
    EXPECT_EQ(Shown(), FrameColour(10));
    const uint32_t t0 = clock.NowMs();
    ASSERT_TRUE(Press(*s));
    EXPECT_EQ(services.log.size(), 1u);
    const std::pair<uint32_t, int32_t> steps[] = {{0, 10}, {41, 10}, {42, 9}, {416, 1}};
    for (const auto& [at, frame] : steps) {
        clock.Set(t0 + at);
        EXPECT_TRUE(Pass(*s)) << at;
        EXPECT_EQ(Shown(), FrameColour(frame)) << at;
        EXPECT_EQ(s->BStatus, kActive) << at;
    }
    clock.Set(t0 + 417);
    EXPECT_FALSE(Pass(*s));
    EXPECT_EQ(s->BStatus, kPassive);
    EXPECT_EQ(Shown(), FrameColour(1));
    EXPECT_EQ(persistence.GetPersistantValue("MA_LED", 1), "passive");
}

TEST_F(StripFixture, RateRestartResetsAndTouch) {
    {  // 5 frames per second: each of 10 frames shows 200 ms; a later rate applies to the running animation
        auto s = MakeStrip(Strip());
        s->SetFramesPerSecond(5);
        EXPECT_DOUBLE_EQ(s->Duration(), 2000.0);
        const uint32_t t0 = clock.NowMs();
        s->PushMe();
        clock.Set(t0 + 190);
        Pass(*s);
        EXPECT_EQ(s->ActualPhase, 1);
        clock.Set(t0 + 210);
        Pass(*s);
        EXPECT_EQ(s->ActualPhase, 2);
        s->SetFramesPerSecond(10);
        clock.Set(t0 + 410);
        Pass(*s);
        EXPECT_EQ(s->ActualPhase, 5);
    }
    {  // a second click 100 ms in starts over at frame 1 and sends again
        services.log.clear();
        auto s = MakeStrip(Strip());
        const uint32_t t0 = clock.NowMs();
        Press(*s);
        clock.Set(t0 + 100);
        Pass(*s);
        EXPECT_EQ(s->ActualPhase, 3);
        EXPECT_EQ(s->BStatus, kPassive);
        Press(*s);
        Pass(*s);
        EXPECT_EQ(s->ActualPhase, 1);
        EXPECT_EQ(services.log.size(), 2u);
    }
    {  // ResetAnimation stops silently; the loud one always sends
        services.log.clear();
        auto s = MakeStrip(Strip());
        Press(*s);
        s->ResetAnimation("Passive");
        EXPECT_TRUE(onColl.Empty());
        EXPECT_EQ(Shown(), FrameColour(1));
        EXPECT_EQ(services.log.size(), 1u);
        s->ResetAnimationLoud("Active");
        s->ResetAnimationLoud("Active");
        EXPECT_EQ(s->BStatus, kActive);
        EXPECT_EQ(Shown(), FrameColour(10));
        EXPECT_EQ(services.log.size(), 3u);
        // SetPhase draws a frame and keeps the state; a repaint keeps that frame
        s->SetPhase(7);
        s->Paint();
        EXPECT_EQ(Shown(), FrameColour(7));
        EXPECT_EQ(s->BStatus, kActive);
        EXPECT_EQ(services.log.size(), 3u);
    }
    {  // NOTOUCH in any case: the mouse never pushes it, the host still can
        services.log.clear();
        ZkTransferbutton r = Strip();
        r.AddSpecial("NoTouch", "true");
        auto s = MakeStrip(r);
        EXPECT_FALSE(Press(*s));
        EXPECT_TRUE(onColl.Empty());
        s->PushMe();
        EXPECT_FALSE(onColl.Empty());
        EXPECT_EQ(services.log.size(), 1u);
    }
    {  // the edges are no hit; without an ActivePhase the strip takes no mouse
        auto s = MakeStrip(Strip());
        EXPECT_FALSE(Press(*s, 10, 20));
        EXPECT_FALSE(Press(*s, 50, 20));
        EXPECT_TRUE(Press(*s, 11, 11));
        ZkTransferbutton r = GetRecord("STRIP");
        r.AddSpecial("Animation", "STRIP");
        r.AddSpecial("Phases", "10");
        auto plain = MakeStrip(r, 8);
        EXPECT_FALSE(Press(*plain));
    }
}

TEST_F(StripFixture, PersistedStartState) {
    const std::pair<const char*, int32_t> cases[] = {{"active", kActive}, {"", kPassive}, {"invisible", kInvisible}};
    for (const auto& [stored, state] : cases) {
        persistence.UnloadAll();
        if (*stored) persistence.SetPersistantValue(1, "MA_LED", stored);
        ZkTransferbutton r = Strip();
        r.Persistent = "Preset";
        auto s = MakeStrip(r);
        EXPECT_EQ(s->BStatus, state) << stored;
        EXPECT_EQ(s->ActualPhase, state == kActive ? 10 : state == kPassive ? 1 : 0) << stored;
    }
}

// Settings under which the animation would never end, or frames naming no
// row of the picture.
TEST_F(StripFixture, UnsoundRatesPhasesAndFramesStayBounded) {
    {
        auto s = MakeStrip(Strip());
        for (double bad : {0.0, -5.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
            s->SetFramesPerSecond(bad);
            EXPECT_DOUBLE_EQ(s->FramesPerSecond(), 24.0) << bad;
        }
    }
    for (const char* phases : {"0", "-3"}) {
        auto s = MakeStrip(Strip(phases));
        s->PushMe();
        EXPECT_FALSE(Pass(*s)) << phases;
        EXPECT_EQ(s->BStatus, kActive) << phases;
        s->PushMe();
        EXPECT_FALSE(Pass(*s)) << phases;
        EXPECT_EQ(s->BStatus, kPassive) << phases;
    }
    auto s = MakeStrip(Strip());
    const std::pair<int32_t, int32_t> frames[] = {{0, 1}, {-4, 1}, {11, 10}, {1000000, 10}};
    for (const auto& [asked, drawn] : frames) {
        s->SetPhase(asked);
        EXPECT_EQ(Shown(), FrameColour(drawn)) << asked;
    }
}

TEST_F(StripFixture, SpecialsAreReadOnlyWhenSound) {
    ZkTransferbutton r = Strip();
    r.AddSpecial("Phases", "abc");        // not a number: keeps 10
    r.AddSpecial("PassivePhase", "2.5");  // halves to even
    r.AddSpecial("Remoted", "TRUE");
    r.AddSpecial("OneWay", "yes");
    auto s = MakeStrip(r);
    EXPECT_EQ(s->GetPhases(), 10);
    EXPECT_EQ(s->PassivePhase, 2);
    EXPECT_TRUE(s->Remoted);
    EXPECT_FALSE(s->OneWay);
    EXPECT_EQ(s->Specials().size(), 9u);  // the empty row 0 and eight specials
}

}  // namespace kv::skin::test
