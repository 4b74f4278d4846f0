// The text field element and its host form over a scene window of the
// headless layer: defaults, typing and its reports, Enter and Escape, silent
// sets and the caret, refused characters, composition, states and
// persistence, the single-line box's centring, style words.
#include <gtest/gtest.h>

#include "platform/window/KeyCodes.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "testing/ElementRecord.h"

using namespace kv::skin;
using namespace kv::skin::test;
using namespace kv::window;

namespace {

// Keeps a service log of its own for text events, beside the one the base fixture has. As a member
// of the fixture it outlives the elements a test body makes.
struct TextEditTest : ControlsFixture {
    RecordingFormServices texts;

    // The element covers 20 to 140 across and starts at 30 down, which the click points below are
    // built from. The height is open because the placing of the text box depends on it.
    ZkTransferbutton Record(std::vector<std::pair<std::string, std::string>> specials = {}, int32_t height = 20) {
        ZkTransferbutton r = kv::test::ElementRecord("TE_NAME", "TEXTEDIT", {20, 30, 120, height}, "SetName");
        for (const auto& [n, v] : specials) r.AddSpecial(n, v);
        return r;
    }
    std::unique_ptr<ZkTextEdit> Make(ZkTransferbutton r, int32_t index = 7) {
        auto e = std::make_unique<ZkTextEdit>();
        // Must come before CreateElement, since a "Text" special is already reported as a change
        // while the element is being set up.
        e->SetServices(&texts);
        ZkElementContext c = SceneContext(r, index);
        e->CreateElement(c);
        e->LoadGraphics(&sources);
        e->Paint();
        // Delivers what construction and painting have queued, so that a test starts from a
        // settled window.
        layer->Pump();
        return e;
    }
    void ClickAt(int32_t x, int32_t y) {
        backend->MouseDown(kv::gfx2d::Point{x, y}, kButtonLeft);
        backend->MouseUp(kv::gfx2d::Point{x, y}, kButtonLeft);
        layer->Pump();
    }
    // Sends the key's code and the character it types as separate things. A character of 0 means a
    // key that types nothing, such as Home. Pumping after each stroke lets the field handle it
    // before the next one comes.
    void Key(int32_t code, int32_t character = 0) {
        backend->KeyPress(code, character);
        backend->KeyRelease(code);
        layer->Pump();
    }
    void Type(const std::string& ascii) {
        for (char ch : ascii) {
            // Key codes for letters are those of the capitals, so 'a' (97) is sent as code 65 with
            // the character 97. Other characters serve as their own code, which fits digits and
            // the space but not punctuation.
            const char up = ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch;
            Key(up, static_cast<unsigned char>(ch));
        }
    }
};

}  // namespace

// An unusable special falls back to the default instead of failing: font sizes "0" and "abc" give
// 8, and "normal" gives STANDARD. Only the word true, in any case, switches on several lines, so
// "1" does not. Colours come back in one six-digit form whichever way they were written, and
// "12.5" becomes the size 12.
TEST_F(TextEditTest, SpecialsFillTheHostFormWithDefaults) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> specials;
        bool multi;
        const char *back, *font, *style, *fore;
        int32_t size;
    };
    const Case cases[] = {
        {{}, false, "&HFFFFFF", "ARIAL", "STANDARD", "&H000000", 8},
        {{{"Multiline", "true"}, {"STYLE", "normal"}, {"FontSize", "0"}},
         true,
         "&HFFFFFF",
         "ARIAL",
         "STANDARD",
         "&H000000",
         8},
        {{{"Multiline", "1"}, {"FontSize", "abc"}, {"BACKCOLOR", "&HFF"}, {"FONT", "Courier"}},
         false,
         "&H0000FF",
         "Courier",
         "STANDARD",
         "&H000000",
         8},
        {{{"fontsize", "12.5"}, {"STYLE", "Bold"}, {"ForeColor", "0x00FF00"}},
         false,
         "&HFFFFFF",
         "ARIAL",
         "Bold",
         "&H00FF00",
         12},
    };
    for (const Case& c : cases) {
        auto e = Make(Record(c.specials));
        EXPECT_EQ(e->HostForm()->MultiLine(), c.multi);
        EXPECT_EQ(e->GetTEAlignment(), "CENTER");
        EXPECT_EQ(e->GetTEBackcolor(), c.back);
        EXPECT_EQ(e->GetTEStyle(), c.style);
        EXPECT_EQ(e->GetTEForeColor(), c.fore);
        EXPECT_EQ(e->GetTEFontSize(), c.size);
        EXPECT_EQ(e->GetTEFont(), c.font);
        EXPECT_EQ(e->GetEditText(), "");
        EXPECT_TRUE(texts.Take().empty());  // no initial text: nothing reported
    }
}

TEST_F(TextEditTest, TypingReportsEachCharacterAndEnterSendsTheKeyThenLostFocus) {
    auto e = Make(Record({{"Text", "Hi"}}));
    // The initial text is a change like any other.
    EXPECT_EQ(texts.Take(), (std::vector<std::string>{"SetName textChanged TE_NAME 7"}));
    ClickAt(20 + 100, 30 + 10);
    // Fixes the caret behind "Hi", so the result does not depend on where in the centred text the
    // click landed.
    Key(vk::kEnd);
    Type("llo");
    EXPECT_EQ(e->GetEditText(), "Hillo");
    EXPECT_EQ(texts.Take(), std::vector<std::string>(3, "SetName textChanged TE_NAME 7"));
    Key('A', 0);  // a letter that types nothing reaches nobody
    // Enter passes on the key and then LostFocus, but the box goes on taking keys: the Escape that
    // follows is still reported, and the click outside causes a LostFocus of its own.
    Key(vk::kReturn, '\r');
    EXPECT_EQ(texts.Take(), (std::vector<std::string>{"key 13 0", "LostFocus 7"}));
    Key(vk::kEscape, 27);
    EXPECT_EQ(texts.Take(), (std::vector<std::string>{"key 27 0"}));
    // Clicking elsewhere in the scene takes the focus: LostFocus again.
    ClickAt(5, 150);
    EXPECT_EQ(texts.Take(), (std::vector<std::string>{"LostFocus 7"}));
}

// Enter is text here, so it counts as a third change and sends neither a key nor LostFocus.
TEST_F(TextEditTest, AMultiLineFieldTakesEnterAsALineAndPassesOnlyEscape) {
    auto e = Make(Record({{"Multiline", "TRUE"}}, 60));
    ClickAt(20 + 60, 30 + 5);
    Type("a");
    Key(vk::kReturn, '\r');
    Type("b");
    Key(vk::kEscape, 27);
    EXPECT_EQ(e->GetEditText(), "a\nb");
    EXPECT_EQ(texts.Take(), (std::vector<std::string>{"SetName textChanged TE_NAME 7", "SetName textChanged TE_NAME 7",
                                                      "SetName textChanged TE_NAME 7", "key 27 0"}));
}

// After a silent set the caret returns to where the user last had it, or to the end of a shorter
// text. That place is remembered apart from the actual caret: "abc" forces it to 3, yet the next
// long text puts it back at 5.
TEST_F(TextEditTest, ASilentSetSendsNothingAndPutsTheCaretBack) {
    auto e = Make(Record());
    ClickAt(20 + 60, 30 + 10);
    EXPECT_EQ(e->SetEditTextSilent("abcdefghi"), 0);
    Key(vk::kHome);
    for (int i = 0; i < 4; ++i) Key(vk::kRight);
    Type("X");  // the 5th character of 10, the caret after it
    EXPECT_EQ(e->GetEditText(), "abcdXefghi");
    texts.Take();
    struct Step {
        const char* text;
        int32_t caret;
    };
    for (const Step& s : {Step{"abc", 3}, Step{"abcdefghijklmnopqrst", 5}, Step{"abcdefghijklmnopqrst", 5}}) {
        e->SetEditTextSilent(s.text);
        EXPECT_EQ(e->GetEditText(), s.text);
        EXPECT_EQ(e->HostForm()->Text1().Caret(), s.caret) << s.text;
    }
    EXPECT_TRUE(texts.Take().empty());
    // The silence covers just the set itself and must not last into the user's typing.
    Type("y");  // the next typed character is reported again
    EXPECT_EQ(texts.Take().size(), 1u);
}

// The box holds UTF-8 while the element's members speak Windows-1252. The umlaut and the euro sign
// become the single bytes E4 and 80, and the CJK character has no byte there, so it never enters
// the text.
TEST_F(TextEditTest, CharactersWindows1252LacksAreRefusedAndTextsConvertAtTheMembers) {
    auto e = Make(Record());
    ClickAt(20 + 60, 30 + 10);
    backend->TypeText("\xc3\xa4\xe2\x82\xac\xe4\xb8\xad");  // a-umlaut, euro, a CJK character
    layer->Pump();
    EXPECT_EQ(e->GetEditText(), "\xe4\x80");
    e->SetEditTextSilent("Gr\xfc\xdf");
    EXPECT_EQ(e->HostForm()->Text1().Text(), "Gr\xc3\xbc\xc3\x9f");
    // Start and length count characters, not bytes: 2 and 2 select the last two letters, which
    // take four bytes in the box and two in the result.
    e->HostForm()->Text1().Select(2, 2);
    EXPECT_EQ(e->GetEditSelectedText(), "\xfc\xdf");
    EXPECT_EQ(e->GetSelectedText(), e->GetEditSelectedText());
}

TEST_F(TextEditTest, ACompositionReportsNothingUntilCommitted) {
    auto e = Make(Record());
    ClickAt(20 + 60, 30 + 10);
    // An unfinished input of two code points, the letter and its combining mark. It is not yet
    // part of the text, so only the commit of the single composed letter makes a report.
    backend->Compose("a\xcc\x88", 2);
    layer->Pump();
    EXPECT_TRUE(texts.Take().empty());
    backend->TypeText("\xc3\xa4");
    layer->Pump();
    EXPECT_EQ(texts.Take().size(), 1u);
    EXPECT_EQ(e->GetEditText(), "\xe4");
}

// The state decides what painting does with the field's window: when invisible, the window is
// hidden and the scene shows the picture named in the record.
TEST_F(TextEditTest, StatesShowOrHideTheFieldPersistAndReportLoudly) {
    Solid("te_inv", 120, 20, 0x00FF00);
    auto r = Record();
    r.State = "Invisible";
    r.Invisible = "te_inv";
    auto e = Make(r);
    EXPECT_FALSE(layer->IsVisible(e->HostForm()->Window()));
    EXPECT_EQ(ScenePicture().GetPixel(25, 35) & 0xFFFFFF, 0x00FF00u);
    int32_t passive = kPassive, invisible = kInvisible;
    e->SetElementState(passive);
    EXPECT_TRUE(layer->IsVisible(e->HostForm()->Window()));
    e->SetElementStateLoud(invisible);
    // Repeating the current state is no change and reports nothing, so the two calls leave one
    // line. Its two adjoining spaces enclose an empty event word, and the true argument below
    // forces a report even without a change.
    e->SetElementStateLoud(invisible);
    EXPECT_EQ(texts.Take(), (std::vector<std::string>{"SetName  TE_NAME 7"}));
    e->SetElementStateLoud(invisible, true);
    EXPECT_EQ(texts.Take().size(), 1u);
    // SetElementVisible shows the field without touching the state.
    e->SetElementVisible(true);
    EXPECT_TRUE(layer->IsVisible(e->HostForm()->Window()));
    EXPECT_EQ(e->BStatus, kInvisible);
    // The next paint goes by the state again, which is still invisible, and so hides the window
    // that SetElementVisible had shown.
    e->Paint();
    EXPECT_FALSE(layer->IsVisible(e->HostForm()->Window()));

    // A stored "invisible" wins over the record's state; a Passive field stores "passive".
    auto p = Record();
    p.Persistent = "Globale";
    const int32_t set = ZkPersistanceMaster2::CPersistenz("Globale");
    // Written before Make, because the stored state is read while the element is created.
    persistence.SetPersistantValue(set, "TE_NAME", "invisible");
    auto stored = Make(p);
    EXPECT_EQ(stored->BStatus, kInvisible);
    stored->SetElementState(passive);
    EXPECT_EQ(persistence.GetPersistantValue("TE_NAME", set), "passive");
}

TEST_F(TextEditTest, ASingleLineBoxIsOneLineHighAndCentredWhenTheElementIsTaller) {
    FontLibrary probe;
    // The expected height is measured rather than written down, since it depends on the fonts
    // installed. A height of 0 means that none was found for Arial, and the test is skipped.
    const int32_t line = probe.Measure(FontSpec{"Arial", 8}, "Testypsilon").height;
    if (line == 0) GTEST_SKIP() << "no font for Arial";
    auto tall = Make(Record({}, 25));
    // The spare height is split by whole-number division, so an odd pixel ends up below the box.
    EXPECT_EQ(tall->HostForm()->Text1().GetRect(), kv::gfx2d::Rect::FromSize(0, (25 - line) / 2, 120, line));
    // An element lower than a line gives the box its own height, starting at 0 and not above the
    // edge.
    auto low = Make(Record({}, line - 1));
    EXPECT_EQ(low->HostForm()->Text1().GetRect(), kv::gfx2d::Rect::FromSize(0, 0, 120, line - 1));
    // The strips around the box show the field's back colour.
    EXPECT_EQ(layer->GetSurface(tall->HostForm()->Window()).GetPixel(3, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// The words are tried in the order bold, italic, strikethru, underline, in any case, and the first
// one absent ends the search. "Bold underline" is therefore just bold, and "Italic" alone switches
// nothing on.
TEST(TextEditStyle, StyleWordsCountOnlyWhileEveryEarlierWordIsThere) {
    struct Case {
        const char* words;
        bool bold, italic, strike, underline;
    };
    const Case cases[] = {
        {"Bold Italic", true, true, false, false},     {"Italic", false, false, false, false},
        {"Bold underline", true, false, false, false}, {"bold italic strikethru UNDERLINE", true, true, true, true},
        {"Normal", false, false, false, false},
    };
    for (const Case& c : cases) {
        FontSpec f;
        ApplyStyleWords(c.words, f);
        EXPECT_EQ((std::vector<bool>{f.bold, f.italic, f.strikeOut, f.underline}),
                  (std::vector<bool>{c.bold, c.italic, c.strike, c.underline}))
            << c.words;
    }
    // Words that switch nothing on keep what was set.
    FontSpec kept;
    kept.italic = true;
    ApplyStyleWords("Italic", kept);
    EXPECT_TRUE(kept.italic);
    ApplyStyleWords("standard", kept);
    EXPECT_FALSE(kept.italic);
}

TEST_F(TextEditTest, TheCaretBlinksWhileTheFieldHasTheFocus) {
    auto e = Make(Record({{"Text", "Hi"}}));
    kv::forms::TextBox& box = e->HostForm()->Text1();
    // Copies the box's own pixels row by row, so two moments can be compared as a whole without
    // knowing where the caret stands.
    const auto picture = [&] {
        const kv::gfx2d::SurfaceView s = layer->GetSurface(box.Window());
        std::vector<uint32_t> px;
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) px.push_back(RgbAt(s, x, y));
        return px;
    };
    ClickAt(20 + 100, 30 + 10);
    layer->Pump();
    ASSERT_TRUE(box.HasFocus());
    const auto shown = picture();
    // Each half period the caret goes or comes back, on the layer's clock,
    // without a key or a click.
    clock.Advance(kv::forms::TextBox::kBlinkMs);
    layer->Pump();
    layer->Pump();
    const auto hidden = picture();
    EXPECT_NE(hidden, shown);
    clock.Advance(kv::forms::TextBox::kBlinkMs);
    layer->Pump();
    layer->Pump();
    // Equality with the first picture shows that a full period restores it exactly, with nothing
    // left behind by the caret.
    EXPECT_EQ(picture(), shown);
    // Without the focus it stays away.
    ClickAt(5, 150);
    const auto unfocused = picture();
    clock.Advance(kv::forms::TextBox::kBlinkMs);
    layer->Pump();
    layer->Pump();
    EXPECT_EQ(picture(), unfocused);
}
