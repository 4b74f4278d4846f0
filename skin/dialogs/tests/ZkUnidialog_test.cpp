// The universal file dialog element over a recording chooser control: how the
// specials become the chooser, the queued settings, the host's command table;
// and over the real chooser library in a headless window layer, reached
// through the engine's universal commands.
#include "skin/dialogs/ZkUnidialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>

#include "kv/skin/transfer.h"
#include "kv/unidialog/unidialog.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowLayer.h"
#include "skin/dialogs/UniDialog.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkTextMaster.h"
#include "skin/library/ElementFactory.h"
#include "testing/TempFolder.h"

namespace kv::skin {
namespace {

// Every call the element makes on its control, one line each; answers set
// by the test.
class RecordingControl final : public KV_UniDialog {
public:
    // Not owned: the list belongs to the fixture, so the recorded lines can still be read after
    // the control is gone.
    std::vector<std::string>* log;
    // What CreateDialog answers; false plays a chooser that is already running and refuses to be
    // built again.
    bool createAnswer = true;
    long hwnd = 0;
    explicit RecordingControl(std::vector<std::string>* l) : log(l) {}

    void Rec(std::string line) { log->push_back(std::move(line)); }
    // The comma operator records the call first and then yields the fixed answer, so the log line
    // is written before the caller sees a result. The other answering methods work the same way.
    bool LoadDialog(const std::string& id) override { return Rec("LoadDialog " + id), false; }
    bool StartDialog() override { return Rec("StartDialog"), true; }
    bool SetText(const std::string& n, const std::string& t) override { return Rec("SetText " + n + "=" + t), true; }
    std::string GetText(const std::string& n) override { return Rec("GetText " + n), "text of " + n; }
    std::string GetSelectedFileName() override { return Rec("GetSelectedFileName"), "/m/a.kvs"; }
    long GetFileNameCount() override { return Rec("GetFileNameCount"), 2; }
    std::string GetFileName(long i) override {
        return Rec("GetFileName " + std::to_string(i)), "/m/f" + std::to_string(i);
    }
    // Only a control named exactly "On" counts as checked; every other name gives the unchecked
    // answer.
    bool GetCheck(const std::string& n) override { return Rec("GetCheck " + n), n == "On"; }
    // The number is logged as it comes, so a test can tell -1 for checked from 0 for unchecked.
    void SetCheck(const std::string& n, long c) override { Rec("SetCheck " + n + "=" + std::to_string(c)); }
    void SetInitialDirectory(const std::string& p) override { Rec("SetInitialDirectory " + p); }
    void SetDefPathAndFile(const std::string& p) override { Rec("SetDefPathAndFile " + p); }
    bool OpenXmlFile(const std::string& p) override { return Rec("OpenXmlFile " + p), false; }
    void SetDefFilter(const std::string& f) override { Rec("SetDefFilter " + f); }
    void SetDefExtension(const std::string& e) override { Rec("SetDefExtension " + e); }
    void SetTitel(const std::string& t) override { Rec("SetTitel " + t); }
    void EnableWindow(long, const std::string&) override { Rec("EnableWindow"); }
    void EndDialog(const std::string& how) override { Rec("EndDialog " + how); }
    long GetFileListHWnd() override { return 0; }
    // Answers without a log line, so asking for the window does not disturb the expected call
    // lists.
    long GetHWnd() override { return hwnd; }
    void SetWindowPos(long, long) override {}
    void SelectAndGetAll() override { Rec("SelectAndGetAll"); }
    // The line reads name, kind, left,top,width,height, a, autoSize and style, parted by blanks.
    // An empty style leaves a blank at the end, which the expected strings must carry too.
    void AddCntl(const std::string& n, const std::string& kind, long l, long t, long w, long h, const std::string& a,
                 long autoSize, const std::string& style) override {
        Rec("AddCntl " + n + " " + kind + " " + std::to_string(l) + "," + std::to_string(t) + "," + std::to_string(w) +
            "," + std::to_string(h) + " " + a + " " + std::to_string(autoSize) + " " + style);
    }
    bool CreateDialog(long open, long multi) override {
        Rec("CreateDialog " + std::to_string(open) + " " + std::to_string(multi));
        return createAnswer;
    }
    long GetCntlHwnd(const std::string&) override { return 0; }
    void EnablePlacesBar() override { Rec("EnablePlacesBar"); }
    void AddString(const std::string& n, const std::string& t) override { Rec("AddString " + n + "=" + t); }
    void SetComboScrollHeight(const std::string& n, long h) override {
        Rec("SetComboScrollHeight " + n + "=" + std::to_string(h));
    }
    void SetCurrentSelection(const std::string& n, long i) override {
        Rec("SetCurrentSelection " + n + "=" + std::to_string(i));
    }
    long GetCurrentSelection(const std::string& n) override { return Rec("GetCurrentSelection " + n), 3; }
    void SetEventSink(KvUniDialogEventFn) override {}
    void SetPoster(KvUniDialogPostFn) override {}
    void SetHostWindow(window::WindowLayer*, window::FontLibrary*, long) override {}
    Look look;
    // Kept as a copy rather than logged, so its fields can be compared one by one afterwards.
    void SetLook(const Look& l) override { look = l; }
};

// Keeps the commands that reach the host as command, value and element joined by blanks. An empty
// value therefore shows as two blanks in a row, as in "UNIFDLG_DIALOGLOADED  MA_UNIDLG_SAVEMIX".
struct HostCommands : ZkCommunicationObject {
    std::vector<std::string> lines;
    void ZkBefehl(const std::string& b, const std::string& v, const std::string& element, int32_t,
                  const std::optional<std::string>&) override {
        lines.push_back(b + " " + v + " " + element);
    }
};

using Specials = std::vector<std::pair<std::string, std::string>>;

struct ZkUnidialogTest : ::testing::Test {
    test::TempFolder scratch{"kv-unidialog-element"};
    // Must stay declared before engine: members are destroyed in reverse order, and the engine is
    // given this layer as a raw pointer.
    std::unique_ptr<window::WindowLayer> layer;
    std::unique_ptr<ZkAppMaster2> engine;
    HostCommands host;
    ZkTextMaster texts;
    std::vector<std::string> calls;
    // The control made last, owned elsewhere. A second Make points it at the new element's
    // control, and it must not be used once the owning element is gone.
    RecordingControl* control = nullptr;

    void SetUp() override {
        layer =
            std::make_unique<window::WindowLayer>(std::make_unique<window::HeadlessBackend>(window::Size{800, 600}));
        SkinPlatform p;
        p.layer = layer.get();
        p.libraryFolder = scratch.Path();
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        engine->SetComObject(&host);
        // The table alternates a key line with its text line. Binary mode keeps the line ends
        // exactly as written, and the temporary stream closes at the end of this statement, so the
        // file is complete before ReadTexte opens it.
        std::ofstream(scratch.File("texts.txt"), std::ios::binary)
            << "D_FILTER\r\nMixes (*.kvs)|*.kvs||\r\nD_TITLE\r\nSave mix\r\nT_PLAY\r\nListen\r\n";
        texts.ReadTexte(scratch.File("texts.txt"));
    }

    // Builds an element from its specials, in the order given, with a factory that hands out a
    // RecordingControl or, with withControl false, nothing. The tests use control right after this
    // returns, so the factory must have run by the end of CreateElement.
    std::unique_ptr<ZkUnidialog> Make(const Specials& specials, bool withControl = true) {
        auto e = std::make_unique<ZkUnidialog>([this, withControl]() -> std::unique_ptr<KV_UniDialog> {
            if (!withControl) return nullptr;
            auto c = std::make_unique<RecordingControl>(&calls);
            control = c.get();
            return c;
        });
        // The record and the context end with this function, so the element must not go back to
        // them through a pointer later.
        ZkTransferbutton r;
        r.buttonname = "MA_UNIDLG_SAVEMIX";
        r.Buttonsubtyp = "kv_unidialog";
        for (const auto& [n, v] : specials) r.AddSpecial(n, v);
        ZkElementContext c;
        c.record = &r;
        c.interfaceobject = engine->InterfaceObject();
        c.textMasterobject = &texts;
        e->CreateElement(c);
        return e;
    }
    // Empties the log while reading it, so each expectation sees only the calls made since the one
    // before.
    std::vector<std::string> TakeCalls() { return std::exchange(calls, {}); }
};

// Strings get quotes so that the text "2" cannot pass for the number 2, and a value holding
// neither type shows as a bare empty.
std::string Text(const ZkValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    return "empty";
}

// Pins the defaults: both CreateDialog flags 0, an empty title that is still sent, and the filter
// for all files. The host hears of the loaded dialog once.
TEST_F(ZkUnidialogTest, WithoutSpecialsASingleSaveChooserOfAllFiles) {
    auto e = Make({});
    e->ShowUniDialogSave();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"CreateDialog 0 0", "SetTitel ",
                                                     "SetDefFilter All files (*.*)|*.*||", "StartDialog"}));
    EXPECT_FALSE(e->IsOpenDialog());
    EXPECT_FALSE(e->IsMultiSelection());
    EXPECT_FALSE(e->IsPlacesBar());
    EXPECT_EQ(e->DialogTitle(), "");
    EXPECT_EQ(host.lines, (std::vector<std::string>{"UNIFDLG_DIALOGLOADED  MA_UNIDLG_SAVEMIX"}));
}

// The eight fields of a control special are left, top, width, height, a, the autosize flag, style
// and text key. BUTTON_NEXT has x and y where left and width belong, so it takes 5 and 60 from
// Button_Spiel and keeps its own 7 and 21. T_PLAY is looked up as Listen, while NONE gives an
// empty text. The buttons come before the check box although the check box special was added
// first, so the order follows the kind of control and only then the specials.
TEST_F(ZkUnidialogTest, SpecialsBuildTheChooserAndItsExtraControls) {
    auto e = Make({
        {"TYP", "open"},
        {"MULTISELECTION", "yes"},
        {"FILTER", "D_FILTER"},
        {"TITEL", "D_MISSING"},  // not in the table: the key itself
        {"PLACESBAR", "YES"},
        {"CHECKBOX_AUTOPLAY", "10%300%120%20%B1%FALSE%%NONE"},
        {"Button_Spiel", "5%6%60%20%B2%true%SUNKEN%T_PLAY"},
        {"BUTTON_NEXT", "x%7%y%21%B3%no%%NONE"},    // no numbers: the previous button's
        {"Edit_Short", "1%2%3%4%B1%FALSE%NONE"},    // seven fields: skipped
        {"Edit_Long", "1%2%3%4%B1%FALSE%%NONE%9"},  // nine fields: skipped
        {"MyStatic_1", "1%2%3%4%B1%FALSE%%NONE"},   // prefix inside the name: no special of its own
    });
    e->ShowUniDialogSave();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{
                               "CreateDialog -1 -1",
                               "AddCntl Button_Spiel Button 5,6,60,20 B2 -1 SUNKEN",
                               "SetText Button_Spiel=Listen",
                               "AddCntl BUTTON_NEXT Button 5,7,60,21 B3 0 ",
                               "SetText BUTTON_NEXT=",
                               "AddCntl CHECKBOX_AUTOPLAY CheckBox 10,300,120,20 B1 0 ",
                               "SetText CHECKBOX_AUTOPLAY=",
                               "EnablePlacesBar",
                               "SetTitel D_MISSING",
                               "SetDefFilter Mixes (*.kvs)|*.kvs||",
                               "StartDialog",
                           }));
    EXPECT_EQ(e->HostWindow()->WindowTitle(), "D_MISSING");
    // The list holds the special names in the order added, with the separator after the last one
    // too. Specials that produced no control, such as Edit_Short, are listed all the same.
    EXPECT_EQ(e->SpecialNameList(),
              "TYP%$%MULTISELECTION%$%FILTER%$%TITEL%$%PLACESBAR%$%CHECKBOX_AUTOPLAY%$%Button_Spiel%$%BUTTON_NEXT%$%"
              "Edit_Short%$%Edit_Long%$%MyStatic_1%$%");

    struct Case {
        const char* prefix;
        std::vector<std::string> names;
    };
    // The prefix matches in either case and anywhere in a name, and the result starts at the
    // match: static_ finds MyStatic_1 and yields Static_1. No special has that name, which is why
    // the build above adds no static control. The Edit_ names are found even though their field
    // counts rule them out later.
    const Case cases[] = {
        {"Button_", {"Button_Spiel", "BUTTON_NEXT"}},
        {"static_", {"Static_1"}},
        {"Edit_", {"Edit_Short", "Edit_Long"}},
        {"ListBox_", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        std::vector<std::string> names;
        EXPECT_EQ(e->ParseCntlNames(c.prefix, names), static_cast<int32_t>(c.names.size()));
        EXPECT_EQ(names, c.names);
    }
}

// The number of parts is the number of percent signs plus one, so "a%" ends in an empty part and
// "%%" gives three. Empty text is the exception: it returns 0 and leaves the caller's list as it
// was.
TEST_F(ZkUnidialogTest, ValuesAreCutAtEveryPercentSign) {
    struct Case {
        const char* values;
        int32_t count;
        std::vector<std::string> parts;
    };
    const Case cases[] = {
        {"", 0, {"untouched"}},
        {"a", 1, {"a"}},
        {"10%300%120%20%B1%FALSE%%NONE", 8, {"10", "300", "120", "20", "B1", "FALSE", "", "NONE"}},
        {"a%", 2, {"a", ""}},
        {"%%", 3, {"", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.values);
        // Starts with an entry so that the empty case can show the list was not touched and the
        // other cases that the old content was replaced.
        std::vector<std::string> parts{"untouched"};
        EXPECT_EQ(ZkUnidialog::ParseCntlValues(c.values, parts), c.count);
        EXPECT_EQ(parts, c.parts);
    }
}

// Settings sent by command are held by the element and replayed on each build. They outlast the
// chooser they were first used for and go away only when ResetAddstring is sent.
TEST_F(ZkUnidialogTest, QueuedSettingsApplyAtEveryBuildUntilReset) {
    auto e = Make({{"ComboBox_Kind", "0%0%80%20%B1%FALSE%%NONE"}});
    auto send = [&](const char* c, const char* a, const char* b) { e->UniversalBefehlAusfuehrenMod(c, a, b, "", ""); };
    send("ADDSTRING", "ComboBox_Kind", "Loops");
    send("SETCURRENTSELECTION", "ComboBox_Kind", "1");
    send("SETCOMBOSCROLLHEIGHT", "ComboBox_Kind", "120");
    send("addstring", "ComboBox_Kind", "Songs");
    send("SETCURRENTSELECTION", "ComboBox_Kind", "first");  // no number: not applied
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});     // nothing reaches the control yet
    // The replay order is fixed and differs from the order of sending: scroll heights, then
    // strings, then selections, then the start. The selection was sent before Songs was added, yet
    // it is applied after all strings.
    const std::vector<std::string> applied{"SetComboScrollHeight ComboBox_Kind=120", "AddString ComboBox_Kind=Loops",
                                           "AddString ComboBox_Kind=Songs", "SetCurrentSelection ComboBox_Kind=1",
                                           "StartDialog"};
    // Compares only the end of the log, since the building, title and filter calls come first. n
    // must not exceed the size of v, or the range would start before the list.
    auto tail = [](std::vector<std::string> v, std::size_t n) {
        return std::vector<std::string>(v.end() - static_cast<std::ptrdiff_t>(n), v.end());
    };
    e->ShowUniDialogSave();
    EXPECT_EQ(tail(TakeCalls(), applied.size()), applied);
    send("ADDSTRING", "ComboBox_Kind", "Stems");  // while it runs: waits for the next build
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{});
    e->ShowUniDialogSave();
    auto second = applied;
    // Position 3 lies behind the height, Loops and Songs and ahead of the selection, so a late
    // string joins the end of the strings.
    second.insert(second.begin() + 3, "AddString ComboBox_Kind=Stems");
    EXPECT_EQ(tail(TakeCalls(), second.size()), second);
    send("ResetAddstring", "", "");
    e->ShowUniDialogSave();
    // With the filter call directly followed by the start, nothing is replayed between them: the
    // reset drops the height and the selection as well as the strings.
    EXPECT_EQ(tail(TakeCalls(), 2), (std::vector<std::string>{"SetDefFilter All files (*.*)|*.*||", "StartDialog"}));
    EXPECT_TRUE(e->AddStringQueue().empty());
}

// When CreateDialog answers false the build ends there. The check box, the queued string, the
// title, the filter and the start must all stay out of the log, and the host must not be told that
// a dialog was loaded.
TEST_F(ZkUnidialogTest, ARunningChooserRefusesASecondBuild) {
    auto e = Make({{"CHECKBOX_AUTOPLAY", "10%300%120%20%B1%FALSE%%NONE"}});
    e->UniversalBefehlAusfuehrenMod("ADDSTRING", "X", "y", "", "");
    control->createAnswer = false;
    e->ShowUniDialogSave();
    EXPECT_EQ(TakeCalls(), std::vector<std::string>{"CreateDialog 0 0"});
    EXPECT_TRUE(host.lines.empty());
}

TEST_F(ZkUnidialogTest, HostCommandsReachTheControl) {
    auto e = Make({});
    struct Case {
        const char* befehl;
        const char* p1;
        const char* p2;
        // The expected result in the form Text gives it, so quotes mark a string answer.
        std::string answer;
        std::vector<std::string> calls;
    };
    // Command names match in either case. SETCHECK treats only the word checked as on and sends
    // -1; another word such as yes sends 0. Commands that set something answer empty, and so does
    // an unknown command, which reaches the control with no call at all.
    const Case cases[] = {
        {"SETTEXT", "EDIT_SM_TITLE", "Night", "empty", {"SetText EDIT_SM_TITLE=Night"}},
        {"GetText", "EDIT_SM_TITLE", "", "\"text of EDIT_SM_TITLE\"", {"GetText EDIT_SM_TITLE"}},
        {"SETCHECK", "On", "checked", "empty", {"SetCheck On=-1"}},
        {"SETCHECK", "On", "yes", "empty", {"SetCheck On=0"}},
        {"GETCHECK", "On", "", "\"CHECKED\"", {"GetCheck On"}},
        {"getcheck", "Off", "", "\"UNCHECKED\"", {"GetCheck Off"}},
        {"SETDEFPATHANDFILE", "/m/x.kvs", "", "empty", {"SetDefPathAndFile /m/x.kvs"}},
        {"SETdefDIRECTORY", "/m", "", "empty", {"SetInitialDirectory /m"}},
        {"STARTDIALOG", "", "", "empty", {"StartDialog"}},
        {"ENDDIALOG", "OK", "", "empty", {"EndDialog CANCEL"}},  // always a cancel
        {"GETselectedFILENAME", "", "", "\"/m/a.kvs\"", {"GetSelectedFileName"}},
        {"GETFILENAMECOUNT", "", "", "2", {"GetFileNameCount"}},
        {"GetFileName", "1", "", "\"/m/f1\"", {"GetFileName 1"}},
        {"GetFileName", "one", "", "empty", {}},  // no number: no question
        {"GETCURRENTSELECTION", "ComboBox_Kind", "", "3", {"GetCurrentSelection ComboBox_Kind"}},
        {"SOMETHINGELSE", "a", "b", "empty", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.befehl) + " " + c.p1);
        EXPECT_EQ(Text(e->UniversalBefehlAusfuehrenMod(c.befehl, c.p1, c.p2, "", "")), c.answer);
        EXPECT_EQ(TakeCalls(), c.calls);
    }
    // The second way in takes commands with the UNIFDLG_ prefix and a single value, again in
    // either case. UNIFDLG_OTHER must add no line to the log.
    e->UniFileDlgBefehlDownAusfuehren("unifdlg_setinitialdirectory", "/d");
    e->UniFileDlgBefehlDownAusfuehren("UNIFDLG_SETDEFPATHANDFILE", "/d/f");
    e->UniFileDlgBefehlDownAusfuehren("UNIFDLG_STARTDIALOG", "");
    e->UniFileDlgBefehlDownAusfuehren("UNIFDLG_OTHER", "");
    e->DialogSelectAll();
    // This path does end the chooser with OK, unlike the ENDDIALOG command in the table, which
    // sends CANCEL even when given OK.
    e->KillDialogByOK();
    e->KillDialogByCancel();
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"SetInitialDirectory /d", "SetDefPathAndFile /d/f", "StartDialog",
                                                     "SelectAndGetAll", "EndDialog OK", "EndDialog CANCEL"}));
}

// The window is reported only once a title is known, and the title is taken up during the build.
// An untitled chooser answers 0 although its control has a window, 42 here.
TEST_F(ZkUnidialogTest, DialogWindowIsTheControlsOwnAndNoneWithoutATitle) {
    auto untitled = Make({});
    control->hwnd = 42;
    untitled->ShowUniDialogSave();
    EXPECT_EQ(untitled->GetDialogHwnd(), 0);
    // From here control means the second element's control; the first element keeps its own with
    // 42.
    auto titled = Make({{"TITEL", "D_TITLE"}});
    control->hwnd = 43;
    EXPECT_EQ(titled->GetDialogHwnd(), 0);  // not built yet: no title
    titled->ShowUniDialogSave();
    EXPECT_EQ(titled->DialogTitle(), "Save mix");
    EXPECT_EQ(titled->GetDialogHwnd(), 43);
}

TEST_F(ZkUnidialogTest, WithoutTheLibraryEverythingAnswersEmpty) {
    // The factory returns null, so each call below must get by without a control: no host command,
    // empty answers and window 0.
    auto e = Make({{"TITEL", "D_TITLE"}}, false);
    e->ShowUniDialogSave();
    EXPECT_TRUE(host.lines.empty());
    // The argument "0" is a valid index, so GETFILENAME comes back empty for lack of a control and
    // not because the number could not be read.
    for (const char* c : {"GETTEXT", "GETCHECK", "GETFILENAMECOUNT", "GETFILENAME", "GETSELECTEDFILENAME"})
        EXPECT_EQ(Text(e->UniversalBefehlAusfuehrenMod(c, "0", "", "", "")), "empty") << c;
    EXPECT_EQ(e->GetDialogHwnd(), 0);
    e->KillDialogByOK();
    e->DialogSelectAll();
}

// The look is handed over while the element is created, so the interface fields must be filled
// before CreateElement; no chooser is shown here. The folder gets forward slashes and unidialog at
// its end.
TEST_F(ZkUnidialogTest, TheChooserTakesTheSkinsPicturesAndTheContextMenusLook) {
    ZkInterface& skin = *engine->InterfaceObject();
    skin.GrafikPath = "/skins/pics\\grafike\\";  // as the skin writes it
    skin.contextFontName = "DejaVu Sans";
    skin.contextFontSize = 9;
    skin.contextFontBold = true;
    skin.contextBgColor = "&H2A2826";
    skin.contextForeColor = "&HE6E2DC";
    // Built by hand because Make sets no appmasterobject in the context.
    auto e = std::make_unique<ZkUnidialog>([this]() -> std::unique_ptr<KV_UniDialog> {
        auto c = std::make_unique<RecordingControl>(&calls);
        control = c.get();
        return c;
    });
    ZkTransferbutton r;
    r.buttonname = "MA_UNIDLG_LOADMIX";
    ZkElementContext c;
    c.record = &r;
    c.interfaceobject = &skin;
    c.appmasterobject = engine.get();
    e->CreateElement(c);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->look.pictureFolder, "/skins/pics/grafike/unidialog");
    EXPECT_EQ(control->look.fontName, "DejaVu Sans");
    EXPECT_EQ(control->look.fontSize, 9);
    EXPECT_TRUE(control->look.fontBold);
    // The colour text is in the order blue, green, red: &H2A2826 is blue 2A, green 28, red 26. The
    // control wants alpha, red, green, blue, which gives FF 26 28 2A.
    EXPECT_EQ(control->look.back, 0xFF26282Au);
    EXPECT_EQ(control->look.fore, 0xFFDCE2E6u);
}

TEST_F(ZkUnidialogTest, TheFactoryRowMakesTheElement) {
    const ElementKind* kind = FindElementKind("KV_UNIDIALOG");
    ASSERT_NE(kind, nullptr);
    // The temporary element lives until the end of this statement, long enough for the cast to
    // look at its real type.
    EXPECT_NE(dynamic_cast<ZkUnidialog*>(MakeElement(*kind).get()), nullptr);
}

#ifdef KV_UNIDIALOG_FOLDER
// The element on the real chooser library, reached as the host reaches it:
// through the engine's universal commands, with the layer's pump delivering
// the chooser's events.
TEST_F(ZkUnidialogTest, SaveThroughTheRealChooser) {
    test::TempFolder folder{"kv-unidialog-save"};
    auto e = std::make_unique<ZkUnidialog>([] { return LoadUniDialogControl(KV_UNIDIALOG_FOLDER); });
    ZkTransferbutton r;
    r.buttonname = "MA_UNIDLG_SAVEMIX";
    r.Buttonsubtyp = "kv_unidialog";
    r.AddSpecial("TITEL", "D_TITLE");
    // Eight fields, as a control special needs; with another count the edit field would be skipped
    // and the text set below would have no control.
    r.AddSpecial("EDIT_SM_TITLE", "0%0%200%20%B2S%FALSE%%NONE");
    ZkElementContext c;
    c.record = &r;
    c.interfaceobject = engine->InterfaceObject();
    c.textMasterobject = &texts;
    c.appmasterobject = engine.get();
    e->CreateElement(c);
    ASSERT_NE(e->HostWindow()->Control(), nullptr);
    // The engine's list owns the element from here on and e is empty, so the rest of the test
    // reaches it by index or through the list.
    engine->Elements.push_back(std::move(e));
    const int32_t idx = static_cast<int32_t>(engine->Elements.size()) - 1;
    engine->ElementIndexByName.Add("MA_UNIDLG_SAVEMIX", idx);

    // The engine expects the element's index first, then the command and its two parameters;
    // parameters left out are sent as empty strings.
    auto befehl = [&](const std::string& cmd, const std::string& p1 = {}, const std::string& p2 = {}) {
        std::vector<ZkValue> v{idx, cmd, p1, p2};
        return engine->UniversalBefehl("UB_UNIDialogbefehl", v);
    };
    // The chooser's events arrive while the layer is pumped, so what they cause can be checked
    // only after this. A few rounds leave room for events that follow from others.
    auto pump = [&] {
        for (int i = 0; i < 6; ++i) layer->Pump();
    };
    // Set before the chooser is shown, so that OK can return song.kvs without a file being picked.
    befehl("SETDEFPATHANDFILE", folder.File("song.kvs"));
    std::vector<ZkValue> one{idx};
    engine->UniversalBefehl("UB_SHOWDIALOG", one);
    // Checked before the first pump: the loaded message comes straight from showing the dialog and
    // does not wait for an event.
    EXPECT_EQ(host.lines, std::vector<std::string>{"UNIFDLG_DIALOGLOADED  MA_UNIDLG_SAVEMIX"});
    pump();
    EXPECT_EQ(engine->InterfaceObject()->findDialogName, "Save mix");
    befehl("SETTEXT", "EDIT_SM_TITLE", "Night drive");
    engine->UniversalBefehl("UB_DialogOK", one);
    pump();
    // Only the last line is compared, since other events may have sent commands in between.
    EXPECT_EQ(host.lines.back(), "MA_UNIFDLG_DIALOGEND OK MA_UNIDLG_SAVEMIX");
    EXPECT_EQ(engine->InterfaceObject()->findDialogName, "");
    // The file name and the edit text must still be readable after the chooser has ended, because
    // the host asks for them once it has seen DIALOGEND.
    EXPECT_EQ(Text(befehl("GETFILENAMECOUNT")), "1");
    EXPECT_EQ(Text(befehl("GETFILENAME", "0")), "\"" + folder.File("song.kvs") + "\"");
    EXPECT_EQ(Text(befehl("GETTEXT", "EDIT_SM_TITLE")), "\"Night drive\"");
    // Unloads the element while the layer, the engine and the texts are all still alive; the
    // fixture takes them down only afterwards.
    engine->Elements.back()->UnloadAll();
}
#endif

}  // namespace
}  // namespace kv::skin
