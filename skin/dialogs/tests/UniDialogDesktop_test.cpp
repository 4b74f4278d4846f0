// The file dialog element on a real desktop: the skin library with the real
// chooser library, SDL2 windows under openbox on a private X server, typed
// and pressed through XTest. The host hears the element's commands in order
// and reads the chosen path back through the engine's dialog command.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "kv/skin/transfer.h"
#include "platform/window/SdlBackend.h"
#include "skin/dialogs/UniDialog.h"
#include "skin/dialogs/ZkUnidialog.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkToolBox2.h"
#include "testing/BmpFile.h"
#include "testing/TempFolder.h"
#include "testing/XDesktop.h"

extern "C" void __lsan_disable() __attribute__((weak));

#ifdef KV_UNIDIALOG_FOLDER
namespace kv::skin {
namespace {

namespace fs = std::filesystem;
using kv::testing::XDesktop;

struct Commands : ZkCommunicationObject {
    std::vector<std::string> lines;
    void ZkBefehl(const std::string& b, const std::string& v, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        lines.push_back(b + " " + v);
    }
    bool Heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

constexpr uint32_t kFrame = 0x303030;

struct UniDialogDesktop : ::testing::Test {
    std::unique_ptr<XDesktop> x;
    std::unique_ptr<window::WindowLayer> layer;
    window::FontLibrary fonts;
    std::unique_ptr<test::TempFolder> scratch, songs;
    Commands host;
    std::unique_ptr<ZkAppMaster2> engine;
    int32_t dialog = 0;

    void SetUp() override {
        // The X, input-method and GL libraries that SDL loads keep allocations
        // for the life of the process; the headless suites check our own.
        if (__lsan_disable) __lsan_disable();
        x = std::make_unique<XDesktop>();
        if (!x->Running()) GTEST_SKIP() << x->Why();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        scratch = std::make_unique<test::TempFolder>("kv-unidialog-desktop");
        songs = std::make_unique<test::TempFolder>("kv-unidialog-songs");
        std::ofstream(songs->File("old.kvs"), std::ios::binary) << "an old song";
        const fs::path skin = scratch->Path() / "skin";
        fs::copy(KV_ENGINE_SKIN, skin, fs::copy_options::recursive);
        layer = std::make_unique<window::WindowLayer>(std::make_unique<window::SdlBackend>());
        SkinPlatform p;
        p.layer = layer.get();
        p.fonts = &fonts;
        p.libraryFolder = KV_UNIDIALOG_FOLDER;
        p.maskCacheFolder = scratch->Path() / "masks";
        p.persistenceFolder = scratch->Path() / "config";
        p.databaseEnvironment.cacheRoot = scratch->Path() / "raw";
        p.regionLibrary = KV_REGION_LIBRARY;
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        engine->SetComObject(&host);
        ASSERT_EQ(engine->init("Kuvo_AM.ini", "Dialogs", skin.string(), "", true, "", false, 1280),
                  ZkAppMaster2::kInitDone);
        engine->SetScene(1, {});
        // The skin's chooser pictures: a bordered panel, caption, key and field.
        const fs::path pictures = nativeSkinPath(engine->InterfaceObject()->GrafikPath) / "unidialog";
        auto bordered = [](uint32_t inside, uint32_t border) {
            return [=](int32_t x, int32_t y) { return x < 2 || y < 2 || x >= 14 || y >= 14 ? border : inside; };
        };
        kv::test::writeBmp(pictures / "frame.bmp", 16, 16, bordered(kFrame, 0x707070));
        kv::test::writeBmp(pictures / "caption.bmp", 16, 16, bordered(0x204060, 0x204060));
        kv::test::writeBmp(pictures / "button.bmp", 16, 16, bordered(0x505050, 0x909090));
        kv::test::writeBmp(pictures / "field.bmp", 16, 16, bordered(0x202020, 0x606060));

        // The save dialog element, made by the factory's row as the skin's
        // records are, with a title, a title field and a check box.
        ZkTransferbutton r;
        r.buttonname = "MA_UNIDLG_SAVEMIX";
        r.Buttonsubtyp = "kv_unidialog";
        r.AddSpecial("TITEL", "Save the mix");
        r.AddSpecial("EDIT_SM_TITLE", "0%4%240%20%B2S%FALSE%%NONE");
        r.AddSpecial("CHECKBOX_SAVEIMPORTS", "0%30%200%18%B2%FALSE%%Keep the imports");
        auto element = std::make_unique<ZkUnidialog>();
        ZkElementContext c;
        c.record = &r;
        c.interfaceobject = engine->InterfaceObject();
        c.appmasterobject = engine.get();
        c.textMasterobject = engine->TextMaster();
        element->CreateElement(c);
        engine->Elements.push_back(std::move(element));
        dialog = static_cast<int32_t>(engine->Elements.size()) - 1;
        engine->ElementIndexByName.add("MA_UNIDLG_SAVEMIX", dialog);
    }
    void TearDown() override {
        engine.reset();
        layer.reset();
        x.reset();
    }
    bool Until(const std::function<bool()>& done) {
        return XDesktop::Until(done, [this] {
            layer->Pump();
            engine->MainLoop();
        });
    }
    ZkValue Befehl(const std::string& cmd, const std::string& p1 = {}, const std::string& p2 = {}) {
        std::vector<ZkValue> v{dialog, cmd, p1, p2};
        return engine->UniversalBefehl("UB_UNIDialogbefehl", v);
    }
    void Show() {
        Befehl("SETDEFDIRECTORY", songs->Path().string());
        std::vector<ZkValue> v{dialog};
        engine->UniversalBefehl("UB_SHOWDIALOG", v);
        ASSERT_TRUE(Until([&] { return host.Heard("MA_UNIFDLG_DIALOGINITIALIZED "); }));
        ASSERT_TRUE(Until([&] { return engine->InterfaceObject()->findDialogName.empty(); }));
        // Drawn on the screen: the chooser's frame is the engine's dialog window.
        const auto hwnd = static_cast<window::WindowId>(engine->Elements[size_t(dialog)]->GetDialogHwnd());
        ASSERT_NE(hwnd, window::kNoWindow);
        EXPECT_EQ(layer->Parent(hwnd), engine->Background().hWnd());
        const window::Rect r = layer->ScreenRect(hwnd);
        // In the skin's frame picture, near the bottom edge.
        ASSERT_TRUE(Until([&] { return x->GetPixel(r.left + r.Width() / 2, r.bottom - 6) == kFrame; }))
            << std::hex << x->GetPixel(r.left + r.Width() / 2, r.bottom - 6);
    }
    void Type(const std::string& letters) {
        for (char ch : letters) x->GetKey(std::string(1, ch));
    }
    void Shot(const std::string& name) {
        fs::create_directories(KV_ARTEFACTS_DIR);
        x->SaveScreen(std::string(KV_ARTEFACTS_DIR) + "/" + name + ".ppm");
    }
};

TEST_F(UniDialogDesktop, TypeANameAndSave) {
    Show();
    Type("song");
    // The typed name is the chooser's own until OK: let the keys arrive.
    XDesktop::Until([] { return false; }, [this] { layer->Pump(); }, std::chrono::milliseconds(600));
    Shot("unidialog-save");
    x->GetKey("Return");
    ASSERT_TRUE(Until([&] { return host.Heard("MA_UNIFDLG_DIALOGEND OK"); }));
    EXPECT_EQ(std::get<int32_t>(Befehl("GETFILENAMECOUNT")), 1);
    EXPECT_EQ(std::get<std::string>(Befehl("GETFILENAME", "0")), songs->File("song"));
    EXPECT_EQ(engine->InterfaceObject()->findDialogName, "");
    const std::vector<std::string> order{"UNIFDLG_DIALOGLOADED ", "MA_UNIFDLG_DIALOGINITIALIZED ",
                                         "MA_UNIFDLG_DIALOGEND OK"};
    std::vector<std::string> seen;
    for (const auto& l : host.lines)
        if (std::find(order.begin(), order.end(), l) != order.end()) seen.push_back(l);
    EXPECT_EQ(seen, order);
}

TEST_F(UniDialogDesktop, EscapeCancels) {
    Show();
    x->GetKey("Escape");
    ASSERT_TRUE(Until([&] { return host.Heard("MA_UNIFDLG_DIALOGEND CANCEL"); }));
    // The program goes on: the element builds its dialog again.
    host.lines.clear();
    Show();
    x->GetKey("Escape");
    EXPECT_TRUE(Until([&] { return host.Heard("MA_UNIFDLG_DIALOGEND CANCEL"); }));
}

}  // namespace
}  // namespace kv::skin
#endif
