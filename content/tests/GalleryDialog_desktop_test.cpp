// The gallery skin's copy of the save-mix dialog with the real chooser
// library, SDL2 windows under openbox on a private X server, typed and
// clicked through XTest: a user fills in title and author, ticks the box,
// names the song and saves; the host hears the element's commands and reads
// the chosen path back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
    // The window of an extra field, found below the chooser by its name.
    window::WindowId Field(window::WindowId under, const std::string& id) {
        for (const window::WindowId c : layer->GetChildren(under)) {
            if (layer->GetName(c).find(id) != std::string::npos) return c;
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
};

TEST_F(GalleryDialog, FillInTickAndSaveIntoANewFile) {
    Befehl("SETDEFDIRECTORY", songs->Path().string());
    std::vector<skin::ZkValue> v{dialog};
    engine->UniversalBefehl("UB_SHOWDIALOG", v);
    // The commands carry the element name's first three letters.
    ASSERT_TRUE(Until([&] { return host.Heard("GALUNIFDLG_DIALOGINITIALIZED "); }));
    ASSERT_TRUE(Until([&] { return engine->InterfaceObject()->findDialogName.empty(); }));
    const auto frame = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
    ASSERT_NE(frame, window::kNoWindow);
    const window::WindowId title = Field(frame, "SM_TITLE"), author = Field(frame, "SM_AUTHOR");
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
    ASSERT_TRUE(Until([&] { return host.Heard("GALUNIFDLG_CHECKBOXCLICK CHECKED"); }));
    Shot(KV_ARTEFACTS_DIR, "gallery-savemix");
    x->GetKey("Return");
    ASSERT_TRUE(Until([&] { return host.Heard("GALUNIFDLG_DIALOGEND OK"); }));
    // The name as typed: the program adds ".mix" to a bare name when it saves.
    EXPECT_EQ(std::get<std::string>(Befehl("GETSELECTEDFILENAME")), songs->File("song"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETTEXT", "EDIT_SM_TITLE")), "first");
    EXPECT_EQ(std::get<std::string>(Befehl("GETTEXT", "EDIT_SM_AUTHOR")), "me");
    EXPECT_EQ(std::get<std::string>(Befehl("GETCHECK", "CHECKBOX_SM_IMPORTS")), "CHECKED");
    const std::vector<std::string> order{"GALUNIFDLG_DIALOGINITIALIZED ", "GALUNIFDLG_CHECKBOXCLICK CHECKED",
                                         "GALUNIFDLG_DIALOGEND OK"};
    EXPECT_EQ(host.HeardOf(order), order);
}

}  // namespace
}  // namespace kv::content
