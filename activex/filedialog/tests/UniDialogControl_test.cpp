/*
 * Drives the dialog control as a host program would: define a dialog, start it, run the posted
 * calls, then read events and answers. Host plays that program and keeps the posted calls in a
 * queue until Pump runs them, which lets a test look at the state between a call and its events.
 * Further tests cover controls added by call or read from XML files, and the factory function
 * exported by the library.
 */
#include "activex/filedialog/UniDialogControl.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <climits>
#include <deque>

#include "activex/filedialog/DialogLayout.h"
#include "activex/filedialog/tests/TempTree.h"

namespace kv::filedialog {
namespace {

using test::TempTree;

// The host's side: a posted-call queue run by Pump(), and the events heard.
class Host {
public:
    // Both lambdas hold this, so a Host must not be copied or moved once it is made.
    explicit Host(KV_UniDialog& d) {
        d.SetPoster([this](std::function<void()> call) { queue_.push_back(std::move(call)); });
        d.SetEventSink([this](const std::string& e, const std::string& n, long s) {
            heard.push_back(e + "|" + n + "|" + std::to_string(s));
        });
    }
    // Runs the calls in posting order until none is left, including those posted meanwhile. A call
    // is taken off the queue before it runs, because it may itself add to the queue.
    void Pump() {
        while (!queue_.empty()) {
            auto call = std::move(queue_.front());
            queue_.pop_front();
            call();
        }
    }
    std::size_t Pending() const { return queue_.size(); }
    std::vector<std::string> heard;

private:
    std::deque<std::function<void()>> queue_;
};

TEST(UniDialogControl, NeutralAnswersWithoutADefinition) {
    UniDialogControl d;
    Host host(d);
    // Until a dialog is defined, the getters answer with fixed values and the setters and
    // StartDialog refuse.
    EXPECT_EQ(d.GetText("x"), "ERROR: NO DIALOG OPENED!!");
    EXPECT_FALSE(d.SetText("x", "y"));
    EXPECT_FALSE(d.GetCheck("x"));
    EXPECT_EQ(d.GetCurrentSelection("x"), -1);
    EXPECT_EQ(d.GetSelectedFileName(), "");
    EXPECT_FALSE(d.StartDialog());
    // Index 0 is out of range too while no file has been chosen.
    for (long i : {-1L, 0L}) EXPECT_EQ(d.GetFileName(i), "out of index!!!!!");
    d.AddCntl("a", "button", 0, 0, 1, 1, "b2", 0, "");  // no list: nothing
    EXPECT_TRUE(d.CreateDialog(1, 0));
    EXPECT_EQ(d.Controls()->Entries().size(), 0u);
}

TEST(UniDialogControl, ExtraControlsByExactNameAndAtMostTwenty) {
    UniDialogControl d;
    ASSERT_TRUE(d.CreateDialog(0, 0));
    d.AddCntl("Title", "edit", 1, 2, 100, 20, "b2s", 1, "");
    d.AddCntl("Keep", "CheckBox", 0, 0, 80, 16, "B1", 0, "");
    d.AddCntl("Kind", "combobox", 0, 0, 80, 16, "", 0, "");
    d.AddCntl("Note", "radio", 0, 0, 80, 16, "b3", 0, "sunken");
    // Held as a reference, so the size read at the end of the test includes the controls added
    // later.
    const auto& e = d.Controls()->Entries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].type, CntlType::Edit);
    EXPECT_EQ(e[0].alignment, CntlAlign::B2S);
    // Left 1, top 2, width 100 and height 20 are turned into edges: right is 101 and bottom 22.
    EXPECT_EQ(e[0].rect, (Rect{1, 2, 101, 22}));
    EXPECT_EQ(e[0].text, "NO TEXT!!");
    // The type text radio ends up as a static control instead of being refused.
    EXPECT_EQ(e[3].type, CntlType::Static);
    EXPECT_EQ(e[3].staticStyle, kSunkenStaticStyle);
    // Ids run from 1424 in the order of adding, so the fourth control has 1427 and the twentieth
    // 1443.
    EXPECT_EQ(e[3].controlId, 1427);

    EXPECT_TRUE(d.SetText("Title", "My song"));
    EXPECT_FALSE(d.SetText("title", "case differs"));
    EXPECT_EQ(d.GetText("Title"), "My song");
    // Once a dialog is defined, an unknown name reads as empty text and not as the error text.
    EXPECT_EQ(d.GetText("title"), "");
    d.SetCheck("Keep", 7);
    EXPECT_TRUE(d.GetCheck("Keep"));
    d.SetCheck("Title", 1);  // not a check box
    EXPECT_FALSE(d.GetCheck("Title"));
    d.AddString("Kind", "Loop");
    d.SetCurrentSelection("Kind", 0);
    EXPECT_EQ(d.GetCurrentSelection("Kind"), 0);
    EXPECT_EQ(d.Controls()->Find("Kind")->strings, (std::vector<std::string>{"Loop"}));

    // Twenty-one more calls on top of four make 25; those past the twentieth control are dropped.
    for (int i = 4; i < 25; ++i) d.AddCntl("c" + std::to_string(i), "BUTTON", 0, 0, 1, 1, "", 0, "");
    EXPECT_EQ(e.size(), 20u);
    EXPECT_EQ(e.back().controlId, 1443);
}

TEST(UniDialogControl, StartRefusesWhileRunningAndEventsComeAtThePumpInOrder) {
    TempTree t;
    t.File("a.kvs");
    t.File("b.kvs");
    UniDialogControl d;
    Host host(d);
    ASSERT_TRUE(d.CreateDialog(1, 0));
    d.AddCntl("Keep", "CHECKBOX", 0, 0, 80, 16, "B1", 0, "");
    d.SetInitialDirectory(t.Root());
    d.SetDefFilter("Songs|*.kvs||");
    ASSERT_TRUE(d.StartDialog());
    EXPECT_TRUE(host.heard.empty());  // nothing inside the host's call
    EXPECT_FALSE(d.StartDialog());
    EXPECT_FALSE(d.CreateDialog(0, 1));
    EXPECT_FALSE(d.LoadDialog("x"));
    EXPECT_TRUE(d.IsOpen());  // the refused CreateDialog changed nothing
    EXPECT_EQ(d.Controls()->Entries().size(), 1u);
    // Delivers DialogInitialized and makes the chooser available; the clicks below then queue
    // their events until the next Pump.
    host.Pump();
    Chooser* c = d.ActiveChooser();
    ASSERT_NE(c, nullptr);
    c->Click(0);
    c->Click(1);
    c->Click(1);  // the same path again: one event
    d.ExtraCheckBoxClicked("Keep");
    c->SetTypeIndex(1);
    EXPECT_EQ(host.heard, (std::vector<std::string>{"DialogInitialized||0"}));
    host.Pump();
    const std::string a = t.Path("a.kvs"), b = t.Path("b.kvs");
    EXPECT_EQ(host.heard,
              (std::vector<std::string>{"DialogInitialized||0", "FileChanged|" + a + "|0", "FileChanged|" + b + "|0",
                                        "CheckBoxClick|Keep|1", "TypeChanged|1|1"}));
    // At DialogEnd the answer is there and a new start is accepted.
    bool startedAgain = false;
    // This replaces the Host's sink, so later events no longer reach heard. The flag lets the
    // restart happen once; without it a second DialogEnd would start a third dialog.
    d.SetEventSink([&](const std::string& e, const std::string&, long s) {
        if (e != "DialogEnd" || startedAgain) return;
        EXPECT_EQ(s, 1);
        EXPECT_EQ(d.GetFileNameCount(), 1);
        EXPECT_EQ(d.GetFileName(0), b);
        EXPECT_EQ(d.GetSelectedFileName(), b);
        startedAgain = d.StartDialog();
    });
    // Small letters are accepted for OK, and the answer is b.kvs, the file clicked last.
    d.EndDialog("ok");
    host.Pump();
    EXPECT_TRUE(startedAgain);
    d.EndDialog("anything");  // not OK: cancels
    host.Pump();
    EXPECT_FALSE(d.Running());
}

TEST(UniDialogControl, SelectAndGetAllTakesEveryFile) {
    TempTree t;
    t.Folder("sub");
    t.File("a.wav");
    t.File("b.wav");
    UniDialogControl d;
    Host host(d);
    ASSERT_TRUE(d.CreateDialog(1, 1));
    d.SetInitialDirectory(t.Root());
    ASSERT_TRUE(d.StartDialog());
    host.Pump();
    d.SelectAndGetAll();
    EXPECT_TRUE(d.Running());  // OK is pressed at the pump
    host.Pump();
    EXPECT_FALSE(d.Running());
    // The folder sub is left out, so two of the three entries are answered.
    EXPECT_EQ(d.GetFileNameCount(), 2);
    EXPECT_EQ(d.GetFileName(1), t.Path("b.wav"));
    // With several files this gives their folder; the full paths come from GetFileName.
    EXPECT_EQ(d.GetSelectedFileName(), t.Root());
}

TEST(UniDialogControl, PostedCallsOutliveTheControlHarmlessly) {
    Host* host = nullptr;
    auto d = std::make_unique<UniDialogControl>();
    Host h(*d);
    host = &h;
    ASSERT_TRUE(d->CreateDialog(1, 0));
    ASSERT_TRUE(d->StartDialog());
    // The host's queue still holds what the start posted. Run after this point, those calls must
    // notice that the control is gone and raise no event.
    d.reset();
    host->Pump();
    EXPECT_TRUE(host->heard.empty());
}

// Edges far off any screen are clamped as they are read, so that laying the
// controls out never overflows.
TEST(UniDialogControl, EdgesFarOffTheScreenAreClampedOnReading) {
    TempTree t;
    t.File("dialogs.xml", R"(<?xml version="1.0"?>
<Dialogs><Far><Buttons>
  <Button NameID="Right" Left="2147483647" Top="0" Width="500" Height="20"/>
  <Button NameID="Low" Left="-2147483648" Top="-2147483648" Width="2147483647" Height="2147483647" Alignment="B2"/>
</Buttons></Far></Dialogs>)");
    UniDialogControl d;
    ASSERT_TRUE(d.OpenXmlFile(t.Path("dialogs.xml")));
    ASSERT_TRUE(d.LoadDialog("Far"));
    // AddCntl is the other way in, and its long values exceed an int where long has 64 bits.
    d.AddCntl("Wide", "EDIT", LONG_MAX, LONG_MIN, LONG_MAX, LONG_MAX, "B2S", 0, "");
    const long k = kMaxControlCoordinate;
    struct Case {
        const char* name;
        Rect rect;
    };
    // A size is clamped before it is added, and the resulting edge is clamped again. Right has k +
    // 500, cut back to k. Low has -k + k = 0, where the numbers as written would give -1.
    const Case cases[] = {
        {"Right", Rect{int(k), 0, int(k), 20}},
        {"Low", Rect{int(-k), int(-k), 0, 0}},
        {"Wide", Rect{int(k), int(-k), int(k), 0}},
    };
    for (const Case& c : cases) {
        const CntlDesc* e = d.Controls()->Find(c.name);
        ASSERT_NE(e, nullptr) << c.name;
        EXPECT_EQ(e->rect, c.rect) << c.name;
    }
    const LayoutResult laid = LayOutExtraControls(AnchorsOf(MakeStandardArea(true)), d.Controls()->Entries(), true);
    EXPECT_EQ(laid.placed.size(), 3u);
}

TEST(UniDialogControl, DefinitionFiles) {
    TempTree t;
    t.File("dialogs.xml", R"(<?xml version="1.0"?>
<Dialogs>
  <SaveMix Typ="open" MultiSelection="yes" FileOkVisible="no" FileCancelVisible="FALSE">
    <Statics><Static NameID="Hint" Style="sunken" Alignment="b3"/></Statics>
    <Edits><Edit NameID="Author" Left="1" Top="2" Width="30" Height="12" Alignment="B2S" AutoSize="YES"/></Edits>
    <Buttons><Button NameID="Play"/></Buttons>
  </SaveMix>
  <SaveMix Typ="SAVE"><Checkboxes><CheckBox NameID="Keep"/></Checkboxes></SaveMix>
  <Plain/>
  <Broken><Buttons><Button NameID="A" Left="1"/><Button NameID="B" Left="ten"/></Buttons></Broken>
</Dialogs>)");
    UniDialogControl d;
    EXPECT_FALSE(d.LoadDialog("SaveMix"));  // no file yet
    EXPECT_FALSE(d.OpenXmlFile(t.Path("missing.xml")));
    ASSERT_TRUE(d.OpenXmlFile(t.Path("dialogs.xml")));

    // The two SaveMix elements are read as one dialog: open from the first holds against SAVE in
    // the second, and the controls of both are gathered.
    ASSERT_TRUE(d.LoadDialog("SaveMix"));
    EXPECT_TRUE(d.IsOpen());
    EXPECT_TRUE(d.MultiSelection());
    // The value no switches OK off, while FALSE leaves Cancel on.
    EXPECT_FALSE(d.SwitchOn(StdSwitch::Ok));
    EXPECT_TRUE(d.SwitchOn(StdSwitch::Cancel));
    std::vector<std::string> names;
    for (const auto& e : d.Controls()->Entries()) names.push_back(e.nameId);
    // Buttons come first, then edits, check boxes and statics, whatever their order in the file.
    EXPECT_EQ(names, (std::vector<std::string>{"Play", "Author", "Keep", "Hint"}));  // kind order, both definitions
    const CntlDesc* author = d.Controls()->Find("Author");
    EXPECT_EQ(author->rect, (Rect{1, 2, 31, 14}));
    EXPECT_TRUE(author->autoSize);
    // Author is second in that order, hence 1424 + 1.
    EXPECT_EQ(author->controlId, 1425);
    EXPECT_EQ(d.Controls()->Find("Hint")->staticStyle, kSunkenStaticStyle);

    // Loading replaces the previous definition, so no control of SaveMix remains, and without Typ
    // the dialog is not an open one.
    ASSERT_TRUE(d.LoadDialog("Plain"));
    EXPECT_FALSE(d.IsOpen());
    EXPECT_TRUE(d.Controls()->Entries().empty());

    // In Broken the value ten is not a number, which rejects the whole dialog, button A included.
    // An id has to equal an element's name, in case too, so path and wildcard texts find nothing.
    for (const char* id : {"Broken", "savemix", "SaveMix/Buttons", "*", ""}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(d.LoadDialog(id));
        EXPECT_TRUE(d.Controls()->Entries().empty());
    }
}

TEST(UniDialogControl, TheLibraryMakesItThroughItsOneExport) {
    // RTLD_NOW resolves the library's symbols here, so a missing function fails at this point with
    // dlerror's text and not at a later call.
    void* lib = ::dlopen(KV_UNIDIALOG_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << ::dlerror();
    auto create = reinterpret_cast<KV_UniDialog* (*)()>(::dlsym(lib, "KV_UniDialog_Create"));
    ASSERT_NE(create, nullptr);
    {
        // The inner block destroys the object before dlclose, because the code of its destructor
        // lives in the library.
        std::unique_ptr<KV_UniDialog> d(create());
        EXPECT_TRUE(d->CreateDialog(0, 0));
        EXPECT_EQ(d->GetText("none"), "");
    }
    ::dlclose(lib);
}

}  // namespace
}  // namespace kv::filedialog
