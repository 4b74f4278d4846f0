// The combo box over a scene window that is a child of a background window
// of the headless layer: opening onto the background window, the closing
// routine by each trigger with the values the host gets, keys that never
// choose, the list slider's per mille and top row, the host's list members
// and unloading with the list open.
#include <gtest/gtest.h>

#include <functional>

#include "kv/skin/transfer.h"
#include "platform/window/KeyCodes.h"
#include "skin/controls/ZkComboBox.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "testing/ElementRecord.h"

using namespace kv::skin;
using namespace kv::skin::test;
using namespace kv::window;

namespace {

// Joins the values into one string with a space before each, so 7 and "MAIN" become " 7 MAIN". An
// empty value shows as "-", and doubles print with six decimals.
std::string Text(const std::vector<ZkValue>& values) {
    std::string s;
    for (const ZkValue& v : values) {
        if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
        if (const std::string* t = std::get_if<std::string>(&v)) s += " " + *t;
        if (const double* d = std::get_if<double>(&v)) s += " " + std::to_string(*d);
        if (std::holds_alternative<std::monostate>(v)) s += " -";
    }
    return s;
}

struct RecordingComboServices : ComboServices {
    // Calls are logged in the order they arrive, so a test can check the order as well as the
    // content.
    std::vector<std::string> log;
    WindowId background = kNoWindow;
    int32_t factor = 1;
    void UniversalEvent(const std::string& name, std::vector<ZkValue>& values) override {
        log.push_back(name + Text(values));
    }
    void FocusBackground() override { log.push_back("focus background"); }
    WindowId BackgroundWindow() override { return background; }
    int32_t Scale(int32_t value) override { return value * factor; }
    // The fixed 3 is the number that follows MAIN in the expected events.
    int32_t SceneIndex(const std::string&) override { return 3; }
    // Hands out the log and empties it, so that each expectation sees only what came since the
    // last call.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
    // Keeps the closing events only. It empties the log through Take, so focus and key entries are
    // gone for later checks.
    std::vector<std::string> Events() {
        std::vector<std::string> e;
        for (const std::string& l : Take())
            if (l.rfind("COMBOBOXEVENT", 0) == 0) e.push_back(l);
        return e;
    }
};

// A list slider that records what the combo box asks of it.
struct FakeSlider : ZkElement {
    std::vector<std::string> log;
    // The flags are written only when set, so "promille 667 silent force" shows that both were
    // passed.
    void SetScrollerByPromille(int32_t value, bool silent, bool force) override {
        log.push_back("promille " + std::to_string(value) + (silent ? " silent" : "") + (force ? " force" : ""));
    }
    // The two flags are left out of the log; the tests compare the place alone.
    void ShowPopUpScrollerAtPos(int32_t left, int32_t top, bool, bool) override {
        log.push_back("show " + std::to_string(left) + "," + std::to_string(top));
    }
    void HidePopUpScroller() override { log.push_back("hide"); }
};

// Gives each test a background window with the scene window as its child, since an open list moves
// from the one to the other.
struct ComboBoxTest : ControlsFixture {
    RecordingComboServices combo;
    WindowId background = kNoWindow;
    WorkCollection openLists;

    void SetUp() override {
        // The base has to run first: the layer and the scene window used below come from it.
        ControlsFixture::SetUp();
        background = layer->Create(kNoWindow, kv::gfx2d::Rect{0, 0, 640, 480}, "background", 0xFF101010);
        layer->SetParent(sceneWindow->hwnd(), background);
        // The scene sits 50 to the right and 40 down, so a list placed without that shift would
        // miss its expected rectangle.
        layer->SetRect(sceneWindow->hwnd(), kv::gfx2d::Rect::FromSize(50, 40, 300, 200));
        layer->Show(background, true);
        combo.background = background;
        // Five different colours let a single pixel tell which state's picture was drawn there.
        const std::pair<const char*, uint32_t> pictures[] = {
            {"cbP", 0x808080}, {"cbPR", 0x8080C0}, {"cbA", 0x20C020}, {"cbAR", 0xC0C020}, {"cbI", 0x202020}};
        for (const auto& [name, colour] : pictures) Solid(name, 200, 24, colour);
    }
    ZkTransferbutton Record(std::vector<std::pair<std::string, std::string>> extra = {}) {
        // The element covers 200 by 24 pixels at 20, 30 in the scene. The specials below split it
        // into a text field of 176 and a start button of 24, with the list directly beneath.
        ZkTransferbutton r = kv::test::ElementRecord("CB_PICK", "COMBOBOX", {20, 30, 200, 24}, "Pick", "v");
        r.Passive = "cbP";
        r.PassiveRollover = "cbPR";
        r.Active = "cbA";
        r.ActiveRollover = "cbAR";
        r.Invisible = "cbI";
        const std::pair<const char*, const char*> specials[] = {
            {"TextFieldLeft", "0"},     {"TextFieldTop", "0"},       {"TextFieldWidth", "176"},
            {"TextFieldHeight", "24"},  {"StartButtonLeft", "176"},  {"StartButtonTop", "0"},
            {"StartButtonWidth", "24"}, {"StartButtonHeight", "24"}, {"ListLeft", "0"},
            {"ListTop", "24"},          {"ListWidth", "200"},        {"ListHeight", "100"},
            {"FontSize", "11"},         {"FONT", "DejaVu Sans"}};
        for (const auto& [n, v] : specials) r.AddSpecial(n, v);
        for (const auto& [n, v] : extra) r.AddSpecial(n, v);
        return r;
    }
    std::unique_ptr<ZkComboBox> Make(ZkTransferbutton r, ZkElement* slider = nullptr) {
        auto e = std::make_unique<ZkComboBox>();
        // Both services are set before CreateElement runs. The index 7 given below comes back in
        // the expected events and as the key in openLists.
        e->SetServices(&services);
        e->SetComboServices(&combo);
        ZkElementContext c = SceneContext(r, 7);
        c.listcollection = &openLists;
        e->CreateElement(c);
        e->SetLeinwand(sceneWindow.get());
        e->LoadGraphics(&sources);
        // A null slider makes a box without one, which changes how the host's own selection is
        // handled.
        e->SetListScroller(slider);
        e->Paint();
        layer->Pump();
        return e;
    }
    static void Fill(ZkComboBox& box, int32_t n) {
        // Each call starts again at alpha, so filling twice repeats the names while the entries
        // add up.
        static const char* const kNames[] = {"alpha", "beta", "gamma", "delta"};
        for (int32_t i = 0; i < n; ++i) box.AddToList(i < 4 ? kNames[i] : "entry " + std::to_string(i));
    }
    // A press on the start button, as the engine's scene routing makes it.
    static void StartButton(ZkComboBox& box) {
        // The middle of the start button in scene pixels, 208, 42.
        int32_t x = 20 + 176 + 12, y = 30 + 12, button = kButtonLeft, shift = 0;
        ASSERT_TRUE(box.MausDownCheck(x, y, button, shift));
    }
    void Key(int32_t code) {
        // Keys enter at the backend and are delivered by Pump, so the tests cover the way through
        // the window layer instead of calling the box directly.
        backend->KeyPress(code);
        backend->KeyRelease(code);
        layer->Pump();
    }
    void ClickRow(ZkComboBox& box, int32_t row, int32_t clicks = 1) {
        kv::forms::ListBox& list = *box.ListWindow()->List1();
        const kv::gfx2d::Rect r = layer->ScreenRect(list.Window());
        // Aims at the middle of the row, counted from the top edge of the list.
        const int32_t y = r.top + row * list.RowHeight() + list.RowHeight() / 2;
        for (int32_t i = 0; i < clicks; ++i) {
            backend->MouseDown({r.left + 50, y}, kButtonLeft);
            backend->MouseUp({r.left + 50, y}, kButtonLeft);
        }
        layer->Pump();
        // Moving the clock on keeps a later click from being taken as the second half of a double
        // click. With two clicks asked for, both fall before this step and count as one pair.
        clock.Advance(1000);
    }
};

}  // namespace

// Follows one box through a press that opens, a press that closes and a push by the host, with
// windows, status, pixels and calls checked on the way.
TEST_F(ComboBoxTest, TheStartButtonOpensTheListOverTheBackgroundAndClosesIt) {
    auto box = Make(Record());
    Fill(*box, 3);
    kv::forms::ListBox& list = *box->ListWindow()->List1();
    EXPECT_FALSE(list.Visible());
    // While closed, the list window still belongs to the scene window; opening moves it to the
    // background window.
    EXPECT_EQ(layer->Parent(list.Window()), sceneWindow->hwnd());
    EXPECT_EQ(RgbAt(ScenePicture(), 30, 40), 0x808080u);

    StartButton(*box);
    layer->Pump();
    EXPECT_EQ(box->BStatus, kActive);
    EXPECT_TRUE(box->ListOpen());
    EXPECT_TRUE(list.Visible());
    // On the background window, over the list rectangle of the scene placed at 50, 40.
    EXPECT_EQ(layer->Parent(list.Window()), background);
    // 50 + 20 gives 70 and 40 + 30 + 24 gives 94. The height comes out as 99, one less than the
    // record's 100.
    EXPECT_EQ(list.GetRect(), kv::gfx2d::Rect::FromSize(70, 94, 200, 99));
    // The list has to be the last child, after the scene window that it covers.
    EXPECT_EQ(layer->GetChildren(background).back(), list.Window());
    EXPECT_EQ(layer->Focus(), list.Window());
    EXPECT_TRUE(openLists.Has(7));
    // Only the start button's part is copied from the active picture.
    EXPECT_EQ(RgbAt(ScenePicture(), 20 + 180, 40), 0x20C020u);
    EXPECT_EQ(RgbAt(ScenePicture(), 30, 40), 0x808080u);
    // A mouse click sends no element command, and nothing is chosen yet.
    EXPECT_TRUE(services.Take().empty());
    EXPECT_TRUE(combo.Events().empty());

    StartButton(*box);
    layer->Pump();
    EXPECT_EQ(box->BStatus, kPassive);
    EXPECT_FALSE(box->ListOpen());
    EXPECT_FALSE(list.Visible());
    EXPECT_FALSE(openLists.Has(7));
    EXPECT_EQ(RgbAt(ScenePicture(), 20 + 180, 40), 0x808080u);
    // The focus goes back before the event is sent, and the final -1 says that nothing was
    // selected.
    EXPECT_EQ(combo.Take(), (std::vector<std::string>{"focus background", "COMBOBOXEVENT 7 0 0 0 -1"}));

    // The host's push opens with the element command.
    box->PushMe(true);
    EXPECT_TRUE(box->ListOpen());
    EXPECT_EQ(services.Take(), (std::vector<std::string>{"Pick v CB_PICK 7 "}));
}

// Each row of the table opens a new box with three entries, closes it in its own way and expects
// one event. The last value is the chosen entry; the ones between it and the index depend on the
// way taken.
TEST_F(ComboBoxTest, EachWayOfChoosingClosesTheListAndReportsItsFiveValues) {
    struct Case {
        const char* name;
        bool bound;
        std::function<void(ComboBoxTest&, ZkComboBox&)> act;
        std::string event;
        std::string caption;
    };
    const Case cases[] = {
        {"click with a slider", true, [](ComboBoxTest& t, ZkComboBox& b) { t.ClickRow(b, 1); },
         "COMBOBOXEVENT 7 MAIN 3 CB_PICK 1", "beta"},
        {"double click", false, [](ComboBoxTest& t, ZkComboBox& b) { t.ClickRow(b, 2, 2); },
         "COMBOBOXEVENT 7 MAIN 3 CB_PICK 2", "gamma"},
        {"Down twice and Enter", false,
         [](ComboBoxTest& t, ZkComboBox&) {
             // Nothing is selected at first, so the first Down reaches entry 0 and the second
             // entry 1, which is beta.
             t.Key(vk::kDown);
             t.Key(vk::kDown);
             t.Key(vk::kReturn);
         },
         "COMBOBOXEVENT 7 13 0 MAIN 1", "beta"},
        {"the start button", false,
         [](ComboBoxTest&, ZkComboBox& b) {
             // The silent selection reports nothing by itself; the press that closes the list then
             // sends entry 2.
             b.SetSelectedElementSilent(2);
             StartButton(b);
         },
         "COMBOBOXEVENT 7 0 0 0 2", "gamma"},
        {"the engine's CloseList", false,
         [](ComboBoxTest&, ZkComboBox& b) {
             b.SetSelectedElementSilent(0);
             std::vector<ZkValue> none;
             // The command's name is matched without regard to case: it is lower case here and
             // CloseList in the unloading test.
             b.UniversalObjectBefehl("closelist", none);
         },
         "COMBOBOXEVENT 7 MAIN 3 CB_PICK 0", "alpha"},
    };
    for (const Case& c : cases) {
        FakeSlider slider;
        auto box = Make(Record(), c.bound ? &slider : nullptr);
        Fill(*box, 3);
        StartButton(*box);
        layer->Pump();
        // Drops what the opening logged, so that only the closing is compared.
        combo.Take();
        c.act(*this, *box);
        // The whole list of events is compared, so a way of closing that reported twice would
        // fail.
        EXPECT_EQ(combo.Events(), std::vector<std::string>{c.event}) << c.name;
        EXPECT_EQ(box->Caption(), c.caption) << c.name;
        EXPECT_FALSE(box->ListOpen()) << c.name;
        EXPECT_FALSE(box->ListWindow()->List1()->Visible()) << c.name;
        EXPECT_EQ(box->BStatus, kPassive) << c.name;
        EXPECT_FALSE(openLists.Has(7)) << c.name;
        // The next box takes the same index and place, so this one is unloaded first and the
        // command log is emptied for it.
        box->UnloadAll();
        services.Take();
    }
}

// Moving the selection is not choosing: the list stays open, the caption stays empty and the host
// hears only of the key.
TEST_F(ComboBoxTest, NavigationKeysAndEscapeNeverChoose) {
    auto box = Make(Record());
    Fill(*box, 4);
    StartButton(*box);
    layer->Pump();
    box->SetSelectedElementSilent(1);
    services.Take();
    combo.Take();
    for (int32_t key :
         {vk::kPrior, vk::kNext, vk::kEnd, vk::kHome, vk::kLeft, vk::kUp, vk::kRight, vk::kDown, vk::kEscape}) {
        Key(key);
        EXPECT_TRUE(box->ListOpen()) << key;
        // The whole log is compared, so each key adds exactly one entry and its release adds none.
        EXPECT_EQ(combo.Take(), std::vector<std::string>{"ListKeyDown 7 " + std::to_string(key) + " 0 MAIN 3 CB_PICK"})
            << key;
        EXPECT_TRUE(services.Take().empty()) << key;
    }
    // Home goes to entry 0, where Left and Up stay; Right and Down then step to 2, and Escape
    // leaves it there.
    EXPECT_EQ(box->GetSelectedIndex(), 2);  // ... Home, Left, Up, Right, Down
    EXPECT_EQ(box->Caption(), "");
    // Enter with no selection still closes and reports -1; the caption stays.
    box->SetSelectedElementSilent(-1);
    // Unlike an index past the end, -1 is accepted by the silent setter and clears the selection
    // before this key.
    Key(vk::kReturn);
    EXPECT_EQ(combo.Events(), std::vector<std::string>{"COMBOBOXEVENT 7 13 0 MAIN -1"});
    EXPECT_FALSE(box->ListOpen());
    EXPECT_EQ(box->Caption(), "");
}

// A row clicked in the dropped list is the choice, with a slider or without:
// the list closes and the host hears the pick. Without a slider the host's
// own selection goes to the host as a list click and chooses nothing.
TEST_F(ComboBoxTest, AClickChoosesWithoutASliderTooAndTheHostsSelectionGoesToTheHost) {
    auto box = Make(Record());
    Fill(*box, 3);
    StartButton(*box);
    layer->Pump();
    combo.Take();
    ClickRow(*box, 2);
    EXPECT_EQ(combo.Events(), std::vector<std::string>{"COMBOBOXEVENT 7 MAIN 3 CB_PICK 2"});
    EXPECT_FALSE(box->ListOpen());
    // The pick travels as an event only; no element command goes with it.
    EXPECT_TRUE(services.Take().empty());
    combo.Take();
    box->SetSelectedElement(0);
    // Without a slider this setter ends in an element command, and the check below makes sure that
    // no closing event joins it.
    EXPECT_EQ(services.Take(), std::vector<std::string>{"Pick ListClicked CB_PICK 7 "});
    EXPECT_TRUE(combo.Events().empty());
    // The assignment below makes the new box before it destroys the old one, so the old one is
    // unloaded here to keep the two from overlapping.
    box->UnloadAll();

    FakeSlider slider;
    box = Make(Record(), &slider);
    Fill(*box, 3);
    box->SetSelectedElement(1);  // the list may be closed: it is chosen all the same
    EXPECT_EQ(combo.Events(), std::vector<std::string>{"COMBOBOXEVENT 7 MAIN 3 CB_PICK 1"});
    EXPECT_EQ(box->Caption(), "beta");
    // The silent setter moves the index alone; the caption keeps the last choice and the host
    // hears nothing.
    box->SetSelectedElementSilent(2);
    EXPECT_TRUE(combo.Take().empty());
    EXPECT_EQ(box->Caption(), "beta");
    EXPECT_EQ(box->GetSelectedIndex(), 2);
}

TEST_F(ComboBoxTest, TheSliderShowsTheSelectionPerMilleAndScrollsTheList) {
    FakeSlider slider;
    // This place comes back in the "show 230,60" entries below.
    slider.BLeft = 230;
    slider.BTop = 60;
    auto box = Make(Record({{"ListScroller", "CB_SLIDER"}}), &slider);
    // With fractions kept, 75 / 11 * 3 / 4 is 5.11, which is cut to 5; whole division at each step
    // would give 4.
    ASSERT_EQ(box->GetElementsVisible(), 5);  // 100 * 15 / 20 / 11 * 3 / 4
    // No more entries than rows: no slider.
    Fill(*box, 5);
    StartButton(*box);
    EXPECT_TRUE(slider.log.empty());
    StartButton(*box);
    // Closing hides the slider even though this opening never showed it.
    EXPECT_EQ(slider.log, std::vector<std::string>{"hide"});
    slider.log.clear();
    Fill(*box, 15);  // 20 entries
    // 20 entries with 5 visible leave 15 rows to scroll, so one row is worth 66.67 per mille. The
    // scale runs downwards from 1000 at the top.
    box->SetSelectedElementSilent(10);
    StartButton(*box);
    // 1000 - 1000 / 15 * 5 = 666.67
    EXPECT_EQ(slider.log, (std::vector<std::string>{"promille 667 silent force", "show 230,60"}));
    slider.log.clear();
    StartButton(*box);
    // A selection inside the first rows leaves the slider where it is.
    box->SetSelectedElementSilent(3);
    // The log still holds the hide from the press before the last one, and no promille entry comes
    // between it and the show.
    StartButton(*box);
    EXPECT_EQ(slider.log, (std::vector<std::string>{"hide", "show 230,60"}));

    struct Case {
        ZkValue value;
        int32_t top;
    };
    // Per mille runs against the row: 1000 is the top and 0 is row 15. 400 gives 600 / 66.67 = 9
    // and is sent as an integer to cover that type too, while 2000 and -300 are held to the two
    // ends.
    const Case cases[] = {{1000.0, 0},       {0.0, 15},   {500.0, 7} /* 500 / 66.67 falls just short of 7.5 */,
                          {int32_t(400), 9}, {2000.0, 0}, {-300.0, 15}};
    kv::forms::ListBox& list = *box->ListWindow()->List1();
    for (const Case& c : cases) {
        // The per mille is the fifth value, behind four that describe the sender.
        std::vector<ZkValue> v{ZkValue{"Scroll"}, ZkValue{""}, ZkValue{"CB_SLIDER"}, ZkValue{9}, c.value};
        box->UniversalObjectBefehl("ScrollerChanged", v);
        EXPECT_EQ(list.TopIndex(), c.top) << Text({c.value});
    }
    // With no more entries than rows the list goes to the top.
    for (int32_t i = 19; i >= 5; --i) box->RemoveFromList(i);
    // Five entries are left, as many as there are rows, so the 0 that meant row 15 above now means
    // the top. The four leading values are empty here and make no difference to that.
    std::vector<ZkValue> v{ZkValue{}, ZkValue{}, ZkValue{}, ZkValue{}, ZkValue{0.0}};
    box->UniversalObjectBefehl("ScrollerChanged", v);
    EXPECT_EQ(list.TopIndex(), 0);
}

TEST_F(ComboBoxTest, TheHostsListMembers) {
    auto box = Make(Record());
    // AddToList answers with the number of entries after the addition.
    EXPECT_EQ(box->AddToList("alpha"), 1);
    // A single byte above ASCII has to come back unchanged.
    EXPECT_EQ(box->AddToList("caf\xE9"), 2);
    EXPECT_EQ(box->GetElementNumber(), 2);
    EXPECT_EQ(box->GetElement(1), "caf\xE9");
    EXPECT_EQ(box->GetElement(2), "");
    EXPECT_EQ(box->GetElement(-1), "");
    // An index past the end removes nothing and answers 0.
    EXPECT_EQ(box->RemoveFromList(5), 0);
    EXPECT_EQ(box->GetElementNumber(), 2);
    box->SetSelectedElementSilent(1);
    EXPECT_EQ(box->GetItemText(0), "caf\xE9");  // the selected entry, whatever the argument
    EXPECT_EQ(box->SetTopElement(0), -1);       // the top row: true, and nothing moves
    EXPECT_EQ(box->SetTopElement(1), 0);
    EXPECT_EQ(box->GetTopIndex(), 0);
    box->SetSelectedElementSilent(7);  // outside: nothing changes
    EXPECT_EQ(box->GetSelectedIndex(), 1);
    std::string text = "chosen";
    box->SetText(text, "FF0000");
    EXPECT_EQ(box->Caption(), "chosen");
    // Not one of the calls above may raise an event, the changes of selection and text included.
    EXPECT_TRUE(combo.Take().empty());
}

TEST_F(ComboBoxTest, TheClickAreaIsStrictlyInsideTextFieldAndStartButton) {
    auto box = Make(Record());
    struct Case {
        int32_t x, y;
        bool hit;
    };
    // The outer edges lie at 20 and 220 across and at 30 and 54 down. So 21 to 219 and 31 to 53
    // are hits, and a point on an edge misses.
    const Case cases[] = {{21, 31, true},   {20, 31, false},  {219, 53, true},
                          {220, 40, false}, {100, 30, false}, {100, 54, false}};
    for (const Case& c : cases) {
        int32_t x = c.x, y = c.y;
        EXPECT_EQ(box->MausMoveCheck(x, y), c.hit) << c.x << "," << c.y;
    }
    // A locked box refuses even a point well inside its area.
    box->buttonlocked = true;
    int32_t x = 100, y = 40;
    EXPECT_FALSE(box->MausMoveCheck(x, y));
}

TEST_F(ComboBoxTest, StatesPersistAndAStoredActiveStateStartsClosed) {
    const int32_t set = ZkPersistanceMaster2::CPersistenz("Globale");
    // The state is stored before the box is made, because the box takes it over while it is being
    // set up. It is filed under the element's name in the set that Persistent names.
    persistence.SetPersistantValue(set, "CB_PICK", "active");
    ZkTransferbutton r = Record();
    r.Persistent = "Globale";
    auto box = Make(r);
    EXPECT_EQ(box->BStatus, kActive);
    EXPECT_FALSE(box->ListOpen());
    // A restored state shows the active picture in the text field too, while a press changes only
    // the start button's part.
    EXPECT_EQ(RgbAt(ScenePicture(), 30, 40), 0x20C020u);
    StartButton(*box);  // the next click closes
    EXPECT_EQ(box->BStatus, kPassive);
    // The press writes the new state to the store at once, as the word passive or active.
    EXPECT_EQ(persistence.GetPersistantValue("CB_PICK", set), "passive");
    EXPECT_EQ(combo.Events(), std::vector<std::string>{"COMBOBOXEVENT 7 0 0 0 -1"});
    StartButton(*box);
    EXPECT_EQ(persistence.GetPersistantValue("CB_PICK", set), "active");
    // A plain combo box takes no visibility calls.
    box->SetElementVisible(false);
    // Hiding leaves the status as it was instead of turning it into the invisible state.
    EXPECT_EQ(box->BStatus, kActive);
}

// Unloading is not a way of closing: the box leaves the open lists without an event, and calls
// that come later find an empty list.
TEST_F(ComboBoxTest, UnloadingWithTheListOpenTakesItOutOfTheOpenLists) {
    FakeSlider slider;
    auto box = Make(Record(), &slider);
    Fill(*box, 3);
    StartButton(*box);
    ASSERT_TRUE(openLists.Has(7));
    combo.Take();
    box->UnloadAll();
    EXPECT_FALSE(openLists.Has(7));
    EXPECT_TRUE(combo.Take().empty());
    EXPECT_EQ(box->GetElementNumber(), 0);
    // After unloading there is no list to add to, so the answer is 0 and not a count of 1.
    EXPECT_EQ(box->AddToList("x"), 0);
    std::vector<ZkValue> none;
    box->UniversalObjectBefehl("CloseList", none);  // nothing left to close or report
    EXPECT_TRUE(combo.Take().empty());
}
