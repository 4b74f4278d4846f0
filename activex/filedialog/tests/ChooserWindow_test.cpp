#include "activex/filedialog/ChooserWindow.h"

#include "activex/filedialog/UniDialogControl.h"
#include "activex/filedialog/tests/TempTree.h"
#include "platform/forms/tests/FormsFixture.h"
#include "testing/BmpFile.h"

namespace kv::filedialog {
namespace {

using test::TempTree;

// The chooser shown in a headless window layer whose pump runs the calls the
// chooser posts, as the program's main loop does.
struct ChooserWindowTest : forms::test::FormsFixture {
    TempTree tree;
    UniDialogControl dialog;
    std::vector<std::string> heard;

    void SetUp() override {
        FormsFixture::SetUp();
        if (IsSkipped()) return;
        layer->SetRect(top, gfx2d::Rect::FromSize(0, 0, 780, 560));
        tree.Folder("Sub");
        tree.File("beat.kvs");
        tree.File("take.kvs");
        dialog.SetPoster([this](std::function<void()> c) { layer->Post(std::move(c)); });
        dialog.SetEventSink([this](const std::string& e, const std::string& n, long s) {
            heard.push_back(e + "|" + n + "|" + std::to_string(s));
        });
        dialog.SetHostWindow(layer.get(), &fonts, static_cast<long>(top));
    }
    void Run() {
        for (int i = 0; i < 8 && (i == 0 || layer->PostedCount() > 0); ++i) layer->Pump();
    }
    void Start(bool open, const std::string& extension = "kvs") {
        ASSERT_TRUE(dialog.CreateDialog(open ? 1 : 0, 0));
        dialog.AddCntl("Keep", "CHECKBOX", 0, 4, 120, 16, "B1", 0, "");
        dialog.SetText("Keep", "Keep a copy");
        dialog.SetInitialDirectory(tree.Root());
        dialog.SetDefFilter("Songs|*.kvs|All|*.*||");
        dialog.SetDefExtension(extension);
        dialog.SetTitel(open ? "Open song" : "Save song");
        ASSERT_TRUE(dialog.StartDialog());
        Run();
        ASSERT_NE(dialog.Window(), nullptr);
    }
    ChooserWindow& Win() { return *dialog.Window(); }
    // A click at a point of the frame's client area.
    void ClickFrame(gfx2d::Point p) {
        Click(layer->ClientToScreen(Win().Window(), p));
        Run();
    }
    void ClickPart(int id) {
        const gfx2d::Rect r = Win().PartRect(id);
        ClickFrame({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void ClickRow(int32_t row) {
        forms::ListBox& view = Win().FileView();
        const int32_t h = view.RowHeight();
        Click(layer->ClientToScreen(view.Window(), {10, row * h + h / 2}));
        Run();
    }
    void Press(int32_t code) {
        Key(code);
        Run();
    }
};

TEST_F(ChooserWindowTest, ShowsTheFolderAsAChildOfTheHostWindow) {
    Start(true);
    EXPECT_EQ(layer->Parent(Win().Window()), top);
    EXPECT_EQ(layer->GetTitle(Win().Window()), "Open song");
    EXPECT_EQ(dialog.GetHWnd(), static_cast<long>(Win().Window()));
    EXPECT_EQ(dialog.GetFileListHWnd(), static_cast<long>(Win().FileViewWindow()));
    forms::ListBox& view = Win().FileView();
    ASSERT_EQ(view.ListCount(), 3);
    EXPECT_EQ(view.List(0), "[Sub]");
    EXPECT_EQ(view.List(1), "beat.kvs");
    EXPECT_EQ(heard, (std::vector<std::string>{"DialogInitialized||0"}));
    // The extra check box sits under the type row's label.
    const gfx2d::Rect keep = Win().ExtraRect("Keep");
    EXPECT_EQ(keep.left, Win().PartRect(StdId::kTypeLabel).left);
    EXPECT_GE(keep.top, Win().PartRect(StdId::kTypeCombo).bottom);
    EXPECT_LE(keep.bottom, layer->GetRect(Win().Window()).Height());
}

TEST_F(ChooserWindowTest, ExtraControlsAnswerTheirOwnWindows) {
    ASSERT_TRUE(dialog.CreateDialog(0, 0));
    dialog.AddCntl("Title", "EDIT", 0, 4, 200, 20, "B2S", 0, "");
    dialog.AddCntl("Kinds", "LISTBOX", 0, 30, 200, 60, "B2", 0, "");
    dialog.AddCntl("Keep", "CHECKBOX", 0, 96, 120, 16, "B2", 0, "");
    EXPECT_EQ(dialog.GetCntlHwnd("Title"), 0);  // not shown yet
    dialog.SetInitialDirectory(tree.Root());
    ASSERT_TRUE(dialog.StartDialog());
    Run();
    ASSERT_NE(dialog.Window(), nullptr);
    const long title = dialog.GetCntlHwnd("Title");
    ASSERT_NE(title, 0);
    EXPECT_EQ(layer->Parent(static_cast<window::WindowId>(title)), Win().Window());
    EXPECT_EQ(layer->GetName(static_cast<window::WindowId>(title)), "Title");
    EXPECT_EQ(layer->GetName(static_cast<window::WindowId>(dialog.GetCntlHwnd("Kinds"))), "Kinds");
    const auto keep = static_cast<window::WindowId>(dialog.GetCntlHwnd("Keep"));
    ASSERT_NE(keep, window::kNoWindow);
    EXPECT_EQ(layer->Parent(keep), Win().Window());
    EXPECT_EQ(layer->GetName(keep), "Keep");
    EXPECT_EQ(dialog.GetCntlHwnd("title"), 0);  // names match with their case
    dialog.EndDialog("CANCEL");
    Run();
    EXPECT_EQ(dialog.GetCntlHwnd("Title"), 0);
}

TEST_F(ChooserWindowTest, PickAFileByClickThenOk) {
    Start(true);
    ClickRow(2);
    EXPECT_EQ(Win().NameBox().Text(), "take.kvs");
    ClickPart(StdId::kOk);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetFileName(0), tree.Path("take.kvs"));
    EXPECT_EQ(heard, (std::vector<std::string>{"DialogInitialized||0", "FileChanged|" + tree.Path("take.kvs") + "|0",
                                               "DialogEnd||1"}));
    EXPECT_EQ(dialog.Window(), nullptr);  // gone at the pump after the end
}

TEST_F(ChooserWindowTest, SaveByTypingWithTheExtraCheckBox) {
    Start(false);
    ClickFrame({Win().ExtraRect("Keep").left + 4, Win().ExtraRect("Keep").top + 6});
    EXPECT_TRUE(dialog.GetCheck("Keep"));
    Click(layer->ClientToScreen(Win().NameBox().Window(), {4, 4}));
    Type("song");
    Press(window::vk::kReturn);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetSelectedFileName(), tree.Path("song.kvs"));
    EXPECT_EQ(heard, (std::vector<std::string>{"DialogInitialized||0", "CheckBoxClick|Keep|1", "DialogEnd||1"}));
}

// A click on a check box hands the keys back to the field that had them,
// where Enter saves as it does in the name field.
TEST_F(ChooserWindowTest, AfterACheckBoxTheFieldHasTheKeysAndEnterSaves) {
    ASSERT_TRUE(dialog.CreateDialog(0, 0));
    dialog.AddCntl("Title", "EDIT", 0, 4, 200, 20, "B2S", 0, "");
    dialog.AddCntl("Keep", "CHECKBOX", 0, 30, 120, 16, "B2", 0, "");
    dialog.SetText("Title", "");
    dialog.SetInitialDirectory(tree.Root());
    dialog.SetDefExtension("kvs");
    ASSERT_TRUE(dialog.StartDialog());
    Run();
    ASSERT_NE(dialog.Window(), nullptr);
    Type("song");
    const auto title = static_cast<window::WindowId>(dialog.GetCntlHwnd("Title"));
    Click(layer->ClientToScreen(title, {4, 4}));
    Type("first");
    ClickFrame({Win().ExtraRect("Keep").left + 4, Win().ExtraRect("Keep").top + 6});
    EXPECT_TRUE(dialog.GetCheck("Keep"));
    EXPECT_EQ(layer->Focus(), title);
    Press(window::vk::kReturn);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetSelectedFileName(), tree.Path("song.kvs"));
    EXPECT_EQ(dialog.GetText("Title"), "first");
}

// Text the host puts into an extra field while the chooser shows is in the
// field: the user's typing goes on from it.
TEST_F(ChooserWindowTest, TheHostsTextShowsInAnExtraFieldWhileTheChooserRuns) {
    ASSERT_TRUE(dialog.CreateDialog(0, 0));
    dialog.AddCntl("Title", "EDIT", 0, 4, 200, 20, "B2S", 0, "");
    dialog.SetInitialDirectory(tree.Root());
    ASSERT_TRUE(dialog.StartDialog());
    Run();
    ASSERT_NE(dialog.Window(), nullptr);
    dialog.SetText("Title", "Night");
    Run();
    const auto title = static_cast<window::WindowId>(dialog.GetCntlHwnd("Title"));
    Click(layer->ClientToScreen(title, {190, 4}));
    Press(window::vk::kEnd);
    Type("s");
    EXPECT_EQ(dialog.GetText("Title"), "Nights");
    dialog.EndDialog("CANCEL");
    Run();
}

// A quick user types the name and Enter before the pump that builds the
// chooser: the keys are the chooser's, in order.
TEST_F(ChooserWindowTest, KeysTypedBeforeTheChooserShowsAreItsOwn) {
    ASSERT_TRUE(dialog.CreateDialog(1, 0));
    dialog.SetInitialDirectory(tree.Root());
    dialog.SetDefFilter("Songs|*.kvs||");
    ASSERT_TRUE(dialog.StartDialog());
    ASSERT_EQ(dialog.Window(), nullptr);
    for (char c : std::string("beat")) {
        backend->KeyPress(window::vk::kLetterA + (c - 'a'), c);
        backend->KeyRelease(window::vk::kLetterA + (c - 'a'));
    }
    backend->KeyPress(window::vk::kReturn, 13);
    backend->KeyRelease(window::vk::kReturn);
    Run();
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetFileName(0), tree.Path("beat.kvs"));
    EXPECT_EQ(heard, (std::vector<std::string>{"DialogInitialized||0", "DialogEnd||1"}));
}

TEST_F(ChooserWindowTest, TheHostWindowTakingTheFocusGivesItBack) {
    Start(false);
    ASSERT_EQ(layer->Focus(), Win().NameBox().Window());
    // The program's window asks for the keys while the dialog runs.
    layer->SetFocus(top);
    EXPECT_EQ(layer->Focus(), Win().NameBox().Window());
    Type("song");
    EXPECT_EQ(Win().NameBox().Text(), "song");
    // A window the user picks keeps them.
    const window::WindowId other = layer->Create(top, gfx2d::Rect::FromSize(0, 0, 20, 20), "other");
    layer->SetFocus(other);
    EXPECT_EQ(layer->Focus(), other);
    layer->SetFocus(Win().NameBox().Window());
    Press(window::vk::kReturn);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetSelectedFileName(), tree.Path("song.kvs"));
}

// A name the caller offers stands in the field selected: Enter takes it, a
// typed name replaces it.
TEST_F(ChooserWindowTest, AnOfferedNameIsTakenOrReplacedByTyping) {
    for (const char* typed : {"", "mine"}) {
        dialog.SetDefPathAndFile(tree.Path("offered.kvs"));
        Start(false);
        EXPECT_EQ(Win().NameBox().Text(), "offered.kvs");
        Type(typed);
        Press(window::vk::kReturn);
        EXPECT_FALSE(dialog.Running());
        EXPECT_EQ(dialog.GetSelectedFileName(), tree.Path(*typed ? "mine.kvs" : "offered.kvs")) << typed;
    }
}

// Whatever takes the keys while the dialog runs, the part that had them gets
// them back: at once from the host window, and from a window of the user's
// choice once the dialog is clicked again (on its frame, not on the part) or
// once the window manager makes the program's window the active one again.
TEST_F(ChooserWindowTest, TheKeysGoBackToThePartThatHadThem) {
    const window::WindowId other = layer->Create(window::kNoWindow, gfx2d::Rect::FromSize(0, 0, 30, 30), "other");
    layer->SetFocusOnClick(other, true);
    layer->Show(other, true);
    enum class Away { HostWindow, OtherThenCaption, OtherThenWindowManager };
    struct Case {
        const char* what;
        bool fileView;  // else the name field
        Away away;
    };
    const Case cases[] = {
        {"file view, the host window", true, Away::HostWindow},
        {"file view, another window", true, Away::OtherThenCaption},
        {"name field, another window", false, Away::OtherThenCaption},
        {"file view, another window, back by the window manager", true, Away::OtherThenWindowManager},
        {"name field, another window, back by the window manager", false, Away::OtherThenWindowManager},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start(true);
        if (c.fileView) ClickRow(1);
        const window::WindowId had = c.fileView ? Win().FileViewWindow() : Win().NameBox().Window();
        ASSERT_EQ(layer->Focus(), had);
        if (c.away == Away::HostWindow) {
            layer->SetFocus(top);
        } else {
            Click({10, 10});
            ASSERT_EQ(layer->Focus(), other);
            backend->ActivateByWindowSystem(other);
            Run();
            if (c.away == Away::OtherThenCaption) {
                ClickFrame({Win().GetRect().Width() / 2, 6});
            } else {
                // No click in the program: a task switcher or a pager.
                backend->ActivateByWindowSystem(top);
                Run();
            }
        }
        EXPECT_EQ(layer->Focus(), had);
        // The keys reach it: a step down the files, a letter in the name.
        if (c.fileView) {
            Press(window::vk::kDown);
            EXPECT_EQ(dialog.ActiveChooser()->Selection(), std::vector<std::size_t>{2});
        } else {
            Type("x");
            EXPECT_EQ(Win().NameBox().Text(), "x");
        }
        Press(window::vk::kEscape);
        ASSERT_FALSE(dialog.Running());
        Run();
    }
}

// The dialog ends before the pump that builds its chooser. The host's OK
// takes the name typed meanwhile. The host's cancel ends it at once: keys
// typed after it are the program's. A typed Enter or Escape ends it on that
// key: the keys typed after it were typed for that dialog and go with it.
// The next dialog starts empty either way.
TEST_F(ChooserWindowTest, AnEndBeforeTheChooserIsBuiltKeepsTheTypedKeysToThatDialog) {
    struct ProgramKeys : window::WindowHandler {
        int downs = 0;
        void OnKeyDown(const window::KeyEvent&) override { ++downs; }
    } program;
    layer->SetHandler(top, &program);
    struct Case {
        const char* what;
        const char* hostEnd;  // called before the keys arrive
        const char* typed;    // '\n' Enter, '\x1b' Escape
        std::vector<std::string> heard;
        std::string file;
        int programKeys;
    };
    const std::string beat = tree.Path("beat.kvs");
    const Case cases[] = {
        {"host cancel", "CANCEL", "beat", {"DialogEnd||0"}, "", 4},
        {"host OK", "OK", "beat", {"DialogInitialized||0", "DialogEnd||1"}, beat, 0},
        {"typed Escape", "", "be\x1btake\n", {"DialogInitialized||0", "DialogEnd||0"}, "", 0},
        {"typed Enter", "", "beat\ntake", {"DialogInitialized||0", "DialogEnd||1"}, beat, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        program.downs = 0;
        ASSERT_TRUE(dialog.CreateDialog(1, 0));
        dialog.SetInitialDirectory(tree.Root());
        dialog.SetDefFilter("Songs|*.kvs||");
        ASSERT_TRUE(dialog.StartDialog());
        if (*c.hostEnd != '\0') dialog.EndDialog(c.hostEnd);
        for (const char* t = c.typed; *t != '\0'; ++t) {
            const int32_t code = *t == '\n'     ? window::vk::kReturn
                                 : *t == '\x1b' ? window::vk::kEscape
                                                : window::vk::kLetterA + (*t - 'a');
            backend->KeyPress(code, static_cast<unsigned char>(*t));
            backend->KeyRelease(code);
        }
        Run();
        EXPECT_FALSE(dialog.Running());
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(program.downs, c.programKeys);
        const std::vector<std::string> files =
            c.file.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.file};
        EXPECT_EQ(dialog.GetFileNameCount(), static_cast<long>(files.size()));
        if (!files.empty()) {
            EXPECT_EQ(dialog.GetFileName(0), files.front());
        }

        Start(true);
        EXPECT_EQ(Win().NameBox().Text(), "");
        Press(window::vk::kEscape);
        ASSERT_FALSE(dialog.Running());
        Run();
    }
    layer->SetHandler(top, nullptr);
}

TEST_F(ChooserWindowTest, SaveOverAnExistingFileAsksFirst) {
    Start(false);
    ClickRow(1);
    ClickPart(StdId::kOk);
    ASSERT_TRUE(dialog.Running());
    EXPECT_TRUE(dialog.ActiveChooser()->AskingReplace());
    Press(window::vk::kEscape);  // "no": back to the chooser
    EXPECT_TRUE(dialog.Running());
    EXPECT_FALSE(dialog.ActiveChooser()->AskingReplace());
    ClickPart(StdId::kOk);
    const gfx2d::Rect yes = Win().ReplaceButtonRect(true);
    ClickFrame({yes.left + 5, yes.top + 5});
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetFileName(0), tree.Path("beat.kvs"));
}

// Y and N answer the question; the letter is no part of the name.
TEST_F(ChooserWindowTest, TheReplaceQuestionsLettersStayOutOfTheName) {
    Start(false);
    ClickRow(1);
    ClickPart(StdId::kOk);
    ASSERT_TRUE(dialog.ActiveChooser()->AskingReplace());
    Type("n");
    Run();
    EXPECT_FALSE(dialog.ActiveChooser()->AskingReplace());
    EXPECT_EQ(Win().NameBox().Text(), "beat.kvs");
    ClickPart(StdId::kOk);
    ASSERT_TRUE(dialog.ActiveChooser()->AskingReplace());
    Type("y");
    Run();
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetFileName(0), tree.Path("beat.kvs"));
}

// A long name still shows whole in the question, with its buttons under it.
TEST_F(ChooserWindowTest, TheReplaceQuestionIsAsWideAsItsText) {
    const std::string name = "the-first-song-of-the-evening-with-the-long-name.kvs";
    tree.File(name);
    Start(false);
    ClickRow(3);  // after "take.kvs"
    ASSERT_EQ(Win().NameBox().Text(), name);
    ClickPart(StdId::kOk);
    ASSERT_TRUE(dialog.ActiveChooser()->AskingReplace());
    window::WindowId question = window::kNoWindow;
    for (const window::WindowId c : layer->GetChildren(Win().Window()))
        if (layer->GetName(c) == "UniDialog.Replace" && layer->IsShown(c)) question = c;
    ASSERT_NE(question, window::kNoWindow);
    const gfx2d::Rect box = layer->GetRect(question);
    EXPECT_GE(box.Width(), fonts.Measure(Win().GetLook().font, dialog.ActiveChooser()->Message()).width + 16);
    const gfx2d::Rect yes = Win().ReplaceButtonRect(true), no = Win().ReplaceButtonRect(false);
    EXPECT_EQ((yes.left + no.right) / 2, box.left + box.Width() / 2);
    ClickFrame({yes.left + 5, yes.top + 5});
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(dialog.GetFileName(0), tree.Path(name));
}

TEST_F(ChooserWindowTest, KeysOpenFoldersGoUpAndCancel) {
    Start(true);
    ClickRow(0);
    Press(window::vk::kReturn);
    EXPECT_EQ(dialog.ActiveChooser()->Folder(), tree.Path("Sub"));
    EXPECT_EQ(Win().FileView().ListCount(), 0);
    layer->SetFocus(Win().FileViewWindow());
    Press(window::vk::kBack);
    EXPECT_EQ(dialog.ActiveChooser()->Folder(), tree.Root());
    // The name field comes before the file view in the Tab order.
    ShiftKey(window::vk::kTab);
    Run();
    EXPECT_EQ(layer->Focus(), Win().NameBox().Window());
    Press(window::vk::kEscape);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(heard.back(), "DialogEnd||0");
    EXPECT_EQ(heard[1], "DirectoryChanged|" + tree.Path("Sub") + "|0");
}

// The type list drops down: a click on an entry or the keys choose the type,
// the file view shows that type's files and the host hears of the change.
TEST_F(ChooserWindowTest, TheTypeListDropsDownAndRefiltersTheFiles) {
    tree.File("notes.txt");
    Start(true);
    forms::DropDownList& types = Win().TypeList();
    EXPECT_EQ(types.Items(), (std::vector<std::string>{"Songs", "All"}));
    EXPECT_EQ(types.ListIndex(), 0);
    EXPECT_EQ(layer->GetRect(types.Window()), Win().PartRect(StdId::kTypeCombo));
    EXPECT_EQ(Win().FileView().ListCount(), 3);

    ClickPart(StdId::kTypeCombo);
    ASSERT_TRUE(types.IsOpen());
    const gfx2d::Rect list = layer->GetRect(types.ListWindow());
    EXPECT_EQ(list.top, Win().PartRect(StdId::kTypeCombo).bottom);  // below: there is room
    EXPECT_EQ(dialog.ActiveChooser()->TypeIndex(), 1);              // opening changes nothing
    const int32_t h = types.DropList().RowHeight();
    Click(layer->ClientToScreen(types.ListWindow(), {10, h + h / 2}));
    Run();
    EXPECT_FALSE(types.IsOpen());
    EXPECT_EQ(dialog.ActiveChooser()->TypeIndex(), 2);
    EXPECT_EQ(Win().FileView().ListCount(), 4);
    EXPECT_EQ(heard.back(), "TypeChanged|2|2");

    // By keys: Tab from the name field passes the file view to it, Alt+Down
    // opens, Up and Enter choose; Escape on an open list cancels it, not the
    // dialog.
    Click(layer->ClientToScreen(Win().NameBox().Window(), {4, 4}));
    Press(window::vk::kTab);
    ASSERT_EQ(layer->Focus(), Win().FileViewWindow());
    Press(window::vk::kTab);
    ASSERT_EQ(layer->Focus(), types.Window());
    backend->KeyPress(window::vk::kMenu);
    Press(window::vk::kDown);
    backend->KeyRelease(window::vk::kMenu);
    Run();
    ASSERT_TRUE(types.IsOpen());
    Press(window::vk::kUp);
    Press(window::vk::kEscape);
    EXPECT_TRUE(dialog.Running());
    EXPECT_EQ(dialog.ActiveChooser()->TypeIndex(), 2);
    Press(window::vk::kF1 + 3);  // F4
    Press(window::vk::kUp);
    Press(window::vk::kReturn);
    EXPECT_TRUE(dialog.Running());  // Enter took the entry, not the dialog's OK
    EXPECT_EQ(dialog.ActiveChooser()->TypeIndex(), 1);
    EXPECT_EQ(Win().FileView().ListCount(), 3);
    EXPECT_EQ(heard.back(), "TypeChanged|1|1");
    // On the closed list Escape is the dialog's.
    Press(window::vk::kEscape);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(heard.back(), "DialogEnd||0");
}

// An extra combo box is a drop-down list with its own window: a choice of a
// new entry is one ComboBoxChange, the same entry again none; the caller's
// strings, selection and enabling show in it.
TEST_F(ChooserWindowTest, AnExtraComboBoxDropsDownAndReportsNewChoices) {
    ASSERT_TRUE(dialog.CreateDialog(0, 0));
    dialog.AddCntl("Kind", "COMBOBOX", 0, 4, 150, 20, "B2", 0, "");
    dialog.AddCntl("Title", "EDIT", 0, 30, 150, 20, "B2", 0, "");
    for (const char* k : {"Mix", "Loop", "Stem"}) dialog.AddString("Kind", k);
    dialog.SetComboScrollHeight("Kind", 40);
    dialog.SetCurrentSelection("Kind", 0);
    dialog.SetInitialDirectory(tree.Root());
    ASSERT_TRUE(dialog.StartDialog());
    Run();
    ASSERT_NE(dialog.Window(), nullptr);
    forms::DropDownList* kind = Win().ExtraCombo("Kind");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(dialog.GetCntlHwnd("Kind"), static_cast<long>(kind->Window()));
    EXPECT_EQ(layer->GetRect(kind->Window()), Win().ExtraRect("Kind"));
    EXPECT_EQ(kind->Items(), (std::vector<std::string>{"Mix", "Loop", "Stem"}));
    EXPECT_EQ(kind->ListIndex(), 0);

    const gfx2d::Rect r = Win().ExtraRect("Kind");
    ClickFrame({r.left + 5, r.top + 5});  // on the combo box's own window
    ASSERT_TRUE(kind->IsOpen());
    EXPECT_EQ(layer->GetRect(kind->ListWindow()).Height(), 40);
    const int32_t h = kind->DropList().RowHeight();
    Click(layer->ClientToScreen(kind->ListWindow(), {10, 2 * h + h / 2}));
    Run();
    EXPECT_FALSE(kind->IsOpen());
    EXPECT_EQ(dialog.GetCurrentSelection("Kind"), 2);
    ClickFrame({r.left + 5, r.top + 5});
    Click(layer->ClientToScreen(kind->ListWindow(), {10, 2 * h + h / 2}));
    Run();
    // By keys: Tab from the file view passes the type field to the extra
    // parts in their order; Up on the closed list chooses at once.
    layer->SetFocus(Win().FileViewWindow());
    Press(window::vk::kTab);
    Press(window::vk::kTab);
    ASSERT_EQ(layer->Focus(), kind->Window());
    Press(window::vk::kUp);
    EXPECT_EQ(dialog.GetCurrentSelection("Kind"), 1);
    Press(window::vk::kTab);
    EXPECT_EQ(layer->Focus(), static_cast<window::WindowId>(dialog.GetCntlHwnd("Title")));
    ShiftKey(window::vk::kTab);
    Run();
    EXPECT_EQ(layer->Focus(), kind->Window());
    Press(window::vk::kTab);
    Press(window::vk::kTab);
    EXPECT_EQ(layer->Focus(), Win().NameBox().Window());  // round again

    // The caller's changes while it shows.
    dialog.AddString("Kind", "Take");
    dialog.SetCurrentSelection("Kind", 3);
    dialog.EnableWindow(0, "Kind");
    Win().Repaint();
    EXPECT_EQ(kind->ListCount(), 4);
    EXPECT_EQ(kind->ListIndex(), 3);
    ClickFrame({r.left + 5, r.top + 5});
    EXPECT_FALSE(kind->IsOpen());
    std::vector<std::string> changes;
    for (const auto& e : heard)
        if (e.rfind("ComboBoxChange", 0) == 0) changes.push_back(e);
    EXPECT_EQ(changes, (std::vector<std::string>{"ComboBoxChange|Kind|2", "ComboBoxChange|Kind|1"}));
    dialog.EndDialog("CANCEL");
    Run();
}

// The extra buttons and check boxes take the keys in the caller's order
// (disabled ones and static texts never); Space presses a button or ticks a
// check box once, and Enter and Escape still answer the dialog from them.
TEST_F(ChooserWindowTest, TabReachesExtraButtonsAndCheckBoxesAndSpacePressesThem) {
    ASSERT_TRUE(dialog.CreateDialog(0, 0));
    dialog.AddCntl("Title", "EDIT", 0, 4, 150, 20, "B2", 0, "");
    dialog.AddCntl("Keep", "CHECKBOX", 0, 30, 120, 16, "B2", 0, "");
    dialog.AddCntl("Note", "STATIC", 0, 50, 120, 16, "B2", 0, "");
    dialog.AddCntl("Off", "CHECKBOX", 0, 70, 120, 16, "B2", 0, "");
    dialog.AddCntl("Play", "BUTTON", 0, 90, 80, 22, "B2", 0, "");
    dialog.SetText("Keep", "Keep a copy");
    dialog.SetText("Play", "Listen");
    dialog.EnableWindow(0, "Off");
    dialog.SetInitialDirectory(tree.Root());
    ASSERT_TRUE(dialog.StartDialog());
    Run();
    ASSERT_NE(dialog.Window(), nullptr);
    auto window = [&](const char* name) { return static_cast<window::WindowId>(dialog.GetCntlHwnd(name)); };
    for (const char* name : {"Keep", "Note", "Off", "Play"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(window(name), window::kNoWindow);
        EXPECT_EQ(layer->GetRect(window(name)), Win().ExtraRect(name));
    }
    auto clicks = [&] {
        std::vector<std::string> out;
        for (const auto& e : heard)
            if (e.rfind("CheckBoxClick", 0) == 0 || e.rfind("ButtonClick", 0) == 0) out.push_back(e);
        return out;
    };

    layer->SetFocus(Win().TypeList().Window());
    const std::vector<window::WindowId> forwards{window("Title"), window("Keep"), window("Play"),
                                                 Win().NameBox().Window(), Win().FileViewWindow()};
    for (window::WindowId expected : forwards) {
        Press(window::vk::kTab);
        EXPECT_EQ(layer->Focus(), expected);
    }
    ShiftKey(window::vk::kTab);
    ShiftKey(window::vk::kTab);
    Run();
    ASSERT_EQ(layer->Focus(), window("Play"));
    Key(window::vk::kSpace, ' ');
    Run();
    ShiftKey(window::vk::kTab);
    Run();
    ASSERT_EQ(layer->Focus(), window("Keep"));
    Key(window::vk::kSpace, ' ');
    Run();
    EXPECT_TRUE(dialog.GetCheck("Keep"));
    EXPECT_EQ(clicks(), (std::vector<std::string>{"ButtonClick|Play|0", "CheckBoxClick|Keep|1"}));
    // The box shows the tick, and the host's change at once.
    const auto mark = [&] { return layer->GetSurface(window("Keep")).GetPixel(7, 7); };
    EXPECT_EQ(mark(), 0xFF000000u);
    dialog.SetCheck("Keep", 0);
    EXPECT_EQ(mark(), 0xFFFFFFFFu);
    // A click on the button leaves the keys with the check box.
    const gfx2d::Rect play = Win().ExtraRect("Play");
    ClickFrame({play.left + 4, play.top + 4});
    EXPECT_EQ(layer->Focus(), window("Keep"));
    // Disabled controls take no clicks.
    const gfx2d::Rect off = Win().ExtraRect("Off");
    ClickFrame({off.left + 4, off.top + 6});
    EXPECT_FALSE(dialog.GetCheck("Off"));
    EXPECT_EQ(clicks(), (std::vector<std::string>{"ButtonClick|Play|0", "CheckBoxClick|Keep|1", "ButtonClick|Play|0"}));
    Press(window::vk::kEscape);
    EXPECT_FALSE(dialog.Running());
    EXPECT_EQ(heard.back(), "DialogEnd||0");
}

TEST_F(ChooserWindowTest, SwitchesHideStandardParts) {
    ASSERT_TRUE(dialog.OpenXmlFile("/nonexistent") == false);
    tree.File("d.xml", R"(<Dialogs><D Typ="OPEN" FileOkVisible="NO" SearchPathVisible="no"/></Dialogs>)");
    ASSERT_TRUE(dialog.OpenXmlFile(tree.Path("d.xml")));
    ASSERT_TRUE(dialog.LoadDialog("D"));
    dialog.SetInitialDirectory(tree.Root());
    ASSERT_TRUE(dialog.StartDialog());
    Run();
    ASSERT_NE(dialog.Window(), nullptr);
    EXPECT_TRUE(Win().PartRect(StdId::kOk).empty());
    EXPECT_TRUE(Win().PartRect(StdId::kLookInCombo).empty());
    EXPECT_FALSE(Win().PartRect(StdId::kCancel).empty());
    dialog.EndDialog("CANCEL");
    Run();
    EXPECT_FALSE(dialog.Running());
}

}  // namespace
}  // namespace kv::filedialog

namespace kv::filedialog {
namespace {

TEST(ChooserLook, NineSlicesKeepTheCornersAndStretchTheRest) {
    // 9 x 9: red 3 x 3 corners, blue edges, green middle.
    gfx2d::Surface src(9, 9, gfx2d::PixelFormat::Bgra32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool edgeX = x < 3 || x >= 6, edgeY = y < 3 || y >= 6;
            src.View().SetPixel(x, y, edgeX && edgeY ? 0xFFFF0000 : edgeX || edgeY ? 0xFF0000FF : 0xFF00FF00);
        }
    gfx2d::Surface dst(40, 20, gfx2d::PixelFormat::Bgra32);
    DrawNineSlice(dst.View(), gfx2d::Rect{2, 2, 38, 18}, src.View());
    struct Case {
        int x, y;
        gfx2d::Color colour;
    };
    const Case cases[] = {
        {2, 2, 0xFFFF0000},   {4, 4, 0xFFFF0000},   {37, 17, 0xFFFF0000}, {35, 15, 0xFFFF0000},  // corners
        {20, 2, 0xFF0000FF},  {2, 10, 0xFF0000FF},  {37, 10, 0xFF0000FF},                        // edges
        {20, 10, 0xFF00FF00}, {6, 6, 0xFF00FF00},                                                // middle
        {1, 1, 0x00000000},   {38, 18, 0x00000000},                                              // outside
    };
    for (const auto& c : cases) EXPECT_EQ(dst.View().GetPixel(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(ChooserWindowTest, TheSkinsPicturesAndColoursDrawTheChooser) {
    const std::filesystem::path pictures = std::filesystem::path(tree.Root()) / ".look";
    kv::test::WriteBmp(pictures / "frame.bmp", 12, 12, [](int32_t, int32_t) { return 0x336699u; });
    kv::test::WriteBmp(pictures / "button.bmp", 9, 9,
                       [](int32_t x, int32_t y) { return x < 3 && y < 3 ? 0xFF0000u : 0x00FF00u; });
    KV_UniDialog::Look look;
    look.pictureFolder = pictures.string();
    look.back = 0xFF202020;
    look.fore = 0xFFE0E0E0;
    dialog.SetLook(look);
    Start(true);
    const gfx2d::SurfaceView frame = layer->GetSurface(Win().Window());
    EXPECT_EQ(frame.GetPixel(frame.width / 2, frame.height - 4), 0xFF336699u);
    const gfx2d::Rect ok = Win().PartRect(StdId::kOk);
    EXPECT_EQ(frame.GetPixel(ok.left, ok.top), 0xFFFF0000u);
    EXPECT_EQ(frame.GetPixel(ok.right - 2, ok.bottom - 2), 0xFF00FF00u);
    // No field picture: the look-in field and the file view are a shade of
    // the skin's background towards its text colour.
    const gfx2d::Rect lookIn = Win().PartRect(StdId::kLookInCombo);
    EXPECT_EQ(frame.GetPixel(lookIn.right - 3, lookIn.bottom - 3), 0xFF323232u);
    const gfx2d::SurfaceView view = layer->GetSurface(Win().FileViewWindow());
    EXPECT_EQ(view.GetPixel(view.width - 2, view.height - 2), 0xFF323232u);
    // The extra check box has its own window over the frame: the frame's
    // picture shows beside its text, its box in the field's colour.
    const gfx2d::Rect keepAt = Win().ExtraRect("Keep");
    const gfx2d::SurfaceView keep = layer->GetSurface(Win().ExtraWindow("Keep"));
    ASSERT_EQ(keep.width, keepAt.Width());
    EXPECT_EQ(keep.GetPixel(keep.width - 2, keep.height - 2), frame.GetPixel(keepAt.right - 2, keepAt.bottom - 2));
    EXPECT_EQ(keep.GetPixel(keep.width - 2, keep.height - 2), 0xFF336699u);
    EXPECT_EQ(keep.GetPixel(7, 7), 0xFF323232u);
}

// The skin's list picture under the file view, its icons before the names
// (the key colour left out) and on the parent-folder button; a folder's name
// needs no brackets then.
TEST_F(ChooserWindowTest, TheSkinsIconsMarkFoldersAndFiles) {
    const std::filesystem::path pictures = std::filesystem::path(tree.Root()) / ".look";
    kv::test::WriteBmp(pictures / "list.bmp", 9, 9, [](int32_t, int32_t) { return 0x112233u; });
    kv::test::WriteBmp(pictures / "folder.bmp", 10, 16,
                       [](int32_t x, int32_t) { return x == 0 ? 0xFF00FFu : 0xAA5500u; });
    kv::test::WriteBmp(pictures / "file.bmp", 10, 16, [](int32_t, int32_t) { return 0x00AA55u; });
    kv::test::WriteBmp(pictures / "parent.bmp", 10, 10, [](int32_t, int32_t) { return 0x5500AAu; });
    KV_UniDialog::Look look;
    look.pictureFolder = pictures.string();
    dialog.SetLook(look);
    Start(true);
    forms::ListBox& view = Win().FileView();
    ASSERT_EQ(view.ListCount(), 3);
    EXPECT_EQ(view.List(0), "Sub");
    EXPECT_EQ(view.List(1), "beat.kvs");
    const int32_t rh = view.RowHeight();
    EXPECT_GE(rh, 16);  // the rows make room for the icons
    const gfx2d::SurfaceView v = layer->GetSurface(view.Window());
    struct Case {
        const char* what;
        int x, y;
        gfx2d::Color colour;
    };
    const Case cases[] = {
        {"folder icon", 6, rh / 2, 0xFFAA5500u},
        {"folder icon's key colour: the list shows", 2, rh / 2, 0xFF112233u},
        {"file icon", 6, rh + rh / 2, 0xFF00AA55u},
        {"the list picture", v.width - 3, v.height - 3, 0xFF112233u},
    };
    for (const Case& c : cases) EXPECT_EQ(v.GetPixel(c.x, c.y), c.colour) << c.what;
    const gfx2d::SurfaceView frame = layer->GetSurface(Win().Window());
    const gfx2d::Rect up = Win().PartRect(StdId::kParentFolder);
    EXPECT_EQ(frame.GetPixel((up.left + up.right) / 2, (up.top + up.bottom) / 2), 0xFF5500AAu);
}

// A folder of more files than the view shows: the view has the skin's scroll
// bar, and a click on it scrolls without choosing a file.
TEST_F(ChooserWindowTest, TheFileViewScrollsByTheSkinsScrollBar) {
    for (int i = 0; i < 60; ++i) tree.File("take" + std::to_string(100 + i) + ".kvs");
    const std::filesystem::path pictures = std::filesystem::path(tree.Root()) / ".look";
    kv::test::WriteBmp(pictures / "scrolltrack.bmp", 14, 30, [](int32_t, int32_t) { return 0x224466u; });
    kv::test::WriteBmp(pictures / "scrollhead.bmp", 14, 20, [](int32_t, int32_t) { return 0x88AACCu; });
    KV_UniDialog::Look look;
    look.pictureFolder = pictures.string();
    dialog.SetLook(look);
    Start(true);
    forms::ListBox& view = Win().FileView();
    ASSERT_TRUE(view.ScrollBarShown());
    const gfx2d::SurfaceView v = layer->GetSurface(view.Window());
    const gfx2d::Rect head = view.ScrollHeadRect();
    EXPECT_EQ(head.Width(), 14);  // as wide as the skin's track
    EXPECT_EQ(v.GetPixel(head.left + 7, (head.top + head.bottom) / 2), 0xFF88AACCu);
    EXPECT_EQ(v.GetPixel(head.left + 7, v.height - 3), 0xFF224466u);
    Click(layer->ClientToScreen(view.Window(), {head.left + 7, v.height - 3}));
    Run();
    EXPECT_EQ(view.TopIndex(), std::max(1, view.VisibleRows()));
    EXPECT_TRUE(dialog.ActiveChooser()->Selection().empty());
    EXPECT_EQ(heard, (std::vector<std::string>{"DialogInitialized||0"}));
}

TEST_F(ChooserWindowTest, WithoutTheSkinsLookTheChooserIsFlat) {
    KV_UniDialog::Look look;
    look.pictureFolder = tree.Path("no-such-folder");
    dialog.SetLook(look);
    Start(true);
    const gfx2d::SurfaceView frame = layer->GetSurface(Win().Window());
    EXPECT_EQ(frame.GetPixel(frame.width / 2, frame.height - 4), 0xFFD4D0C8u);
    const gfx2d::Rect lookIn = Win().PartRect(StdId::kLookInCombo);
    EXPECT_EQ(frame.GetPixel(lookIn.right - 3, lookIn.bottom - 3), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kv::filedialog
