// The file dialog element on a real desktop: the skin library with the real
// chooser library, SDL2 windows under openbox on a private X server, typed
// and pressed through XTest. The host hears the element's commands in order
// and reads the chosen path back through the engine's dialog command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "kv/skin/transfer.h"
#include "skin/dialogs/UniDialog.h"
#include "skin/dialogs/ZkUnidialog.h"
#include "skin/dialogs/tests/DialogDesktop.h"
#include "skin/dialogs/tests/PagerActivation.h"
#include "skin/engine/ZkToolBox2.h"
#include "testing/BmpFile.h"

#ifdef KV_UNIDIALOG_FOLDER
namespace kv::skin {
namespace {

namespace fs = std::filesystem;
using kv::test::XDesktop;

constexpr uint32_t kFrame = 0x303030;
constexpr uint32_t kFieldBorder = 0x606060;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct UniDialogDesktop : test::DialogDesktop {
    void SetUp() override {
        Start(KV_ENGINE_SKIN, "Dialogs", KV_UNIDIALOG_FOLDER, KV_REGION_LIBRARY);
        if (!Started()) return;
        std::ofstream(songs->File("old.kvs"), std::ios::binary) << "an old song";
        engine->SetScene(1, {});
        // The skin's chooser pictures: a bordered panel, caption, key and field.
        const fs::path pictures = NativeSkinPath(engine->InterfaceObject()->GrafikPath) / "unidialog";
        auto bordered = [](uint32_t inside, uint32_t border) {
            return [=](int32_t x, int32_t y) { return x < 2 || y < 2 || x >= 14 || y >= 14 ? border : inside; };
        };
        kv::test::WriteBmp(pictures / "frame.bmp", 16, 16, bordered(kFrame, 0x707070));
        kv::test::WriteBmp(pictures / "caption.bmp", 16, 16, bordered(0x204060, 0x204060));
        kv::test::WriteBmp(pictures / "button.bmp", 16, 16, bordered(0x505050, 0x909090));
        kv::test::WriteBmp(pictures / "field.bmp", 16, 16, bordered(0x202020, 0x606060));

        // The save dialog element, made by the factory's row as the skin's
        // records are, with a title, a title field and a check box.
        dialog = AddDialog("MA_UNIDLG_SAVEMIX", {{"TITEL", "Save the mix"},
                                                 {"EDIT_SM_TITLE", "0%4%240%20%B2S%FALSE%%NONE"},
                                                 {"CHECKBOX_SAVEIMPORTS", "0%30%200%18%B2%FALSE%%Keep the imports"}});
    }
    int32_t AddDialog(const std::string& name, const std::vector<std::pair<std::string, std::string>>& specials) {
        ZkTransferbutton r;
        r.buttonname = name;
        r.Buttonsubtyp = "kv_unidialog";
        for (const auto& [key, value] : specials) r.AddSpecial(key, value);
        auto element = std::make_unique<ZkUnidialog>();
        ZkElementContext c;
        c.record = &r;
        c.interfaceobject = engine->InterfaceObject();
        c.appmasterobject = engine.get();
        c.textMasterobject = engine->TextMaster();
        element->CreateElement(c);
        engine->Elements.push_back(std::move(element));
        const auto index = static_cast<int32_t>(engine->Elements.size()) - 1;
        engine->ElementIndexByName.Add(name, index);
        return index;
    }
    void Show() {
        Befehl("SETDEFDIRECTORY", songs->Path().string());
        std::vector<ZkValue> v{dialog};
        engine->UniversalBefehl("UB_SHOWDIALOG", v);
        ASSERT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGINITIALIZED "));
        ASSERT_TRUE(
            UntilFor("the dialog's name taken", [&] { return engine->InterfaceObject()->findDialogName.empty(); }));
        // Drawn on the screen: the chooser's frame is the engine's dialog window.
        const auto hwnd = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
        ASSERT_NE(hwnd, window::kNoWindow);
        EXPECT_EQ(layer->Parent(hwnd), engine->Background().hWnd());
        const window::Rect r = layer->ScreenRect(hwnd);
        // In the skin's frame picture, near the bottom edge.
        ASSERT_TRUE(UntilFor(
            "the chooser's frame drawn", [&] { return x->GetPixel(r.left + r.Width() / 2, r.bottom - 6) == kFrame; },
            [&] { return kv::test::PixelText(x->GetPixel(r.left + r.Width() / 2, r.bottom - 6)); }));
    }
    void Shot(const std::string& name) { DialogDesktop::Shot(KV_ARTEFACTS_DIR, name); }
    window::WindowId Child(window::WindowId under, const std::string& name) {
        for (const window::WindowId c : layer->GetChildren(under))
            if (layer->GetName(c) == name) return c;
        return window::kNoWindow;
    }
};

// One row of the standard area on the screen: its label's text on the
// frame's face, then its field.
struct LabelRow {
    const char* what;
    int top, bottom;  // the field's rows
    int fieldLeft;    // 0: found on the screen by the field picture's border
};

// The rightmost column left of `end` in the rows of `row` that is not the
// frame's face, from `begin` on; begin - 1 when the rows are bare.
int LastInk(XDesktop& x, const LabelRow& row, int begin, int end) {
    int last = begin - 1;
    for (int c = begin; c < end; ++c)
        for (int y = row.top + 2; y < row.bottom - 2; ++y)
            if (x.GetPixel(c, y) != kFrame) {
                last = c;
                break;
            }
    return last;
}

// The first column right of `from` where the field picture's left border
// runs the height of the row.
int FieldBorder(XDesktop& x, const LabelRow& row, int from, int to) {
    for (int c = from; c < to; ++c) {
        bool border = true;
        for (int y = row.top + 3; y < row.bottom - 3 && border; ++y) border = x.GetPixel(c, y) == kFieldBorder;
        if (border) return c;
    }
    return to;
}

TEST_F(UniDialogDesktop, TypeANameAndSave) {
    Show();
    Type("song");
    // The typed name is the chooser's own until OK: let the keys arrive.
    Settle(600);
    Shot("unidialog-save");
    x->GetKey("Return");
    ASSERT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND OK"));
    EXPECT_EQ(std::get<int32_t>(Befehl("GETFILENAMECOUNT")), 1);
    EXPECT_EQ(std::get<std::string>(Befehl("GETFILENAME", "0")), songs->File("song"));
    EXPECT_EQ(engine->InterfaceObject()->findDialogName, "");
    const std::vector<std::string> order{"UNIFDLG_DIALOGLOADED ", "MA_UNIFDLG_DIALOGINITIALIZED ",
                                         "MA_UNIFDLG_DIALOGEND OK"};
    EXPECT_EQ(host.HeardOf(order), order);
}

// The file list has the focus after Tab; a step down points at the one file
// there, which the host hears of.
void PointAtTheOldSong(UniDialogDesktop& t) {
    t.x->GetKey("Tab");
    t.x->GetKey("Down");
    ASSERT_TRUE(t.UntilHeard("MA_UNIFDLG_FILECHANGED " + t.songs->File("old.kvs")));
}

TEST_F(UniDialogDesktop, SavingOverAnExistingFileAsksFirst) {
    Show();
    PointAtTheOldSong(*this);
    x->GetKey("Return");
    // Asked, not ended: No keeps the chooser open and the file as it was.
    Settle(600);
    Shot("unidialog-replace-question");
    EXPECT_FALSE(host.Heard("MA_UNIFDLG_DIALOGEND OK"));
    x->GetKey("n");
    Settle(300);
    EXPECT_FALSE(host.Heard("MA_UNIFDLG_DIALOGEND OK"));
    // Asked again, Yes: the existing file is the answer.
    x->GetKey("Return");
    Settle(300);
    x->GetKey("y");
    ASSERT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND OK"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETFILENAME", "0")), songs->File("old.kvs"));
    EXPECT_EQ(ReadAll(songs->File("old.kvs")), "an old song");
}

// The file list keeps the keys through a visit to another window: once the
// dialog is clicked again (on its caption, not on the list), the arrows step
// through the files again.
TEST_F(UniDialogDesktop, TheFileListHasTheKeysAgainAfterAnotherWindow) {
    std::ofstream(songs->File("other.kvs"), std::ios::binary) << "another song";
    Show();
    PointAtTheOldSong(*this);
    const window::WindowId other =
        layer->Create(window::kNoWindow, window::Rect::FromSize(20, 20, 120, 80), "other", 0xFF3060A0);
    layer->SetFocusOnClick(other, true);
    layer->Show(other, true);
    layer->Raise(other, true);
    Settle(300);
    x->Click(70, 60);
    ASSERT_TRUE(UntilFor(
        "the focus on the other window", [&] { return layer->Focus() == other; }, [&] { return FocusSeen(); }));
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    const window::Rect f = layer->ScreenRect(frame);
    x->Click(f.left + f.Width() / 2, f.top + 6);
    ASSERT_TRUE(UntilFor(
        "the focus on the file view", [&] { return layer->Focus() == Child(frame, "UniDialog.FileView"); },
        [&] { return FocusSeen(); }));
    // The window manager gives the program's window the keyboard too.
    Settle(300);
    x->GetKey("Down");
    EXPECT_TRUE(UntilHeard("MA_UNIFDLG_FILECHANGED " + songs->File("other.kvs")));
    x->GetKey("Escape");
    EXPECT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND CANCEL"));
    layer->Destroy(other);
}

// The user goes to another window of the program and comes back by the
// window manager alone (here as a pager or task bar asks it), with no click
// in the program: what they type goes on into the chooser's name field, not
// to the window they left nor to the program's shortcuts.
TEST_F(UniDialogDesktop, TypedKeysReachTheNameFieldAfterTheWindowManagerBringsTheProgramBack) {
    Show();
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    const window::WindowId name = Child(frame, "UniDialog.Name");
    ASSERT_TRUE(UntilFor(
        "the focus on the name field", [&] { return layer->Focus() == name; }, [&] { return FocusSeen(); }));
    Type("so");
    Settle(300);
    // Away: a click into another window of the program gives it the keys.
    constexpr uint32_t kOther = 0x3060A0;
    const window::WindowId other =
        layer->Create(window::kNoWindow, window::Rect::FromSize(20, 20, 120, 80), "other", 0xFF000000 | kOther);
    layer->SetFocusOnClick(other, true);
    layer->Show(other, true);
    layer->Raise(other, true);
    ASSERT_TRUE(UntilFor(
        "the other window drawn", [&] { return x->GetPixel(70, 60) == kOther; },
        [&] { return kv::test::PixelText(x->GetPixel(70, 60)); }));
    x->Click(70, 60);
    auto& sdl = static_cast<window::SdlBackend&>(layer->GetBackend());
    void* display = nullptr;
    unsigned long background = 0, otherX = 0;
    ASSERT_TRUE(sdl.X11Handles(engine->Background().hWnd(), display, background));
    ASSERT_TRUE(sdl.X11Handles(other, display, otherX));
    ASSERT_TRUE(UntilFor(
        "the other window focused and active", [&] { return layer->Focus() == other && x->ActiveWindow() == otherX; },
        [&] { return FocusSeen(); }));
    // Back by the window manager alone.
    ASSERT_TRUE(test::ActivateAsPager(display, background));
    ASSERT_TRUE(UntilFor("the dialog's window active", [&] { return x->ActiveWindow() == background; }));
    EXPECT_TRUE(UntilFor(
        "the focus back on the name field", [&] { return layer->Focus() == name; }, [&] { return FocusSeen(); }));
    Type("ng");
    Settle(300);
    x->GetKey("Return");
    ASSERT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND OK"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETFILENAME", "0")), songs->File("song"));
    layer->Destroy(other);
}

TEST_F(UniDialogDesktop, OpenAnExistingFile) {
    dialog = AddDialog("MA_UNIDLG_LOADMIX", {{"TYP", "OPEN"}, {"TITEL", "Open a mix"}});
    Show();
    PointAtTheOldSong(*this);
    Settle(600);
    Shot("unidialog-open");
    x->GetKey("Return");
    ASSERT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND OK"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETSELECTEDFILENAME")), songs->File("old.kvs"));
}

TEST_F(UniDialogDesktop, LabelsEndBeforeTheirFieldsBegin) {
    Show();
    Settle(400);
    Shot("unidialog-labels");
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    const window::Rect f = layer->ScreenRect(frame);
    const window::WindowId name = Child(frame, "UniDialog.Name");
    ASSERT_NE(name, window::kNoWindow);
    const window::Rect n = layer->ScreenRect(name);
    // The name field is a window of its own; the look-in row is 238 pixels
    // above it and the type row 28 below, both drawn on the frame.
    const LabelRow rows[] = {
        {"look in", n.top - 238, n.bottom - 238, 0},
        {"file name", n.top, n.bottom, n.left},
        {"files of type", n.top + 28, n.bottom + 28, 0},
    };
    for (const LabelRow& row : rows) {
        SCOPED_TRACE(row.what);
        const int labelLeft = f.left + 8;
        const int field = row.fieldLeft != 0 ? row.fieldLeft : FieldBorder(*x, row, labelLeft, f.right);
        ASSERT_LT(field, f.right);
        const int ink = LastInk(*x, row, labelLeft, field);
        // A label to read, and bare face between its last stroke and the field.
        EXPECT_GT(ink, labelLeft + 20);
        EXPECT_LT(ink, field - 2);
    }
}

// The type field is a drop-down list: a click opens its list over the parts
// below it, a click on the entry closes it, Escape on the open list closes
// only the list.
TEST_F(UniDialogDesktop, TheTypeListDropsDown) {
    Show();
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    const window::WindowId type = Child(frame, "UniDialog.Type");
    ASSERT_NE(type, window::kNoWindow);
    const window::Rect t = layer->ScreenRect(type);
    x->Click(t.left + t.Width() / 2, t.top + t.Height() / 2);
    window::WindowId list = window::kNoWindow;
    ASSERT_TRUE(UntilFor("the type list dropped down", [&] {
        list = Child(frame, "DropDownList.List");
        return list != window::kNoWindow && layer->IsShown(list);
    }));
    const window::Rect l = layer->ScreenRect(list);
    EXPECT_EQ(l.top, t.bottom);
    EXPECT_EQ(l.left, t.left);
    // The list is on the screen, in the field's colour, not the frame's face.
    EXPECT_TRUE(UntilFor("the type list drawn", [&] { return x->GetPixel(l.right - 4, l.top + 4) != kFrame; }));
    Settle(300);
    Shot("unidialog-type-list");
    x->GetKey("Escape");
    ASSERT_TRUE(UntilFor("the type list closed", [&] { return !layer->IsShown(list); }));
    Settle(300);
    EXPECT_FALSE(host.Heard("MA_UNIFDLG_DIALOGEND CANCEL"));
    x->Click(t.left + t.Width() / 2, t.top + t.Height() / 2);
    ASSERT_TRUE(UntilFor("the type list shown again", [&] { return layer->IsShown(list); }));
    x->Click(l.left + 10, l.top + 4);
    ASSERT_TRUE(UntilFor("the picked type list closed", [&] { return !layer->IsShown(list); }));
    EXPECT_EQ(layer->Focus(), type);
    x->GetKey("Escape");
    EXPECT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND CANCEL"));
}

// With the skin's icons the file view shows the file icon before its name
// and the parent-folder button its icon.
TEST_F(UniDialogDesktop, TheSkinsIconsShowOnTheScreen) {
    constexpr uint32_t kFileIcon = 0x00C060, kParentIcon = 0xC000C0;
    const fs::path pictures = NativeSkinPath(engine->InterfaceObject()->GrafikPath) / "unidialog";
    kv::test::WriteBmp(pictures / "file.bmp", 16, 16, [](int32_t x, int32_t) { return x < 2 ? 0xFF00FFu : kFileIcon; });
    kv::test::WriteBmp(pictures / "parent.bmp", 12, 12, [](int32_t, int32_t) { return kParentIcon; });
    Show();
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    const window::Rect view = layer->ScreenRect(Child(frame, "UniDialog.FileView"));
    // The one file's row: its icon from the row's left, the middle of its 16 rows.
    EXPECT_TRUE(UntilFor(
        "the file icon drawn", [&] { return x->GetPixel(view.left + 10, view.top + 8) == kFileIcon; },
        [&] { return kv::test::PixelText(x->GetPixel(view.left + 10, view.top + 8)); }));
    EXPECT_NE(x->GetPixel(view.left + 2, view.top + 8), kFileIcon);  // the key colour is not drawn
    const window::Rect f = layer->ScreenRect(frame);
    // The parent-folder button: right of the look-in field, above the view.
    bool parent = false;
    for (int c = view.left; c < f.right && !parent; ++c)
        for (int y = f.top + 20; y < view.top && !parent; ++y) parent = x->GetPixel(c, y) == kParentIcon;
    EXPECT_TRUE(parent);
    Settle(300);
    Shot("unidialog-icons");
    x->GetKey("Escape");
    EXPECT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND CANCEL"));
}

TEST_F(UniDialogDesktop, EscapeCancels) {
    Show();
    x->GetKey("Escape");
    ASSERT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND CANCEL"));
    // The program goes on: the element builds its dialog again.
    host.lines.clear();
    Show();
    x->GetKey("Escape");
    EXPECT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND CANCEL"));
}

// The extra check box takes the keys in its turn after the extra field; Space
// ticks it once, and it still sits on the frame's picture beside its text.
TEST_F(UniDialogDesktop, TabReachesTheCheckBoxAndSpaceTicksIt) {
    Show();
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    const window::WindowId box = Child(frame, "CHECKBOX_SAVEIMPORTS");
    ASSERT_NE(box, window::kNoWindow);
    ASSERT_TRUE(UntilFor(
        "the focus on the name field", [&] { return layer->Focus() == Child(frame, "UniDialog.Name"); },
        [&] { return FocusSeen(); }));
    // Name field, file view, type list, title field, check box.
    for (int i = 0; i < 4; ++i) x->GetKey("Tab");
    ASSERT_TRUE(UntilFor(
        "the focus on the check box", [&] { return layer->Focus() == box; }, [&] { return FocusSeen(); }));
    const window::Rect b = layer->ScreenRect(box);
    EXPECT_TRUE(UntilFor(
        "the check box's focus frame", [&] { return x->GetPixel(b.right - 3, b.bottom - 3) == kFrame; },
        [&] { return kv::test::PixelText(x->GetPixel(b.right - 3, b.bottom - 3)); }));
    x->GetKey("space");
    ASSERT_TRUE(UntilHeard("MA_UNIFDLG_CHECKBOXCLICK CHECKED"));
    Settle(300);
    EXPECT_EQ(std::count(host.lines.begin(), host.lines.end(), "MA_UNIFDLG_CHECKBOXCLICK CHECKED"), 1);
    EXPECT_EQ(std::get<std::string>(Befehl("GETCHECK", "CHECKBOX_SAVEIMPORTS")), "CHECKED");
    Shot("unidialog-checkbox-keys");
    x->GetKey("Escape");
    EXPECT_TRUE(UntilHeard("MA_UNIFDLG_DIALOGEND CANCEL"));
}

}  // namespace
}  // namespace kv::skin
#endif
