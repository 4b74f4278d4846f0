// The run-time members of the element protocol answer "not answered" on an
// element class that has no behaviour for them, and the host hears commands
// in their four- or five-argument form.
#include <gtest/gtest.h>

#include "EngineFixture.h"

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
