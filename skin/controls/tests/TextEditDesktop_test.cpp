// A text field end to end: the skin library on a private X server through the
// SDL2 backend, its fixture skin's field made by the keyword table. XTest
// clicks into the field and types; the text shows on the screen, the engine
// reads it and the host hears each change, then Enter and LostFocus.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/window/FontLibrary.h"
#include "platform/window/SdlBackend.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using kv::testing::XDesktop;
namespace fs = std::filesystem;

extern "C" void __lsan_disable() __attribute__((weak));

namespace {

using Log = std::vector<std::string>;

struct Host : ZkCommunicationObject {
    Log* log = nullptr;
    void ZkBefehl(const std::string& name, const std::string& value, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        log->push_back("host " + name + " " + value);
    }
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = "host " + name;
        for (const ZkValue& v : values)
            if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
        log->push_back(s);
    }
    void KeyDownEvent(int32_t key, int32_t) override { log->push_back("host KeyDown " + std::to_string(key)); }
    void KeyUpEvent(int32_t key, int32_t) override { log->push_back("host KeyUp " + std::to_string(key)); }
};

TEST(TextEditDesktop, TheUserTypesIntoAFieldAndTheHostHearsEachChange) {
    if (__lsan_disable) __lsan_disable();
    XDesktop x;
    if (!x.Running()) GTEST_SKIP() << x.Why();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const fs::path scratch = fs::temp_directory_path() / ("kv-field-desktop-" + std::to_string(getpid()));
    fs::remove_all(scratch);
    Log log;
    Host host;
    host.log = &log;
    {
        kv::window::WindowLayer layer(std::make_unique<kv::window::SdlBackend>());
        kv::window::FontLibrary fonts;
        SkinPlatform p;
        p.layer = &layer;
        p.fonts = &fonts;
        p.libraryFolder = scratch / "lib";
        p.maskCacheFolder = scratch / "masks";
        p.persistenceFolder = scratch / "config";
        p.databaseEnvironment.cacheRoot = scratch / "raw";
        ZkAppMaster2 engine(std::move(p));
        engine.SetFlags("NoSleep");
        ASSERT_EQ(
            engine.init("Kuvo_AM.ini", "Fields", fs::absolute("data/fieldskin").string(), "", true, "", false, 1280),
            ZkAppMaster2::kInitDone);
        engine.SetComObject(&host);
        engine.InterfaceObject()->SetComObject(&host);
        engine.SetScene(1, {});
        engine.PaintScene(1);
        const auto pass = [&] {
            layer.Pump();
            engine.MainLoop();
        };
        const auto until = [&](const std::function<bool()>& done) { return XDesktop::Until(done, pass); };
        const auto logged = [&](const std::string& line) {
            return std::find(log.begin(), log.end(), line) != log.end();
        };
        ZkSceneWindow& main = *engine.SceneWindows[1];
        ASSERT_TRUE(until([&] { return layer.IsShown(main.hwnd()); }));
        const int32_t field = engine.GetNameIndexCollection().get("FS_NAME");
        ASSERT_GT(field, 0);
        const kv::window::Rect r = layer.ScreenRect(main.hwnd());
        // Dark pixels (the text, the caret) inside the field on the screen.
        const auto darkInField = [&] {
            int n = 0;
            for (int32_t yy = 42; yy < 62; ++yy)
                for (int32_t xx = 42; xx < 238; xx += 1)
                    if ((x.GetPixel(r.left + xx, r.top + yy) & 0xFF) < 0x60) ++n;
            return n;
        };
        ASSERT_TRUE(until([&] { return x.GetPixel(r.left + 45, r.top + 45) == 0xFFFFFF; }))
            << layer.Dump() << std::hex << x.GetPixel(r.left + 45, r.top + 45);  // the white field
        const int before = darkInField();

        x.Click(r.left + 140, r.top + 52);
        ASSERT_TRUE(until([&] { return layer.TextInputWindow() != kv::window::kNoWindow; }));
        for (const char* k : {"h", "a", "l", "l", "o"}) x.GetKey(k);
        ASSERT_TRUE(until([&] { return engine.TextEdit_GetText(field) == "hallo"; })) << engine.TextEdit_GetText(field);
        EXPECT_EQ(std::count(log.begin(), log.end(), "host FS_NAME textChanged"), 5);
        EXPECT_TRUE(until([&] { return darkInField() > before + 40; })) << before << " " << darkInField();

        x.GetKey("Return");
        ASSERT_TRUE(until([&] { return logged("host LostFocus " + std::to_string(field)); }))
            << ::testing::PrintToString(log);
        EXPECT_TRUE(logged("host KeyDown 13"));
        // Typed letters never reached the program's keys.
        EXPECT_FALSE(logged("host KeyDown 72"));
        EXPECT_FALSE(logged("host KeyUp 72"));

        engine.TextEdit_SetTextSilent(field, "Welt");
        EXPECT_EQ(engine.TextEdit_GetText(field), "Welt");
        EXPECT_EQ(std::count(log.begin(), log.end(), "host FS_NAME textChanged"), 5);
    }
    std::error_code ec;
    fs::remove_all(scratch, ec);
}

}  // namespace
