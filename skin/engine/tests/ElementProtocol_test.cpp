// The run-time members of the element protocol answer "not answered" on an
// element class that has no behaviour for them, and the host hears commands
// in their four- or five-argument form.
#include <gtest/gtest.h>

#include "skin/engine/tests/EngineFixture.h"

namespace kv::skin::test {
namespace {

TEST(ElementProtocol, RunTimeMembersDefaultToNotAnswered) {
    ZkElement e;
    EXPECT_FALSE(e.AnimationActive);
    EXPECT_FALSE(e.animationOnActive);
    EXPECT_FALSE(e.animationOffActive);
    EXPECT_FALSE(e.buttonlocked);
    EXPECT_FALSE(e.ActiveElement);
    EXPECT_FALSE(e.Resizer);
    EXPECT_FALSE(e.PopUpScroller);
    EXPECT_FALSE(e.letVisible);
    EXPECT_FALSE(e.MousewheelEvents);
    EXPECT_FALSE(e.TakesItsme());
    EXPECT_FALSE(e.DoPlayControl());
    EXPECT_FALSE(e.DoAnimationOnControl());
    EXPECT_FALSE(e.DoAnimationOffControl());
    EXPECT_FALSE(e.DoFadeControl(1, 1));
    EXPECT_FALSE(e.DoAnimControl(1, 1));
    int32_t x = 5, y = 6, b = 1, s = 0;
    EXPECT_FALSE(e.MausDownCheck(x, y, b, s, true));
    EXPECT_FALSE(e.MausMoveCheck(x, y));
    // The steps without an answer change nothing.
    e.DoMatrixControl(3, 4);
    e.ActivateMouseWheel();
    e.PopdownScroller();
    e.OrganiseAnimation();
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 6);
}

struct CommandForm : EngineFixture {};

TEST_F(CommandForm, ScrollerValueIsPassedOnlyWhenNotEmpty) {
    struct Case {
        std::string scroller;
        std::string expected;
    };
    const Case cases[] = {
        {"", "Befehl MA_VOL 3 SLIDER 7"},
        {"0", "Befehl MA_VOL 3 SLIDER 7 0"},
        {"42.5", "Befehl MA_VOL 3 SLIDER 7 42.5"},
    };
    for (const Case& c : cases) {
        host.calls.clear();
        engine->SendBefehl("MA_VOL", "3", "SLIDER", 7, c.scroller);
        EXPECT_EQ(host.calls, std::vector<std::string>{c.expected}) << "scroller '" << c.scroller << "'";
    }
    host.calls.clear();
    engine->SendBefehl("MA_VOL", "3", "SLIDER", 7);
    EXPECT_EQ(host.calls, std::vector<std::string>{"Befehl MA_VOL 3 SLIDER 7"});
}

TEST(HostProtocol, MatrixEventHasAnOptionalShortcutAndDragArgumentsFlowBack) {
    RecordingHost host;
    ZkCommunicationObject& h = host;
    h.MatrixEvent("MATRIX", 4, 2, 3, 1, std::nullopt);
    h.MatrixEvent("MATRIX", 4, 2, 3, 1, 9);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Matrix MATRIX 4 2,3 1", "Matrix MATRIX 4 2,3 1 9"}));

    // A host that changes the effect and replaces the data hands both back.
    struct Replacing : ZkCommunicationObject {
        void OLEDragDropEvent(ZkDropData& data, int32_t& Effect, int16_t, int16_t, float, float, const std::string&,
                              int32_t) override {
            data.files = {"/tmp/other.wav"};
            Effect = 1;
        }
    } replacing;
    ZkDropData data;
    data.files = {"/tmp/a.wav"};
    int32_t effect = 0;
    static_cast<ZkCommunicationObject&>(replacing).OLEDragDropEvent(data, effect, 1, 0, 1.f, 2.f, "main", 1);
    EXPECT_EQ(effect, 1);
    EXPECT_EQ(data.files, std::vector<std::string>{"/tmp/other.wav"});
}

}  // namespace
}  // namespace kv::skin::test

namespace kv::skin::test {
namespace {

// The factory hands every element the engine's fade and animation
// collections; what an element adds there the main loop drives.
struct Collecting : ZkElement {
    NameIndex<int32_t>* fade = nullptr;
    NameIndex<int32_t>* on = nullptr;
    NameIndex<int32_t>* off = nullptr;
    int32_t index = 0;
    int fadeSteps = 0;
    void CreateElement(ZkElementContext& c) override {
        CopyTransferToElement(*this, *c.record);
        index = c.elementindex;
    }
    void SetSpecialFadeColl(NameIndex<int32_t>* c) override { fade = c; }
    void SetAnimationColls(NameIndex<int32_t>* a, NameIndex<int32_t>* b) override {
        on = a;
        off = b;
    }
    bool DoFadeControl(int32_t, int32_t) override { return ++fadeSteps < 3; }
};

TEST_F(EngineFixture, ElementsGetTheFadeAndAnimationCollectionsTheMainLoopDrives) {
    std::vector<Collecting*> made;
    engine = MakeEngine([&made](const ZkTransferbutton&) {
        auto e = std::make_unique<Collecting>();
        made.push_back(e.get());
        return e;
    });
    engine->NoSleep = true;
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    ASSERT_FALSE(made.empty());
    // Every element can animate; the rows that fade (buttons) get the fade collection.
    Collecting* fading = nullptr;
    for (Collecting* e : made) {
        if (e->fade != nullptr) {
            EXPECT_EQ(e->fade, &engine->FadingElements);
            if (fading == nullptr) fading = e;
        }
        EXPECT_EQ(e->on, &engine->AnimationOnElements);
        EXPECT_EQ(e->off, &engine->AnimationOffElements);
    }
    ASSERT_NE(fading, nullptr);
    Collecting& first = *fading;
    first.fade->Add(std::to_string(first.index), first.index);
    first.AnimationActive = true;
    for (int k = 0; k < 5; ++k) engine->MainLoop();
    EXPECT_EQ(first.fadeSteps, 3);
    EXPECT_FALSE(first.AnimationActive);
    EXPECT_TRUE(engine->FadingElements.Empty());
}

}  // namespace
}  // namespace kv::skin::test
