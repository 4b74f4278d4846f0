#include "shell/scenes/pool/kV_Ex.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "legacy/convert/ZrkConverter.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/WindowRef.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::shell {
namespace {

namespace fs = std::filesystem;

struct Started : PreviewPlayer {
    std::vector<std::string> files;
    void PlayerStart(const std::string& path) override { files.push_back(path); }
};

struct Drops : window::WindowHandler {
    std::vector<std::string> files;
    window::Point at{};
    void OnDrop(const window::DropEvent& e) override {
        files = e.files;
        at = window::Point{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)};
    }
};

class ExFormTest : public ::testing::Test {
protected:
    ExFormTest() {
        library = ::dlopen(KV_EXPLORER_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library != nullptr) create = reinterpret_cast<kV_Ex::Create>(::dlsym(library, "KV_Explorer_Create"));
        auto b = std::make_unique<window::HeadlessBackend>();
        backend = b.get();
        layer = std::make_unique<window::WindowLayer>(std::move(b));
        scene = layer->Create(window::kNoWindow, gfx2d::Rect{0, 0, 800, 600}, "SAMPLEPOOL");
        layer->Show(scene, true);
        layer->SetHandler(scene, &drops);
        fs::create_directories(folder.Path() / "home");
        kv::test::WriteWav((folder.Path() / "home" / "loop.wav").string(), std::vector<int16_t>(64, 1000), 1);
    }
    ~ExFormTest() override {
        form.reset();
        layer.reset();
        if (library != nullptr) ::dlclose(library);
    }
    void MakeForm() {
        ASSERT_NE(create, nullptr) << ::dlerror();
        form = std::make_unique<kV_Ex>(*layer, create, &player, (folder.Path() / "cache").string());
        form->ChangeRoot((folder.Path() / "home").string());
        form->SetRect(100, 100, 400, 200);
        form->SetParentWindow(reinterpret_cast<uint64_t>(layer->Ref(scene)));
        form->SetVisible(true);
    }

    kv::test::TempFolder folder{"kv-exform"};
    void* library = nullptr;
    kV_Ex::Create create = nullptr;
    window::HeadlessBackend* backend = nullptr;
    std::unique_ptr<window::WindowLayer> layer;
    window::WindowId scene = window::kNoWindow;
    Drops drops;
    Started player;
    std::unique_ptr<kV_Ex> form;
};

TEST_F(ExFormTest, LiesInTheSceneWhileAttachedAndOnItsOwnWhenDetached) {
    MakeForm();
    EXPECT_EQ(layer->Parent(form->Window()), scene);
    EXPECT_EQ(layer->GetRect(form->Window()), (gfx2d::Rect{100, 100, 500, 300}));
    EXPECT_TRUE(layer->IsShown(form->Window()));
    form->SetVisible(false);
    form->SetParentWindow(0);
    EXPECT_EQ(layer->Parent(form->Window()), window::kNoWindow);
    EXPECT_FALSE(layer->IsShown(form->Window()));
    // A handle of another layer's window is no parent for it.
    window::WindowLayer other{std::make_unique<window::HeadlessBackend>()};
    const window::WindowId stranger = other.Create(window::kNoWindow, gfx2d::Rect{0, 0, 10, 10});
    form->SetParentWindow(reinterpret_cast<uint64_t>(other.Ref(stranger)));
    EXPECT_EQ(layer->Parent(form->Window()), window::kNoWindow);
}

TEST_F(ExFormTest, ADoubleClickedFilePlaysAPackedOneFromADecodedWave) {
    MakeForm();
    const std::string wav = (folder.Path() / "home" / "loop.wav").string();
    form->kve_ItemDblClick(wav);
    legacy::ZrkConverter pack;
    pack.wavPath = wav;
    pack.packedPath = (folder.Path() / "home" / "Loop.ZRK").string();
    ASSERT_EQ(pack.Encode(), legacy::ZrkConvertStatus::Ok);
    form->kve_ItemDblClick(pack.packedPath);
    ASSERT_EQ(player.files, (std::vector<std::string>{wav, form->PreviewWave()}));
    EXPECT_GT(fs::file_size(form->PreviewWave()), 44u);
    // A file that is no packed sample plays nothing.
    std::ofstream(folder.Path() / "home" / "bad.zrk") << "not packed";
    form->kve_ItemDblClick((folder.Path() / "home" / "bad.zrk").string());
    EXPECT_EQ(player.files.size(), 2u);
}

TEST_F(ExFormTest, FilesDraggedOutDropWhereThePointerIsReleased) {
    MakeForm();
    ASSERT_EQ(form->kve()->SelectedFiles().size(), 1u);
    // The list is the right half of the form; loop.wav its first row.
    const window::Point press{100 + 250, 100 + 5};
    backend->MouseMove(press);
    backend->MouseDown(press, window::kButtonLeft);
    backend->MouseMove(window::Point{press.x - 30, press.y + 40});
    backend->MouseMove(window::Point{650, 450});
    backend->MouseUp(window::Point{650, 450}, window::kButtonLeft);
    layer->Pump();
    EXPECT_EQ(drops.files, (std::vector<std::string>{(folder.Path() / "home" / "loop.wav").string()}));
    EXPECT_EQ(drops.at, (window::Point{650, 450}));
    // Released over the form itself: nothing drops.
    drops.files.clear();
    backend->MouseDown(press, window::kButtonLeft);
    backend->MouseMove(window::Point{press.x - 150, press.y + 20});
    backend->MouseUp(window::Point{press.x - 150, press.y + 20}, window::kButtonLeft);
    layer->Pump();
    EXPECT_TRUE(drops.files.empty());
}

TEST_F(ExFormTest, WithoutTheLibraryTheFormStaysEmpty) {
    kV_Ex empty(*layer, nullptr, &player, folder.Path().string());
    EXPECT_EQ(empty.kve(), nullptr);
    empty.FileFilter().push_back("*.wav");
    empty.ChangeRoot("");
    empty.SetRect(0, 0, 10, 10);
    empty.kve_ItemDblClick((folder.Path() / "home" / "loop.wav").string());
    EXPECT_EQ(player.files.size(), 1u);
}

}  // namespace
}  // namespace kv::shell
