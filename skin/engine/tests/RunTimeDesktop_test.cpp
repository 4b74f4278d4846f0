// The run time end to end: the skin library on a private X server through the
// SDL2 backend, its test skin's elements made by a recording factory, driven
// by XTest moves, clicks, wheel turns and keys while the test calls MainLoop as a
// host does. Elements and host write into one log, so the order shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/CaseFolding.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "testing/OwnElements.h"
#include "testing/XDesktop.h"

using namespace kv::skin;
using kv::test::XDesktop;
namespace fs = std::filesystem;

namespace {

using Log = std::vector<std::string>;

// A button or slider as far as the run time sees it: its rectangle is its
// hit test; a press sends its command; a slider takes the mouse wheel.
struct SkinElement : ZkElement {
    Log* log;
    ZkInterface* iface = nullptr;
    ZkSceneWindow* canvas = nullptr;
    int32_t index = 0;
    bool over = false;
    explicit SkinElement(Log* l) : log(l) {}
    void CreateElement(ZkElementContext& c) override {
        CopyTransferToElement(*this, *c.record);
        iface = c.interfaceobject;
        index = c.elementindex;
        ActiveElement = true;
        MousewheelEvents = kv::cp1252::ContainsNoCase(BSubTyp, "scroller");
    }
    void SetLeinwand(ZkSceneWindow* w) override { canvas = w; }
    bool Inside(int32_t x, int32_t y) const { return BLeft < x && x < BRight && BTop < y && y < BBottom; }
    bool MausMoveCheck(int32_t& x, int32_t& y, int32_t, int32_t) override {
        const bool now = Inside(x, y);
        if (now && !over) log->push_back("over " + BName);
        over = now;
        return now;
    }
    bool MausDownCheck(int32_t& x, int32_t& y, int32_t&, int32_t&, bool) override {
        if (!Inside(x, y)) return false;
        log->push_back("down " + BName);
        iface->BefehlDown(BFunctionName, BFunctionValue, BName, index);
        return true;
    }
    bool MausUpCheck(int32_t&, int32_t&, bool) override {
        log->push_back("up " + BName);
        return false;
    }
    void ActivateMouseWheel() override {
        if (canvas) iface->HookMouseWheel(canvas->hwnd());
    }
};

struct Host : ZkCommunicationObject {
    Log* log = nullptr;
    void ZkBefehl(const std::string& name, const std::string&, const std::string&, int32_t,
                  const std::optional<std::string>&) override {
        log->push_back("host " + name);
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

size_t Find(const Log& log, const std::string& line) {
    return size_t(std::find(log.begin(), log.end(), line) - log.begin());
}

using RunTimeDesktop = kv::skin::test::DesktopEngineTest;

TEST_F(RunTimeDesktop, MovesClicksAndWheelTurnsReachElementsAndHostInOrder) {
    Log log;
    Host host;
    host.log = &log;
    {
        SkinPlatform p = Platform();
        p.elementFactory =
            kv::test::OwnElements([&log](const ZkTransferbutton&) { return std::make_unique<SkinElement>(&log); });
        ASSERT_EQ(Start(std::move(p), "NoSleep", "RunTime", fs::absolute("data/runtimeskin").string(), &host),
                  ZkAppMaster2::kInitDone);
        XDesktop& x = *x_;
        kv::window::WindowLayer& layer = *layer_;
        ZkAppMaster2& engine = *engine_;
        engine.SetScene(1, {});
        const auto until = [&](const std::string& line) {
            return UntilFor(
                "the host to hear \"" + line + "\"", [&] { return Find(log, line) < log.size(); },
                [&] { return log.empty() ? std::string("nothing heard") : "\"" + log.back() + "\""; });
        };
        ZkSceneWindow& main = *engine.SceneWindows[1];
        ASSERT_TRUE(UntilShown(1));
        const kv::window::Rect r = layer.ScreenRect(main.hwnd());
        const auto at = [&](int32_t sx, int32_t sy) { x.MoveTo(r.left + sx, r.top + sy); };

        at(80, 60);  // over RT_PLAY
        ASSERT_TRUE(until("over RT_PLAY"));
        at(200, 60);  // over RT_STOP
        ASSERT_TRUE(until("over RT_STOP"));
        x.Press(1);
        x.Release(1);
        ASSERT_TRUE(until("host RT_STOP"));
        at(120, 180);  // over RT_VOLUME
        ASSERT_TRUE(until("over RT_VOLUME"));
        x.Press(1);
        x.Release(1);
        ASSERT_TRUE(until("up RT_VOLUME"));
        const int32_t volume = engine.GetNameIndexCollection().Get("RT_VOLUME");
        EXPECT_EQ(engine.InterfaceObject()->MouseWheelElement, volume);
        x.Press(4);  // one notch away from the user
        x.Release(4);
        const int32_t wParam = 120 << 16;
        const int32_t lParam = ((r.top + 180) << 16) | (r.left + 120);
        const std::string wheel = "host MouseWheelEvent " + std::to_string(volume) + " " + std::to_string(wParam) +
                                  " " + std::to_string(lParam);
        ASSERT_TRUE(until(wheel)) << ::testing::PrintToString(log);
        // The click gave the scene the focus: a key goes down and up through it.
        x.GetKey("a");
        ASSERT_TRUE(until("host KeyUp 65")) << ::testing::PrintToString(log);

        const size_t a = Find(log, "over RT_PLAY"), b = Find(log, "over RT_STOP"), c = Find(log, "down RT_STOP"),
                     d = Find(log, "host RT_STOP"), e = Find(log, "over RT_VOLUME"), f = Find(log, "down RT_VOLUME"),
                     g = Find(log, "host RT_VOLUME"), h = Find(log, "up RT_VOLUME"), i = Find(log, wheel),
                     j = Find(log, "host KeyDown 65"), k = Find(log, "host KeyUp 65");
        EXPECT_TRUE(a < b && b < c && c < d && d < e && e < f && f < g && g < h && h < i && i < j && j < k)
            << ::testing::PrintToString(log);
        EXPECT_EQ(Find(log, "down RT_PLAY"), log.size());
        Stop();
    }
}

}  // namespace
