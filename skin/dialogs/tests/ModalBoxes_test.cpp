// What the four modal boxes answer for every key, button and close, what
// they hand back, and when the host's callback ticks, over a pump that
// plays a script of user actions.
#include <gtest/gtest.h>

#include <memory>

#include "skin/dialogs/ZkColorPicker2.h"
#include "skin/dialogs/ZkInputBox2.h"
#include "skin/dialogs/ZkMessagebox2.h"
#include "skin/dialogs/ZkSkinEditBox2.h"
#include "skin/dialogs/tests/BoxTestSupport.h"
#include "skin/engine/ZkCommunicationObject.h"

namespace kv::skin {
namespace {

using namespace test;

// Kept apart from the three keys that close a box: 65 is used where a key press must leave the box
// open, so the case then has to end by another step.
constexpr int32_t kSpaceKey = 32, kEnterKey = 13, kEscapeKey = 27, kOtherKey = 65;

struct FontCall {
    std::string font;
    double size;
};

// Declare a Rig before the box it serves. The function from Measure() holds the Rig's address, so
// the Rig must outlive the box and must not be moved or copied while the box measures with it.
struct Rig {
    std::shared_ptr<ScriptedPump> pump = std::make_shared<ScriptedPump>();
    std::vector<FontCall> measured;
    FontMeasure Measure() {
        // Notes the font and size of each request but takes the answer from FixedMeasure with the
        // text alone. Tests can so read which font a box asked for, while changing the font never
        // changes the measured result.
        return [this](std::string_view t, const std::string& font, double size) {
            measured.push_back({font, size});
            return FixedMeasure(t);
        };
    }
};

class CountingHost final : public ZkCommunicationObject {
public:
    int ticks = 0;
    void TimerCallbackEvent() override { ++ticks; }
};

TEST(ZkMessagebox2, KeysAndButtonsAnswer) {
    const struct {
        std::vector<ScriptStep> script;
        int32_t result;
        const char* what;
    } cases[] = {
        {{Button(1)}, 1, "button 1"},
        {{Button(2)}, 2, "button 2"},
        {{Button(3)}, 3, "button 3"},
        {{Key(kSpaceKey)}, 1, "Space"},
        {{Key(kEnterKey)}, 1, "Enter"},
        {{Key(kEscapeKey)}, 0, "Escape"},
        {{Key(kOtherKey), CloseBox()}, 0, "another key does nothing; the close box"},
    };
    // A fresh rig and box for each case, so no window, script or measured font carries over from
    // the row before.
    for (const auto& c : cases) {
        Rig rig;
        ZkMessagebox2 box(rig.pump, rig.Measure());
        box.InitSkinMessagebox("skin");
        rig.pump->script = c.script;
        EXPECT_EQ(box.ShowSkinMessagebox("Title", "Text", "Yes", "No", "Maybe"), c.result) << c.what;
        // Comparing the whole list also proves that the pump ran exactly one box for the call.
        EXPECT_EQ(rig.pump->titles, std::vector<std::string>{"Title"});
        EXPECT_FALSE(box.WindowLoaded()) << "every show destroys its window";
    }
}

TEST(ZkMessagebox2, CheckBoxState) {
    const struct {
        std::string checkText;
        bool startCrossed;
        std::vector<ScriptStep> script;
        int32_t result;
        bool crossed;
        const char* what;
    } cases[] = {
        {"Ask again", true, {Button(2)}, 2, true, "starts crossed, untouched"},
        {"Ask again", false, {CheckPress(), Button(1)}, 1, true, "one press crosses"},
        {"Ask again", true, {CheckPress(), CheckPress(), Key(kEnterKey)}, 1, true, "two presses leave it"},
        {"", true, {CheckPress(), Button(1)}, 1, false, "no check text: no check box, false back"},
    };
    for (const auto& c : cases) {
        Rig rig;
        ZkMessagebox2 box(rig.pump, rig.Measure());
        box.InitSkinMessagebox("skin");
        rig.pump->script = c.script;
        // The flag goes in as the starting mark and comes back as the final one. In the last case
        // it starts true and ends false although a press was scripted, because an empty check text
        // leaves no box to hold the mark.
        bool state = c.startCrossed;
        EXPECT_EQ(box.ShowSkinMessagebox("T", "Text", "OK", "Other", "", c.checkText, &state), c.result) << c.what;
        EXPECT_EQ(state, c.crossed) << c.what;
    }
}

TEST(ZkMessagebox2, HiddenButtonsDoNotAnswer) {
    Rig rig;
    ZkMessagebox2 box(rig.pump, rig.Measure());
    box.InitSkinMessagebox("skin");
    // The hidden buttons are pressed first on purpose: if either answered, the show would return 2
    // or 3 before the press on button 1 is reached.
    rig.pump->script = {Button(2), Button(3), Button(1)};
    EXPECT_EQ(box.ShowSkinMessagebox("T", "Only one", "OK"), 1);
}

TEST(ZkMessagebox2, InitSetsArialAndKeepsColourSizeAndCallback) {
    Rig rig;
    CountingHost host;
    ZkMessagebox2 box(rig.pump, rig.Measure());
    // Everything set here comes before Init, to show what survives it. The font name is replaced
    // by ARIAL, while the colour, the label size and the callback object stay.
    box.SetFontNameMessagebox("Courier");
    box.SetLabelFontColor(0xFF);
    box.SetLabelFontSize(12);
    box.Set_ModalTimer_CallBackObject(&host);
    box.InitSkinMessagebox("skin");
    EXPECT_EQ(box.LabelFontName(), "ARIAL") << "a name given before Init is lost";
    EXPECT_EQ(box.LabelFontColor(), 0xFF);
    EXPECT_EQ(box.LabelFontSize(), 12);
    EXPECT_TRUE(box.CallBackSet());
    // Two sizes are held: LabelFontSize still reads the 12 given before Init, but the scaled size
    // is 8.8 again. A size meant for drawing must therefore be set after Init, as the next step
    // does.
    EXPECT_DOUBLE_EQ(box.ScaledFontSize(), 8.8) << "Init sets the scaled size back";

    box.SetFontNameMessagebox("Courier");
    box.SetLabelFontSize(12);
    rig.pump->script = {Button(1)};
    box.ShowSkinMessagebox("T", "Text", "OK");
    // back() on an empty vector is undefined, so the test stops here if nothing was measured.
    ASSERT_FALSE(rig.measured.empty());
    EXPECT_EQ(rig.measured.back().font, "Courier");
    EXPECT_DOUBLE_EQ(rig.measured.back().size, 12);

    box.UnloadAll();
    EXPECT_EQ(box.LabelFontName(), "");
    EXPECT_EQ(box.LabelFontColor(), 0);
    EXPECT_FALSE(box.CallBackSet());
}

// The tick total runs through all the shows below: 0 without a callback, then 3, then 6, then
// still 6 once the interval is 0.
TEST(ModalBoxTimer, TicksOnlyDuringAShowAtTheWindowsInterval) {
    Rig rig;
    CountingHost host;
    ZkMessagebox2 box(rig.pump, rig.Measure());
    rig.pump->ticksPerShow = 3;
    rig.pump->script = {Button(1)};

    box.InitSkinMessagebox("skin");
    box.ShowSkinMessagebox("T", "no callback", "OK");
    EXPECT_EQ(rig.pump->intervals.back(), 0) << "no callback object: no ticks";

    box.InitSkinMessagebox("skin");
    box.Set_ModalTimer_CallBackObject(&host, 100);
    EXPECT_EQ(host.ticks, 0) << "nothing before the show";
    box.ShowSkinMessagebox("T", "ticks", "OK");
    EXPECT_EQ(rig.pump->intervals.back(), 100);
    EXPECT_EQ(host.ticks, 3);

    // Init keeps the callback object but not its interval: the 100 from the last show gives way to
    // 25, and three more ticks arrive without setting the callback again.
    box.InitSkinMessagebox("skin");
    box.ShowSkinMessagebox("T", "new window", "OK");
    EXPECT_EQ(rig.pump->intervals.back(), 25) << "a new window has the design interval";
    EXPECT_EQ(host.ticks, 6);

    box.InitSkinMessagebox("skin");
    // An interval of 0 stops the ticks even though a callback object is set, so the total stays at
    // 6.
    box.Set_ModalTimer_CallBackObject(&host, 0);
    box.ShowSkinMessagebox("T", "zero", "OK");
    EXPECT_EQ(rig.pump->intervals.back(), 0);
    EXPECT_EQ(host.ticks, 6);

    box.InitSkinMessagebox("skin");
    // 70000 is refused rather than clamped, which leaves the 25 that the new window started with.
    box.Set_ModalTimer_CallBackObject(&host, 70000);
    box.ShowSkinMessagebox("T", "out of range keeps the interval", "OK");
    EXPECT_EQ(rig.pump->intervals.back(), 25);
}

TEST(ModalBoxTimer, AShowDuringAShowAnswersZeroAtOnce) {
    Rig rig;
    ZkMessagebox2 box(rig.pump, rig.Measure());
    box.InitSkinMessagebox("skin");
    // -1 is no answer a box gives here, so it marks that the inner show has not run yet. The check
    // in the callback keeps it to one nested call however often the pump calls it.
    int32_t inner = -1;
    rig.pump->during = [&] {
        if (inner == -1) inner = int32_t(box.ShowSkinMessagebox("T", "again", "OK"));
    };
    rig.pump->script = {Button(1)};
    EXPECT_EQ(box.ShowSkinMessagebox("T", "first", "OK"), 1);
    EXPECT_EQ(inner, 0);
    // The refused inner show never reached the pump, so only the first title is listed.
    EXPECT_EQ(rig.pump->titles.size(), 1u);
    EXPECT_EQ(box.Layout().messageLabel.width, 30) << "the inner call leaves the showing layout alone";
}

TEST(ZkInputBox2, ClosingAnswersAndTexts) {
    const struct {
        std::string butt02;
        std::vector<ScriptStep> script;
        int32_t result;
        std::string text1, text2;
        const char* what;
    } cases[] = {
        {"Cancel", {Type(0, "a"), Type(1, "b"), Button(1)}, 1, "a", "b", "button 1 reads both"},
        {"Cancel", {Type(0, "a"), Type(1, "b"), Button(2)}, 2, "a", "b", "button 2 reads both"},
        {"Cancel", {Type(0, "a"), Type(1, "b"), Key(kEnterKey)}, 2, "a", "b", "Enter reads both"},
        {"", {Type(0, "a"), Key(kEnterKey)}, 1, "a", "two", "Enter with one button answers 1"},
        {"Cancel", {Type(0, "a"), Key(kEscapeKey)}, 1, "one", "two", "Escape leaves the texts as passed"},
        {"Cancel", {Type(0, "a"), CloseBox()}, 0, "one", "two", "the close box leaves them too"},
        {"", {Button(2), Key(kOtherKey), Button(1)}, 1, "one", "two", "a hidden button does not answer"},
    };
    for (const auto& c : cases) {
        Rig rig;
        ZkInputBox2 box(rig.pump, rig.Measure());
        box.InitSkinInputbox("skin");
        rig.pump->script = c.script;
        // The starting texts differ from the typed ones, so each case shows whether a field was
        // read back or left alone. Escape and button 1 both answer 1, and only the texts tell them
        // apart: "one" after Escape, "a" after the button.
        std::string t1 = "one", t2 = "two";
        EXPECT_EQ(box.ShowSkinInputbox("T", "L1", "L2", "L3", "L4", t1, t2, "OK", c.butt02), c.result) << c.what;
        EXPECT_EQ(t1, c.text1) << c.what;
        EXPECT_EQ(t2, c.text2) << c.what;
    }
}

TEST(ZkInputBox2, LabelSizeMeasuresTheTexts) {
    Rig rig;
    ZkInputBox2 box(rig.pump, rig.Measure());
    box.InitSkinInputbox("skin");
    rig.pump->script = {Button(1)};
    std::string t1, t2;
    box.ShowSkinInputbox("T", "", "", "", "", t1, t2, "OK", "");
    EXPECT_DOUBLE_EQ(rig.measured.back().size, 8.8);
    box.InitSkinInputbox("skin");
    // Set after Init, because Init puts the measuring size back to 8.8.
    box.SetLabelFontSize(12);
    box.ShowSkinInputbox("T", "", "", "", "", t1, t2, "OK", "");
    EXPECT_DOUBLE_EQ(rig.measured.back().size, 12);
    EXPECT_EQ(rig.measured.back().font, "ARIAL");
}

TEST(ZkSkinEditBox2, ClosingAnswersAndText) {
    const struct {
        std::string butt02, butt03;
        std::vector<ScriptStep> script;
        int32_t result;
        std::string text;
        const char* what;
    } cases[] = {
        {"", "Later", {Type(0, "x"), Button(3)}, 3, "x", "button 3 with button 2 omitted"},
        {"", "Later", {Type(0, "x"), Button(2)}, 2, "x", "the empty middle button answers"},
        {"No", "", {Type(0, "x"), Key(kEnterKey)}, 2, "x", "Enter"},
        {"", "", {Type(0, "x"), Key(kEnterKey)}, 1, "x", "Enter with one button answers 1"},
        {"No", "", {Type(0, "x"), Key(kEscapeKey)}, 1, "Input", "Escape leaves the text as passed"},
        {"No", "", {Type(0, "x"), CloseBox()}, 0, "Input", "close box"},
        {"No", "", {Type(0, "x"), Button(1)}, 1, "x", "button 1 hands the typed text back"},
    };
    for (const auto& c : cases) {
        Rig rig;
        ZkSkinEditBox2 box(rig.pump, rig.Measure());
        box.InitSkinEditBox("skin");
        rig.pump->script = c.script;
        // Enter follows the second button's text: with "No" it answers 2, with both optional texts
        // empty it answers 1. An empty second text does not silence button 2 when the third has
        // one, unlike the hidden buttons of the message box.
        std::string text = "Input";
        EXPECT_EQ(box.ShowSkinEditBox("T", "Line", text, "OK", "", c.butt02, c.butt03), c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST(ZkColorPicker2, ClosingAnswers) {
    const struct {
        int32_t count, perRow;
        std::vector<ScriptStep> script;
        int32_t result;
        const char* what;
    } cases[] = {
        {16, 8, {Button(2)}, 1, "confirmed unclicked: field 1"},
        {16, 8, {FieldClick(5), Key(kEnterKey)}, 5, "field 5 and Enter"},
        {16, 8, {FieldClick(5), Button(2)}, 5, "field 5 and button 2"},
        {16, 8, {FieldClick(5), FieldClick(99), Button(2)}, 5, "no field 99"},
        {16, 8, {FieldClick(5), Button(1)}, 0, "button 1"},
        {16, 8, {FieldClick(5), Key(kEscapeKey)}, 0, "Escape"},
        {16, 8, {FieldClick(5), Key(kOtherKey), CloseBox()}, 0, "close box"},
        {16, 0, {Button(2)}, 0, "no fields per row: nothing marked"},
        {0, 8, {Key(kEnterKey)}, 0, "no fields: nothing marked"},
    };
    for (const auto& c : cases) {
        auto pump = std::make_shared<ScriptedPump>();
        ZkColorPicker2 picker(pump);
        // The button texts go in as Cancel, then OK, so button 2 confirms and button 1 answers 0.
        // Confirming returns the marked field, counted from 1; with no fields, or none per row,
        // nothing is marked and that is 0 too.
        picker.InitSkinColorpicker("skin", "Colours", "Cancel", "OK", c.count, c.perRow);
        pump->script = c.script;
        EXPECT_EQ(picker.ShowSkinColorpicker(), c.result) << c.what;
    }
}

TEST(ZkColorPicker2, InitColorReadsDecimalAndHex) {
    auto pump = std::make_shared<ScriptedPump>();
    ZkColorPicker2 picker(pump);
    picker.InitSkinColorpicker("skin", "Colours", "Cancel", "OK", 4, 4);
    // Init marks field 1 by itself, which is why confirming without a click answers 1.
    EXPECT_EQ(picker.MarkedField(), 1);
    picker.InitColor(1, "255");
    // The &H prefix makes the text hexadecimal, so this is 0xFF00, or 65280.
    picker.InitColor(2, "&HFF00");
    picker.InitColor(3, "red");
    // Only fields 1 to 4 exist, so a valid number for field 9 is dropped and reading that field
    // gives no value.
    picker.InitColor(9, "1");
    EXPECT_EQ(picker.FieldColor(1), 255u);
    EXPECT_EQ(picker.FieldColor(2), 0xFF00u);
    EXPECT_EQ(picker.FieldColor(3), std::nullopt) << "no number changes nothing";
    EXPECT_EQ(picker.FieldColor(9), std::nullopt);
    EXPECT_EQ(picker.Layout().gridLeft, 49);
}

}  // namespace
}  // namespace kv::skin
