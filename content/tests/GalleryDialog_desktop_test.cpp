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
#include "platform/window/SdlBackend.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "testing/TempFolder.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

namespace kv::content {
namespace {

namespace fs = std::filesystem;
using kv::testing::XDesktop;

struct Commands : skin::ZkCommunicationObject {
    std::vector<std::string> lines;
    void ZkBefehl(const std::string& b, const std::string& v, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        lines.push_back(b + " " + v);
    }
    bool Heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

struct GalleryDialog : ::testing::Test {
    std::unique_ptr<XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::unique_ptr<test::TempFolder> scratch, songs;
    Commands host;
    std::unique_ptr<skin::ZkAppMaster2> engine;
    int32_t dialog = 0;

    void SetUp() override {
        // The X, input-method and GL libraries that SDL loads keep allocations
        // for the life of the process.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<XDesktop>();
        if (!x->running()) GTEST_SKIP() << x->why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        scratch = std::make_unique<test::TempFolder>("kv-gallery-dialog");
        songs = std::make_unique<test::TempFolder>("kv-gallery-songs");
        const fs::path skin = scratch->Path() / "skin";
        fs::copy(KV_GALLERY_DIR, skin, fs::copy_options::recursive);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        skin::SkinPlatform p;
        p.layer = layer.get();
        p.fonts = &fonts;
        p.libraryFolder = KV_UNIDIALOG_FOLDER;
        p.maskCacheFolder = scratch->Path() / "masks";
        p.persistenceFolder = scratch->Path() / "config";
        p.databaseEnvironment.cacheRoot = scratch->Path() / "raw";
        p.regionLibrary = KV_REGION_LIBRARY;
        engine = std::make_unique<skin::ZkAppMaster2>(std::move(p));
        engine->SetComObject(&host);
        ASSERT_EQ(engine->init("Kuvo_AM.ini", "Gallery", skin.string(), "", true, "", false, 1280),
                  skin::ZkAppMaster2::kInitDone);
        const int32_t scene = engine->GetSceneIndex("GALLERY_DIALOGS");
        ASSERT_NE(scene, 0);
        engine->SetScene(scene, {});
        dialog = engine->GetElementIndex(kGallerySaveMixDialog);
        ASSERT_GT(dialog, 0);
    }
    void TearDown() override {
        engine.reset();
        layer.reset();
        x.reset();
    }
    bool Until(const std::function<bool()>& done) {
        return XDesktop::until(done, [this] {
            layer->pump();
            engine->MainLoop();
        });
    }
    void Settle(int ms) {
        XDesktop::until([] { return false; }, [this] { layer->pump(); }, std::chrono::milliseconds(ms));
    }
    skin::ZkValue Befehl(const std::string& cmd, const std::string& p1 = {}, const std::string& p2 = {}) {
        std::vector<skin::ZkValue> v{dialog, cmd, p1, p2};
        return engine->UniversalBefehl("UB_UNIDialogbefehl", v);
    }
    // The window of an extra field, found below the chooser by its name.
    window::WindowId Field(window::WindowId under, const std::string& id) {
        for (const window::WindowId c : layer->children(under)) {
            if (layer->name(c).find(id) != std::string::npos) return c;
            if (const window::WindowId deeper = Field(c, id); deeper != window::kNoWindow) return deeper;
        }
        return window::kNoWindow;
    }
    void ClickInto(window::WindowId w, int dx, int dy) {
        const window::Rect r = layer->ScreenRect(w);
        x->click(r.left + dx, r.top + dy);
        Settle(200);
    }
    void Type(const std::string& letters) {
        for (char ch : letters) x->key(std::string(1, ch));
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
    Type("song");
    ClickInto(title, 6, 6);
    Type("first");
    ClickInto(author, 6, 6);
    Type("me");
    // The box sits in the fields' column, 48 pixels below the title field.
    ClickInto(title, 6, 48 + 8);
    ASSERT_TRUE(Until([&] { return host.Heard("GALUNIFDLG_CHECKBOXCLICK CHECKED"); }));
    fs::create_directories(KV_ARTEFACTS_DIR);
    x->SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/gallery-savemix.ppm");
    x->key("Return");
    ASSERT_TRUE(Until([&] { return host.Heard("GALUNIFDLG_DIALOGEND OK"); }));
    // The name as typed: the program adds ".mix" to a bare name when it saves.
    EXPECT_EQ(std::get<std::string>(Befehl("GETSELECTEDFILENAME")), songs->File("song"));
    EXPECT_EQ(std::get<std::string>(Befehl("GETTEXT", "EDIT_SM_TITLE")), "first");
    EXPECT_EQ(std::get<std::string>(Befehl("GETTEXT", "EDIT_SM_AUTHOR")), "me");
    EXPECT_EQ(std::get<std::string>(Befehl("GETCHECK", "CHECKBOX_SM_IMPORTS")), "CHECKED");
    const std::vector<std::string> order{"GALUNIFDLG_DIALOGINITIALIZED ", "GALUNIFDLG_CHECKBOXCLICK CHECKED",
                                         "GALUNIFDLG_DIALOGEND OK"};
    std::vector<std::string> seen;
    for (const auto& l : host.lines)
        if (std::find(order.begin(), order.end(), l) != order.end()) seen.push_back(l);
    EXPECT_EQ(seen, order);
}

}  // namespace
}  // namespace kv::content
