// The gallery skin's copies of the save-mix and load-mix dialogs with the real
// chooser library, SDL2 windows under openbox on a private X server, typed and
// clicked through XTest: a user fills in title and author, ticks the box,
// names the song and saves, or steps to a song and opens it; the host hears
// the element's commands and reads the chosen path back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "content/skin/GalleryDialogs.h"
#include "skin/dialogs/tests/DialogDesktop.h"

namespace kv::content {
namespace {

namespace fs = std::filesystem;

struct GalleryDialog : skin::test::DialogDesktop {
    void SetUp() override {
        Start(KV_GALLERY_DIR, "Gallery", KV_UNIDIALOG_FOLDER, KV_REGION_LIBRARY);
        if (!Started()) return;
        const int32_t scene = engine->GetSceneIndex("GALLERY_DIALOGS");
        ASSERT_NE(scene, 0);
        engine->SetScene(scene, {});
        dialog = engine->GetElementIndex(kGallerySaveMixDialog);
        ASSERT_GT(dialog, 0);
    }
    // The window of an extra control, found below the chooser by its id (the
    // window's name; the field's label has an id of its own).
    window::WindowId Field(window::WindowId under, const std::string& id) {
        for (const window::WindowId c : layer->GetChildren(under)) {
            if (layer->GetName(c) == id) return c;
            if (const window::WindowId deeper = Field(c, id); deeper != window::kNoWindow) return deeper;
        }
        return window::kNoWindow;
    }
    void ClickInto(window::WindowId w, int dx, int dy) {
        const window::Rect r = layer->ScreenRect(w);
        x->Click(r.left + dx, r.top + dy);
        Settle(200);
    }
    void TypeAndWait(const std::string& letters) {
        Type(letters);
        Settle(300);
    }
    // The load dialog shown on the songs folder, which holds one song.
    window::WindowId ShowOpen() {
        std::ofstream(songs->File("old.mix"), std::ios::binary) << "an old song";
        dialog = engine->GetElementIndex(kGalleryLoadMixDialog);
        EXPECT_GT(dialog, 0);
        Befehl("SETDEFDIRECTORY", songs->Path().string());
        std::vector<skin::ZkValue> v{dialog};
        engine->UniversalBefehl("UB_SHOWDIALOG", v);
        EXPECT_TRUE(UntilHeard("GALUNIFDLG_DIALOGINITIALIZED "));
        EXPECT_TRUE(UntilFor(
            "the dialog taken in", [&] { return engine->InterfaceObject()->findDialogName.empty(); },
            [&] { return "awaited the window \"" + engine->InterfaceObject()->findDialogName + "\""; }));
        Settle(400);
        return static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    }
};

TEST_F(GalleryDialog, FillInTickAndSaveIntoANewFile) {
    Befehl("SETDEFDIRECTORY", songs->Path().string());
    std::vector<skin::ZkValue> v{dialog};
    engine->UniversalBefehl("UB_SHOWDIALOG", v);
    // The commands carry the element name's first three letters.
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_DIALOGINITIALIZED "));
    ASSERT_TRUE(UntilFor(
        "the dialog taken in", [&] { return engine->InterfaceObject()->findDialogName.empty(); },
        [&] { return "awaited the window \"" + engine->InterfaceObject()->findDialogName + "\""; }));
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    ASSERT_NE(frame, window::kNoWindow);
    const window::WindowId title = Field(frame, "EDIT_SM_TITLE"), author = Field(frame, "EDIT_SM_AUTHOR");
    ASSERT_NE(title, window::kNoWindow);
    ASSERT_NE(author, window::kNoWindow);
    Settle(400);

    // The chooser starts in its name field.
    TypeAndWait("song");
    ClickInto(title, 6, 6);
    TypeAndWait("first");
    ClickInto(author, 6, 6);
    TypeAndWait("me");
    // The box sits in the fields' column, 48 pixels below the title field.
    ClickInto(title, 6, 48 + 8);
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_CHECKBOXCLICK CHECKED"));
    Shot(KV_ARTEFACTS_DIR, "gallery-savemix");
    x->GetKey("Return");
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_DIALOGEND OK"));
    // The name as typed: the program adds ".mix" to a bare name when it saves.
    EXPECT_EQ(std::get<std::string>(Befehl("GETSELECTEDFILENAME")), songs->File("song"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETTEXT", "EDIT_SM_TITLE")), "first");
    EXPECT_EQ(std::get<std::string>(Befehl("GETTEXT", "EDIT_SM_AUTHOR")), "me");
    EXPECT_EQ(std::get<std::string>(Befehl("GETCHECK", "CHECKBOX_SM_IMPORTS")), "CHECKED");
    const std::vector<std::string> order{"GALUNIFDLG_DIALOGINITIALIZED ", "GALUNIFDLG_CHECKBOXCLICK CHECKED",
                                         "GALUNIFDLG_DIALOGEND OK"};
    EXPECT_EQ(host.HeardOf(order), order);
}

TEST_F(GalleryDialog, StepToASongAndOpenIt) {
    ASSERT_NE(ShowOpen(), window::kNoWindow);
    // Tab gives the file list the keys; a step down points at the song.
    x->GetKey("Tab");
    x->GetKey("Down");
    const std::string song = songs->File("old.mix");
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_FILECHANGED " + song));
    Shot(KV_ARTEFACTS_DIR, "gallery-loadmix");
    x->GetKey("Return");
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_DIALOGEND OK"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETSELECTEDFILENAME")), song);
    EXPECT_EQ(std::get<int32_t>(Befehl("GETFILENAMECOUNT")), 1);
    EXPECT_EQ(std::get<std::string>(Befehl("GETFILENAME", "0")), song);
    const std::vector<std::string> order{"GALUNIFDLG_DIALOGINITIALIZED ", "GALUNIFDLG_FILECHANGED " + song,
                                         "GALUNIFDLG_DIALOGEND OK"};
    EXPECT_EQ(host.HeardOf(order), order);
}

TEST_F(GalleryDialog, CancelAnswersCancel) {
    const window::WindowId frame = ShowOpen();
    ASSERT_NE(frame, window::kNoWindow);
    x->GetKey("Tab");
    x->GetKey("Down");
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_FILECHANGED " + songs->File("old.mix")));
    // Cancel is the lowest of the two keys at the standard area's right edge
    // (the load dialog's extra controls lie below the type row, not beside
    // the frame): 8 pixels in from the frame's right, 82 wide, 22 high, and
    // 274 pixels below the 20-pixel caption.
    const window::Rect r = layer->ScreenRect(frame);
    x->Click(r.right - 8 - 41, r.top + 20 + 274 + 11);
    ASSERT_TRUE(UntilHeard("GALUNIFDLG_DIALOGEND CANCEL"));
    EXPECT_FALSE(host.Heard("GALUNIFDLG_DIALOGEND OK"));
    // The song pointed at is no answer.
    EXPECT_EQ(std::get<int32_t>(Befehl("GETFILENAMECOUNT")), 0);
}

}  // namespace
}  // namespace kv::content
