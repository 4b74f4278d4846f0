// Context menus: the entry table from the record, the choice of presentation,
// the list (geometry, one command per opening, closing without a choice) and
// the plain popup's nested loop, and the buttons and movers that open them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/window/KeyCodes.h"
#include "skin/elements/ZkContextMenu.h"
#include "skin/elements/ZkWindowMover.h"
#include "skin/elements/tests/ButtonFixture.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkTextMaster.h"
#include "skin/library/ElementFactory.h"

namespace kv::skin::test {
namespace {

// Every text 16 pixels high; "Copy" rows 80 wide, every other row 95.
window::TextExtent FakeMeasure(const std::string& text) {
    // "Copy" is searched for anywhere in the text because the list pads its rows with blanks. An
    // empty text also measures 95 by 16.
    return {text.find("Copy") != std::string::npos ? 80 : 95, 16};
}

// The specials come as a list of pairs rather than a map, so a test can give the same key twice
// and rely on the order.
ZkTransferbutton MenuRecord(const std::vector<std::pair<std::string, std::string>>& specials,
                            const std::string& name = "CM_EDIT") {
    ZkTransferbutton r;
    r.buttonname = name;
    r.Buttonsubtyp = "CONTEXTMENU";
    r.scene = "MAIN";
    for (const auto& [k, v] : specials) r.AddSpecial(k, v);
    return r;
}

struct MenuFixture : ButtonFixture {
    ZkInterface iface;
    // The index holds raw pointers into these records. Each record has its own allocation, so its
    // address stays valid when the vector grows.
    std::vector<std::unique_ptr<ZkTransferbutton>> records;
    NameIndex<ZkTransferbutton*> recordsByName;

    // Host, layer and text measure are set before CreateElement. Without an interface the engine's
    // own switches are absent and only the record's specials count.
    std::unique_ptr<ZkContextMenu> MakeMenu(const ZkTransferbutton& r, ZkInterface* i = nullptr) {
        auto m = std::make_unique<ZkContextMenu>();
        m->SetServices(&services);
        m->SetLayer(layer.get());
        m->SetMeasure(FakeMeasure);
        m->CreateElement(r, nullptr, i);
        return m;
    }
    void AddRecord(ZkTransferbutton r) {
        records.push_back(std::make_unique<ZkTransferbutton>(std::move(r)));
        // The name is read from the stored record, because r has been moved from by now.
        recordsByName.Add(records.back()->buttonname, records.back().get());
    }
    // Builds an element that can open menus. Unlike Make, it passes the record index and the
    // engine's interface in the context, which lets the element find the record its CONTEXTMENU
    // special names. Records must be added before this call.
    template <typename E>
    std::unique_ptr<E> MakeOwner(ZkTransferbutton r) {
        auto e = std::make_unique<E>();
        e->SetServices(&services);
        ZkElementContext c = SceneContext(r, 7);
        c.buttons = &recordsByName;
        c.interfaceobject = &iface;
        e->CreateElement(c);
        e->SetLeinwand(sceneWindow.get());
        e->LoadGraphics(&sources);
        return e;
    }
    // Takes screen coordinates and goes through the backend's input, unlike Click, which calls the
    // button directly. The events take effect in Pump.
    void ClickAt(gfx2d::Point p, int32_t button = window::kButtonLeft) {
        backend->MouseDown(p, button);
        backend->MouseUp(p, button);
        layer->Pump();
    }
    // The shown pop-up window of the layer (kNoWindow when none is shown).
    window::WindowId ShownPopup() const {
        for (window::WindowId w : layer->TopLevels())
            if (layer->GetKind(w) == window::WindowKind::Popup && layer->IsShown(w)) return w;
        return window::kNoWindow;
    }
};

const std::vector<std::pair<std::string, std::string>> kCopyPaste = {{"context01", "K_COPY"}, {"context02", "K_PASTE"}};

}  // namespace

TEST_F(MenuFixture, EntriesComeFromTheRecordThroughTheTextTable) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before it is read. Keys and texts alternate line by line, and the four lines count as two
    // entries.
    std::ofstream(scratch / "texts.txt") << "K_COPY\r\nCopy\r\nK_PASTE\r\nPaste\r\n";
    ZkTextMaster texts;
    ASSERT_EQ(texts.ReadTexte((scratch / "texts.txt").string()), 2);
    // Only keys with two digits from 01 to 10 fill the table. "context1" must not overwrite entry
    // 1, and "context11" lies past the end.
    ZkTransferbutton r = MenuRecord({{"Context01", "K_COPY"},
                                     {"CONTEXT03", "K_NO_TEXT"},
                                     {"context05", "K_FIRST"},
                                     {"context05", "K_PASTE"},
                                     {"context11", "K_BEYOND"},
                                     {"context1", "K_SHORT"},
                                     {"useNoSkin", "yes"},
                                     {"useContextList", "true"}});
    ZkContextMenu m;
    m.CreateElement(r, nullptr, nullptr, &texts);
    const ContextMenuTable& t = m.MenuTable();
    // Entries count from 1. Column 1 holds the text to show and column 2 the key that is reported
    // when the entry is chosen.
    EXPECT_EQ(t[1][1], "Copy");
    EXPECT_EQ(t[1][2], "K_COPY");
    EXPECT_EQ(t[3][1], "K_NO_TEXT");                       // no text: the key itself
    EXPECT_EQ(t[5][1], "Paste");                           // a doubled entry takes the later value...
    EXPECT_EQ(m.GetSpecialValue("CONTEXT05"), "K_FIRST");  // ...the special table answers the earlier
    EXPECT_TRUE(t[2][1].empty());
    for (size_t n = 6; n <= 10; ++n) EXPECT_TRUE(t[n][2].empty()) << n;
    EXPECT_FALSE(m.NoSkinFlag());  // only "TRUE" sets a switch
    EXPECT_TRUE(m.ContextListFlag());
    EXPECT_EQ(m.BName, "CM_EDIT");
    // The factory's own instance of the record stays empty and draws nothing.
    const ElementKind* kind = FindElementKind("contextmenu");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(kind->args, ElementArgs::NoCreate);
    std::unique_ptr<ZkElement> made = MakeElement(*kind);
    auto* filed = dynamic_cast<ZkContextMenu*>(made.get());
    ASSERT_NE(filed, nullptr);
    int32_t x = 5, y = 5, b = 1, s = 0;
    EXPECT_FALSE(filed->MausDownCheck(x, y, b, s));
    EXPECT_FALSE(filed->Built());
    // A menu that never went through CreateElement answers -1, the same code as a popup closed
    // without a choice.
    EXPECT_EQ(filed->ShowContext(10, 10), -1);
}

TEST_F(MenuFixture, PresentationChoiceByEngineAndRecord) {
    using P = ZkContextMenu::Presentation;
    struct Case {
        bool engineNoSkin, engineList, recordNoSkin, recordList;
        P expected;
    };
    // Engine and record each have both switches, and one side is enough to turn a switch on. No
    // skin outranks the list: with the list set by the engine and no skin set by the record, the
    // result is Plain. Skinned remains only when nothing is set.
    const Case cases[] = {
        {false, false, false, false, P::Skinned}, {false, true, false, false, P::List},
        {true, false, false, false, P::Plain},    {false, true, true, false, P::Plain},
        {false, false, false, true, P::List},     {false, false, true, true, P::Plain},
        {true, false, false, true, P::Plain},
    };
    for (const Case& c : cases) {
        ZkInterface i;
        i.useNoSkin = c.engineNoSkin;
        i.useContextList = c.engineList;
        std::vector<std::pair<std::string, std::string>> specials = kCopyPaste;
        if (c.recordNoSkin) specials.emplace_back("useNoSkin", "TRUE");
        // Written as "True" here and "TRUE" above, since the case of the value must not matter.
        if (c.recordList) specials.emplace_back("useContextList", "True");
        ZkContextMenu m;
        m.CreateElement(MenuRecord(specials), nullptr, &i);
        EXPECT_EQ(m.Choice(), c.expected) << c.engineNoSkin << c.engineList << c.recordNoSkin << c.recordList;
    }
}

TEST_F(MenuFixture, PopupCodesMapBackToKeys) {
    ContextMenuTable t;
    for (size_t n = 1; n <= 10; ++n) t[n][2] = "K" + std::to_string(n);
    // Entry 1 answers to the codes 1 and 2, and from entry 2 on the code is the entry plus one: 3
    // gives K2, 7 gives K6 and 11 gives K10. Zero, negative codes and 12 give an empty key.
    const std::pair<int32_t, std::string> cases[] = {{-1, ""},  {0, ""},     {1, "K1"}, {2, "K1"}, {3, "K2"},
                                                     {7, "K6"}, {11, "K10"}, {12, ""},  {-7, ""}};
    for (const auto& [code, key] : cases) EXPECT_EQ(KontextSkin2::GetMenuS(t, code), key) << code;
    // Items keep their entry's place: entries 1 and 3 give codes 1 and 4.
    ContextMenuTable gap;
    // Entry 2 stays empty and gets no item, but entry 3 keeps its code 4 instead of moving up.
    gap[1] = {"", "One", "K_ONE"};
    gap[3] = {"", "Three", "K_THREE"};
    KontextSkin2 popup(*layer, nullptr);
    popup.CreateElement("", gap);
    popup.MakeMenue();
    ASSERT_EQ(popup.Items().size(), 2u);
    EXPECT_EQ(popup.Items()[0].first, 1);
    EXPECT_EQ(popup.Items()[0].second, "One       ");
    EXPECT_EQ(popup.Items()[1].first, 4);
    EXPECT_EQ(popup.GetMenuS(4), "K_THREE");
}

TEST_F(MenuFixture, ListGeometryRowsAndPlace) {
    ZkContextListForm list(*layer, nullptr);
    ContextMenuTable t;
    t[1] = {"", "Copy", "K_COPY"};
    t[3] = {"", "Paste", "K_PASTE"};
    list.CreateElement("", t);
    list.SetMeasure(FakeMeasure);
    list.MakeMenue(nullptr);
    EXPECT_EQ(list.ListRect(), gfx2d::Rect::FromSize(-1, -1, 130, 35));
    // The list closes gaps, unlike the popup: row 0 is entry 1 and row 1 is entry 3. Its codes are
    // row numbers counted from 0, so 1 gives K_PASTE and 2 is already past the end.
    EXPECT_EQ(list.RowEntry(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(list.GetMenuS(1), "K_PASTE");
    EXPECT_EQ(list.GetMenuS(2), "");
    EXPECT_EQ(list.GetMenuS(-1), "");
    // Returns 0 at once, because the list does not wait for a choice.
    EXPECT_EQ(list.ShowmenU(300, 200), 0);
    ASSERT_NE(list.Window(), nullptr);
    const window::WindowId w = list.Window()->Id();
    // The width is the widest row, 95, plus 3. The height is two rows of 16 plus 1.
    EXPECT_EQ(layer->ScreenRect(w), gfx2d::Rect::FromSize(300, 200, 98, 33));
    EXPECT_TRUE(layer->IsShown(w));
    EXPECT_TRUE(layer->AlwaysOnTop(w));
    EXPECT_EQ(layer->GetKind(w), window::WindowKind::Popup);
    EXPECT_EQ(list.Window()->Rows()[0].text, "  Copy  ");
    // Near the screen's corner the window moves back onto the screen.
    ZkContextListForm corner(*layer, nullptr);
    corner.CreateElement("", t);
    corner.SetMeasure(FakeMeasure);
    corner.MakeMenue(nullptr);
    // A window 98 wide at 1000 would end at 1098 on a screen 1024 wide, so it moves left to 926.
    // In height 760 + 33 is 793, past 768, so the top moves up to 735.
    corner.ShowmenU(1000, 760);
    EXPECT_EQ(layer->ScreenRect(corner.Window()->Id()), gfx2d::Rect::FromSize(1024 - 98, 768 - 33, 98, 33));
}

TEST_F(MenuFixture, TheListSendsOneCommandPerOpening) {
    ZkInterface i;
    i.useContextList = true;
    // One menu serves all the cases, so each case also proves that the list can be opened again
    // after the way the last one closed.
    auto m = MakeMenu(MenuRecord(kCopyPaste), &i);
    struct Case {
        const char* what;
        std::function<void(MenuFixture&)> act;
        std::string command;
    };
    // Rows are 16 high and the window's top is at 200, so y = 220 falls into the second row and
    // 203 into the first. Closing without a choice still sends a command, with an empty key that
    // leaves two blanks in the log line.
    const Case cases[] = {
        {"second row",
         [](MenuFixture& f) {
             f.ClickAt({310, 200 + 16 + 4});
         },
         "command Kontextmenu K_PASTE CM_EDIT 0"},
        {"first row",
         [](MenuFixture& f) {
             f.ClickAt({302, 203});
         },
         "command Kontextmenu K_COPY CM_EDIT 0"},
        {"click elsewhere",
         [](MenuFixture& f) {
             f.ClickAt({20, 20});
         },
         "command Kontextmenu  CM_EDIT 0"},
        {"Esc",
         [](MenuFixture& f) {
             f.backend->KeyPress(window::vk::kEscape);
             f.backend->KeyRelease(window::vk::kEscape);
             f.layer->Pump();
         },
         "command Kontextmenu  CM_EDIT 0"},
        {"focus lost",
         [](MenuFixture& f) {
             // The first Pump delivers the deactivation. The close delay of the layer must then
             // run out, so the clock moves one millisecond past it and a second Pump lets the
             // layer act.
             window::RawEvent e;
             e.type = window::RawEvent::Type::Deactivate;
             e.topLevel = f.sceneWindow->hwnd();
             f.backend->Queue(e);
             f.layer->Pump();
             f.clock.Advance(window::WindowLayer::kPopupCloseDelayMs + 1);
             f.layer->Pump();
         },
         "command Kontextmenu  CM_EDIT 0"},
    };
    for (const Case& c : cases) {
        services.log.clear();
        // The result 0 says only that the list is open. The log must still be empty here, since
        // the command follows with the input that closes the list.
        EXPECT_EQ(m->ShowContext(300, 200), 0) << c.what;
        EXPECT_TRUE(services.log.empty());
        ASSERT_NE(ShownPopup(), window::kNoWindow) << c.what;
        c.act(*this);
        // Closing takes the capture and focus from the list; later input
        // reaches the scene again and sends nothing more.
        ClickAt({20, 20});
        backend->KeyPress(window::vk::kEscape);
        layer->Pump();
        EXPECT_EQ(services.log, std::vector<std::string>{c.command}) << c.what;
        EXPECT_EQ(ShownPopup(), window::kNoWindow) << c.what;
        EXPECT_EQ(layer->Capture(), window::kNoWindow);
    }
}

TEST_F(MenuFixture, AListWithoutEntriesOpensEmptyAndReportsNoChoiceAndUnloadingAnOpenListSendsNothing) {
    ZkInterface i;
    i.useContextList = true;
    // An entry with an empty value gives no row. With no rows the window shrinks to the bare
    // margins, 0 + 3 wide and 0 * 16 + 1 high, but it still opens and must be closed like a full
    // one.
    auto empty = MakeMenu(MenuRecord({{"context02", ""}, {"useContextList", "TRUE"}}), &i);
    EXPECT_EQ(empty->ShowContext(10, 10), 0);
    const window::WindowId shown = ShownPopup();
    ASSERT_NE(shown, window::kNoWindow);
    EXPECT_EQ(layer->ScreenRect(shown), gfx2d::Rect::FromSize(10, 10, 3, 1));
    backend->KeyPress(window::vk::kEscape);
    backend->KeyRelease(window::vk::kEscape);
    layer->Pump();
    EXPECT_EQ(services.log, std::vector<std::string>{"command Kontextmenu  CM_EDIT 0"});
    EXPECT_EQ(ShownPopup(), window::kNoWindow);
    services.log.clear();
    empty.reset();

    auto m = MakeMenu(MenuRecord(kCopyPaste), &i);
    m->ShowContext(300, 200);
    ASSERT_NE(ShownPopup(), window::kNoWindow);
    // Unloading takes down the open window and releases the capture without reporting an empty
    // choice, unlike Esc. The later click lands where the first row was and must find nothing left
    // to answer.
    m->UnloadAll();
    EXPECT_EQ(ShownPopup(), window::kNoWindow);
    EXPECT_EQ(layer->Capture(), window::kNoWindow);
    m.reset();
    ClickAt({310, 205});
    EXPECT_TRUE(services.log.empty());
}

TEST_F(MenuFixture, ThePlainPopupRunsItsOwnLoopAtTheCursor) {
    // The menu's loop sleeps on the layer's clock between its passes; the
    // hook acts as the user once the menu is up.
    struct HookClock : window::ManualClock {
        std::function<void()> onSleep;
        // ShowContext returns only after the menu has closed, so the test has to act from inside
        // the wait. The hook is taken out before it is called, so it runs once per opening even if
        // the loop sleeps again.
        void SleepMs(uint32_t ms) override {
            ManualClock::SleepMs(ms);
            if (auto f = std::exchange(onSleep, nullptr)) f();
        }
    } hookClock;
    auto b = std::make_unique<window::HeadlessBackend>(window::Size{1024, 768});
    // The layer takes over the backend, so this pointer is good only while the layer lives. The
    // clock is declared before the layer and therefore outlives it.
    window::HeadlessBackend* input = b.get();
    window::WindowLayer own(std::move(b), &hookClock);
    const window::WindowId main = own.Create(window::kNoWindow, gfx2d::Rect{0, 0, 400, 300}, "main");
    own.Show(main, true);
    own.Pump();
    // Puts the cursor where the popup is expected to open.
    input->MouseMove({50, 60});
    own.Pump();

    ZkInterface i;
    i.useNoSkin = true;
    auto m = std::make_unique<ZkContextMenu>();
    m->SetServices(&services);
    m->SetLayer(&own);
    m->SetMeasure(FakeMeasure);
    m->CreateElement(MenuRecord(kCopyPaste), nullptr, &i);
    struct Case {
        const char* what;
        std::function<void()> act;
        int32_t code;
        std::string command;
    };
    // The codes are those of the popup, not row numbers: the second item gives 3, the first 1, and
    // closing without a choice gives -1. With the popup at y = 60 and rows of 16, the press at 80
    // falls into the second item. The press alone already chooses.
    const Case cases[] = {
        {"second item",
         [&] {
             input->MouseDown({55, 60 + 16 + 4}, 1);
         },
         3, "command Kontextmenu K_PASTE CM_EDIT 0"},
        {"first item",
         [&] {
             input->MouseDown({55, 65}, 1);
         },
         1, "command Kontextmenu K_COPY CM_EDIT 0"},
        {"Esc", [&] { input->KeyPress(window::vk::kEscape); }, -1, "command Kontextmenu  CM_EDIT 0"},
        {"click outside",
         [&] {
             input->MouseDown({300, 250}, 1);
         },
         -1, "command Kontextmenu  CM_EDIT 0"},
    };
    for (const Case& c : cases) {
        services.log.clear();
        window::Rect shownAt;
        // The rectangle is read while the loop is running and the popup is up, before the case's
        // input closes it.
        hookClock.onSleep = [&] {
            for (window::WindowId w : own.TopLevels())
                if (own.GetKind(w) == window::WindowKind::Popup && own.IsShown(w)) shownAt = own.ScreenRect(w);
            c.act();
        };
        // The point given is not used: the popup opens at the cursor.
        EXPECT_EQ(m->ShowContext(700, 500), c.code) << c.what;
        EXPECT_EQ(shownAt.left, 50) << c.what;
        EXPECT_EQ(shownAt.top, 60) << c.what;
        EXPECT_EQ(services.log, std::vector<std::string>{c.command}) << c.what;
        // Releases what the case left pressed and puts the cursor back to 50,60, since the next
        // popup opens wherever the cursor is.
        input->MouseUp({55, 65}, 1);
        input->KeyRelease(window::vk::kEscape);
        input->MouseMove({50, 60});
        own.Pump();
    }
    // The menu goes before the layer it points to.
    m.reset();

    // Without entry texts the popup still shows its blank first item, and
    // choosing it reports an empty choice.
    auto blank = std::make_unique<ZkContextMenu>();
    blank->SetServices(&services);
    blank->SetLayer(&own);
    blank->SetMeasure(FakeMeasure);
    blank->CreateElement(MenuRecord({{"context03", ""}}), nullptr, &i);
    services.log.clear();
    hookClock.onSleep = [&] { input->MouseDown({55, 65}, 1); };
    // The code is 1 because an item was really chosen, yet the command looks just like that of a
    // cancelled menu, whose code would be -1.
    EXPECT_EQ(blank->ShowContext(0, 0), 1);
    EXPECT_EQ(services.log, std::vector<std::string>{"command Kontextmenu  CM_EDIT 0"});
    input->MouseUp({55, 65}, 1);
    own.Pump();
}

TEST_F(MenuFixture, ButtonsAndMoversOpenTheirMenus) {
    // The switch is set before the owners are built, because each of them hands this interface on
    // to its menus.
    iface.useContextList = true;
    AddRecord(MenuRecord(kCopyPaste));
    AddRecord(MenuRecord({{"context01", "K_UNDO"}}, "CM_SECOND"));
    ZkTransferbutton r = GetRecord("BUTTON on off");
    r.AddSpecial("CONTEXTMENU", "CM_EDIT");
    r.AddSpecial("ContextStartX", "60");
    r.AddSpecial("ContextStartY", "70");
    // Number 1 names a record that does not exist, and reading still goes on to number 2. Number 3
    // is absent altogether, which ends the reading.
    r.AddSpecial("1CONTEXTMENU", "CM_MISSING");
    r.AddSpecial("2CONTEXTMENU", "CM_SECOND");
    r.AddSpecial("4CONTEXTMENU", "CM_EDIT");  // after a gap: not read
    auto b = MakeOwner<ZkButton>(r);
    ASSERT_NE(b->ContextMenuElement(), nullptr);
    EXPECT_EQ(b->NumberedMenu(1), nullptr);  // a missing record builds nothing
    ASSERT_NE(b->NumberedMenu(2), nullptr);
    EXPECT_EQ(b->NumberedMenu(4), nullptr);
    EXPECT_EQ(b->ContextMenuElement()->CallerElement(), b.get());
    for (ZkContextMenu* m : {b->ContextMenuElement(), b->NumberedMenu(2)}) m->SetMeasure(FakeMeasure);
    // The window moves after the button was built, so the start point must be added to the
    // window's place at the time of opening: 100 + 60 gives 160 and 50 + 70 gives 120.
    layer->SetRect(sceneWindow->hwnd(), gfx2d::Rect::FromSize(100, 50, 200, 100));
    // The click: the button's command first, then the list at its start point.
    EXPECT_TRUE(Click(*b));
    // Only the button's command has gone out so far, since the open list has not been answered
    // yet.
    EXPECT_EQ(services.log, std::vector<std::string>{"command Play 1 MA_PLAY 7"});
    ASSERT_NE(ShownPopup(), window::kNoWindow);
    EXPECT_EQ(layer->ScreenRect(ShownPopup()).left, 160);
    EXPECT_EQ(layer->ScreenRect(ShownPopup()).top, 120);
    // The list's top is at 120, so y = 141 falls into the second row, which starts at 136. The
    // command ends in 0, not in the button's index 7.
    ClickAt({165, 125 + 16});
    EXPECT_EQ(services.log.back(), "command Kontextmenu K_PASTE CM_EDIT 0");
    // A numbered menu without a start point opens at the cursor; one that
    // does not exist opens nothing.
    services.log.clear();
    backend->MouseMove({400, 300});
    // Opens the menu by its number without a click on the button, so the log gets no "Play"
    // command.
    b->PopUpContextmenu(1);
    EXPECT_EQ(ShownPopup(), window::kNoWindow);
    b->PopUpContextmenu(2);
    ASSERT_NE(ShownPopup(), window::kNoWindow);
    EXPECT_EQ(layer->ScreenRect(ShownPopup()).left, 400);
    ClickAt({405, 303});
    EXPECT_EQ(services.log, std::vector<std::string>{"command Kontextmenu K_UNDO CM_SECOND 0"});

    // A mover opens its menu on any button and still answers the hit.
    services.log.clear();
    ZkTransferbutton mr = GetRecord("WINDOWMOVER");
    mr.AddSpecial("CONTEXTMENU", "CM_EDIT");
    auto mover = MakeOwner<ZkWindowMover>(mr);
    ASSERT_NE(mover->ContextMenuElement(), nullptr);
    mover->ContextMenuElement()->SetMeasure(FakeMeasure);
    // The window stands at 100,50, so this is the same place as the point 30,20 handed to the
    // mover below. The menu has no start point and opens at the cursor.
    backend->MouseMove({130, 70});
    int32_t x = 30, y = 20, button = 2, shift = 0;
    EXPECT_TRUE(mover->MausDownCheck(x, y, button, shift));
    ASSERT_NE(ShownPopup(), window::kNoWindow);
    EXPECT_EQ(layer->ScreenRect(ShownPopup()).left, 130);
    backend->KeyPress(window::vk::kEscape);
    layer->Pump();
    EXPECT_EQ(services.log, std::vector<std::string>{"command Kontextmenu  CM_EDIT 0"});
    // A mover naming a missing record still hits and opens nothing.
    ZkTransferbutton lost = GetRecord("WINDOWMOVER");
    lost.AddSpecial("CONTEXTMENU", "CM_NOWHERE");
    auto lostMover = MakeOwner<ZkWindowMover>(lost);
    // True because the record names a menu, although none could be built. A caller that needs the
    // menu itself must test ContextMenuElement for null.
    EXPECT_TRUE(lostMover->HasContextMenu());
    EXPECT_TRUE(lostMover->MausDownCheck(x, y, button, shift));
    EXPECT_EQ(ShownPopup(), window::kNoWindow);
}

}  // namespace kv::skin::test
