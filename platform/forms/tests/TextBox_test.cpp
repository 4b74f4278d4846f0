// The text box: typing and its change reports, caret and selection keys,
// clipboard shortcuts, composition, refused characters, wrapping, sideways
// scrolling, centring, focus and the blinking caret.
#include "platform/forms/TextBox.h"

#include "platform/forms/tests/FormsFixture.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

namespace {

// Holds one text box and counts its change and focus-loss reports; previewed keeps the keys its
// owner was shown.
struct TextBoxTest : FormsFixture {
    std::unique_ptr<TextBox> box;
    int changes = 0;
    int lost = 0;
    std::vector<int32_t> previewed;

    // Leaves the box without the focus, so a test that types must call Focus first. Changes are
    // counted from the end of the set-up.
    void Make(bool multiLine, Rect r = Rect::FromSize(20, 30, 200, 20)) {
        box = std::make_unique<TextBox>(*layer, fonts, multiLine);
        box->SetLook(look);
        box->Create(top, r, "box");
        box->Show(true);
        box->OnChange = [this] { ++changes; };
        box->OnLostFocus = [this] { ++lost; };
        box->OnKeyPreview = [this](const KeyEvent& k) { previewed.push_back(k.keyCode); };
        layer->Pump();
    }
    // Takes the focus by a real click just inside the corner, which also places the caret. The
    // ASSERT leaves this helper only, so a test would still run on after a failure.
    void Focus() {
        Click(Point{box->GetRect().left + 1, box->GetRect().top + 1});
        ASSERT_TRUE(box->HasFocus());
    }
    // The font is monospaced, so the width of one letter serves for all the letters typed here. It
    // needs no box and may be called before Make.
    int32_t CharWidth() { return fonts.Measure(look.font, "x").width; }
};

}  // namespace

TEST_F(TextBoxTest, EachTypedCharacterAndEachPasteReportsOneChange) {
    Make(false);
    Focus();
    Type("hallo");
    EXPECT_EQ(box->Text(), "hallo");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(box->Caret(), 5);
    // Every key is seen by the owner first, Enter and Escape too.
    Key(vk::kReturn, '\r');
    Key(vk::kEscape, 27);
    EXPECT_EQ(previewed.back(), vk::kEscape);
    EXPECT_EQ(changes, 5);  // neither changes a single-line text

    // The leading space is kept and the text from the line break on is dropped; the whole paste
    // counts as one change.
    layer->SetClipboardText(" Welt\nzweite Zeile");
    CtrlKey('V');
    EXPECT_EQ(box->Text(), "hallo Welt");  // a single line keeps the first line
    EXPECT_EQ(changes, 6);
}

TEST_F(TextBoxTest, CaretAndSelectionFollowTheKeys) {
    Make(false);
    Focus();
    Type("abcdef");
    struct Step {
        int32_t key;
        bool shift;
        int32_t caret, selStart, selLength;
        const char* text;
    };
    // The steps build on each other, starting with the caret at 6. Shift+Left and Shift+Home
    // extend the selection from its fixed end at 5. Right without Shift then goes to the
    // selection's right end, 5, and not one step on from the caret at 0. Delete removes a
    // selection whole, and Backspace in an empty text does nothing.
    const Step steps[] = {
        {vk::kLeft, false, 5, 5, 0, "abcdef"}, {vk::kLeft, true, 4, 4, 1, "abcdef"},
        {vk::kHome, true, 0, 0, 5, "abcdef"},  {vk::kRight, false, 5, 5, 0, "abcdef"},
        {vk::kBack, false, 4, 4, 0, "abcdf"},  {vk::kHome, false, 0, 0, 0, "abcdf"},
        {vk::kDelete, false, 0, 0, 0, "bcdf"}, {vk::kEnd, true, 4, 0, 4, "bcdf"},
        {vk::kDelete, false, 0, 0, 0, ""},     {vk::kBack, false, 0, 0, 0, ""},
    };
    for (const Step& s : steps) {
        if (s.shift)
            ShiftKey(s.key);
        else
            Key(s.key);
        EXPECT_EQ(box->Caret(), s.caret) << "key " << s.key;
        EXPECT_EQ(box->SelectionStart(), s.selStart) << "key " << s.key;
        EXPECT_EQ(box->SelectionLength(), s.selLength) << "key " << s.key;
        EXPECT_EQ(box->Text(), s.text) << "key " << s.key;
    }
}

TEST_F(TextBoxTest, CtrlShortcutsSelectCopyCutAndPaste) {
    Make(false);
    Focus();
    Type("abc");
    CtrlKey('A');
    EXPECT_EQ(box->SelectedText(), "abc");
    CtrlKey('C');
    EXPECT_EQ(layer->ClipboardText(), "abc");
    const int before = changes;
    // Cutting is one change and puts "abc" on the clipboard; the two pastes below bring the count
    // to before + 3.
    CtrlKey('X');
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(changes, before + 1);
    CtrlKey('V');
    CtrlKey('V');
    EXPECT_EQ(box->Text(), "abcabc");
    EXPECT_EQ(changes, before + 3);
    // Ctrl with a letter types nothing.
    EXPECT_EQ(box->Length(), 6);
}

TEST_F(TextBoxTest, ACompositionIsShownButNotTakenUntilCommitted) {
    Make(false);
    Focus();
    // The unfinished text is kept apart from Text(), so the owner hears of no change until the
    // commit.
    backend->Compose("ni", 2);
    layer->Pump();
    EXPECT_EQ(box->Composition(), "ni");
    EXPECT_EQ(box->Text(), "");
    EXPECT_EQ(changes, 0);
    backend->TypeText("\xe4\xbd\xa0");  // the method commits one character
    layer->Pump();
    EXPECT_EQ(box->Composition(), "");
    EXPECT_EQ(box->Text(), "\xe4\xbd\xa0");
    EXPECT_EQ(changes, 1);
}

TEST_F(TextBoxTest, RefusedCharactersStayOutOfTypedAndPastedText) {
    Make(false);
    // Lets through code points below 0x100: the umlaut passes, the CJK character does not.
    box->Accepts = [](char32_t c) { return c < 0x100; };
    Focus();
    // The three characters come as one piece of input, so the two that are accepted make one
    // change, unlike Type, which sends a key for each character.
    backend->TypeText(
        "\xc3\xa4\xe4\xbd\xa0"
        "b");  // ä, a CJK character, b
    layer->Pump();
    EXPECT_EQ(box->Text(),
              "\xc3\xa4"
              "b");
    EXPECT_EQ(changes, 1);
    backend->TypeText("\xe4\xbd\xa0");  // nothing left: no change
    layer->Pump();
    EXPECT_EQ(changes, 1);
}

TEST_F(TextBoxTest, MultiLineTextWrapsAtWordsAndEnterStartsALine) {
    const int32_t cw = CharWidth();
    ASSERT_GT(cw, 0);
    // Eight characters fit on a line, with 2 pixels to spare.
    Make(true, Rect::FromSize(10, 10, cw * 8 + 2, 100));
    Focus();
    Type("aaa bbb ccc");
    ASSERT_EQ(box->LineCount(), 2);
    EXPECT_EQ(box->LineStart(1), 8);  // "aaa bbb " then "ccc"
    Key(vk::kReturn, '\r');
    Type("d");
    EXPECT_EQ(box->Text(), "aaa bbb ccc\nd");
    EXPECT_EQ(box->LineCount(), 3);
    // Eleven characters, the Enter and the "d" make 13; unlike in a single-line box, Enter changes
    // the text.
    EXPECT_EQ(changes, 13);
    // The caret stands after the centred "d", half a character right of the middle. "ccc" starts
    // one and a half characters left of the middle, so the same x is two characters into it: 8 + 2
    // = 10.
    Key(vk::kUp);
    EXPECT_EQ(box->Caret(), 10);  // into "ccc" at the x it left (both lines centred)
    // A word longer than the line breaks inside itself.
    box->SetText("abcdefghijklmnop");
    EXPECT_EQ(box->LineCount(), 2);
    // Sixteen letters without a space split after the eighth.
    EXPECT_EQ(box->LineStart(1), 8);
}

TEST_F(TextBoxTest, ShortTextIsCentredAndALongSingleLineScrollsToKeepTheCaretInView) {
    const int32_t cw = CharWidth();
    Make(false, Rect::FromSize(20, 30, cw * 10, 20));
    box->SetText("abcd");
    // Ten characters of room less four of text leaves six, three on either side.
    EXPECT_EQ(box->LineLeft(0), (cw * 10 - cw * 4) / 2);
    Focus();
    // The click in Focus landed left of the centred text, so the caret is sent to the end before
    // typing.
    Key(vk::kEnd);
    // Makes twenty characters in a box ten wide, so the text must scroll for the caret to stay
    // inside.
    Type("efghijklmnopqrst");
    const Point caret = box->CaretPoint();
    EXPECT_GE(caret.x, 0);
    EXPECT_LT(caret.x, cw * 10);
    Key(vk::kHome);
    EXPECT_EQ(box->CaretPoint().x, 0);
}

TEST_F(TextBoxTest, ClicksPlaceTheCaretDoubleClickSelectsAWordAndDragSelects) {
    const int32_t cw = CharWidth();
    Make(false, Rect::FromSize(0, 0, cw * 20, 20));
    box->SetText("eins zwei");
    const int32_t left = box->LineLeft(0);
    // One pixel past the boundary between "z" and "w", so the nearest caret place is 6.
    Click(Point{left + cw * 6 + 1, 5});
    EXPECT_EQ(box->Caret(), 6);
    // The clock has not moved since the first click, which is what joins the two.
    Click(Point{left + cw * 6 + 1, 5});  // the second press makes a double click
    EXPECT_EQ(box->SelectedText(), "zwei");
    // Separates the next press from the double click, so that it starts a plain drag.
    clock.Advance(1000);
    backend->MouseDown(Point{left + 1, 5}, kButtonLeft);
    // From just past place 0 to just past place 3, which covers "ein" and leaves out the "s".
    backend->MouseMove(Point{left + cw * 3 + 1, 5});
    backend->MouseUp(Point{left + cw * 3 + 1, 5}, kButtonLeft);
    layer->Pump();
    EXPECT_EQ(box->SelectedText(), "ein");
}

TEST_F(TextBoxTest, FocusStartsTextInputAtTheCaretAndItsLossIsReported) {
    Make(false);
    Focus();
    EXPECT_EQ(layer->TextInputWindow(), box->Window());
    EXPECT_TRUE(backend->TextInputOn());
    // Lies outside the box, on the window that takes the focus when clicked.
    Click(Point{300, 250});  // the top window takes the focus
    EXPECT_FALSE(box->HasFocus());
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(backend->TextInputOn());
    // Typing now goes nowhere near the box.
    Type("x");
    EXPECT_EQ(box->Text(), "");
}

TEST_F(TextBoxTest, TheCaretBlinksByTheLayerClock) {
    Make(false);
    box->SetText("ab");
    Focus();
    EXPECT_TRUE(box->CaretShown());
    const Point c = box->CaretPoint();
    // Reads two pixels below the caret's top, inside its stroke, and drops the alpha byte.
    auto caretPixel = [&] { return layer->GetSurface(box->Window()).GetPixel(c.x, c.y + 2) & 0xFFFFFF; };
    EXPECT_EQ(caretPixel(), 0x000000u);
    // CaretShown follows the clock by itself, but the pixels change only when Tick redraws, so
    // Tick comes before each look at them.
    clock.Advance(TextBox::kBlinkMs);
    EXPECT_FALSE(box->CaretShown());
    box->Tick();
    EXPECT_EQ(caretPixel(), 0xFFFFFFu);
    clock.Advance(TextBox::kBlinkMs);
    box->Tick();
    EXPECT_EQ(caretPixel(), 0x000000u);
}
