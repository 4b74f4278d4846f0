#include "shell/scenes/pool/archive/kV_Archiv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/FontLibrary.h"
#include "platform/window/HeadlessBackend.h"
#include "testing/LoopbackServer.h"
#include "testing/TempFolder.h"
#include "testing/WaitFor.h"

namespace kv::shell {
namespace {

using Loopback = kv::test::LoopbackServer;

std::string Html(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

struct LinkDrops : window::WindowHandler {
    std::vector<std::string> urls;
    void OnDrop(const window::DropEvent& e) override { urls = e.urls; }
};

class ArchivFormTest : public ::testing::Test {
protected:
    void Make(const std::string& host) {
        offline = (folder.Path() / "offline.htm").string();
        std::ofstream(offline) << "<html><head><title>Offline</title></head><body>The archive</body></html>";
        kV_Archiv::Services s;
        s.offlinePage = offline;
        s.archiveHost = host;
        s.text = [](const std::string& key) { return "text of " + key; };
        s.openInBrowser = [this](const std::string& url) { browser.push_back(url); };
        s.limits.timeoutMs = 2000;
        form = std::make_unique<kV_Archiv>(layer, fonts, std::move(s));
        scene = layer.Create(window::kNoWindow, gfx2d::Rect{0, 0, 800, 600}, "SAMPLEPOOL");
        layer.Show(scene, true);
        layer.SetHandler(scene, &drops);
        form->SetHeigth(200);
        form->SetWidth(300);
        form->SetTop(50);
        form->SetLeft(40);
        form->SetParentWindow(reinterpret_cast<uint64_t>(layer.Ref(scene)));
        form->SetVisible(true);
    }
    void Settle() {
        EXPECT_TRUE(kv::test::PollUntil([this] { return form->Settled(); },
                                        kv::test::WaitOptions{.step = [this] { layer.Pump(); }}));
        layer.Pump();
    }

    kv::test::TempFolder folder{"kv-archiv"};
    window::WindowLayer layer{std::make_unique<window::HeadlessBackend>()};
    window::FontLibrary fonts;
    window::WindowId scene = window::kNoWindow;
    LinkDrops drops;
    std::string offline;
    std::vector<std::string> browser;
    std::unique_ptr<kV_Archiv> form;
};

TEST_F(ArchivFormTest, TheOfflinePageComesThenTheArchivesPage) {
    Loopback server(
        {Html("<html><head><title>Sound archive</title></head><body><a href=\"/beat.wav\">beat</a>"
              "</body></html>")});
    Make(HostOf(server.Url("/")));
    EXPECT_EQ(layer.Parent(form->Window()), scene);
    EXPECT_EQ(layer.GetRect(form->Window()), (gfx2d::Rect{40, 50, 340, 250}));
    // Until a page has come the form shows its own background only.
    EXPECT_EQ(layer.GetRect(form->Browser()).left, kV_Archiv::kParkedLeft);
    form->SetURL(offline);
    Settle();
    EXPECT_EQ(form->Page().Title(), "Offline");
    EXPECT_EQ(layer.GetRect(form->Browser()), (gfx2d::Rect{0, 0, 300, 200}));
    form->SetURL(server.Url("/software/int/soundarchive.hbs"));
    EXPECT_TRUE(form->Loading());
    Settle();
    EXPECT_EQ(form->Page().Title(), "Sound archive");
    EXPECT_FALSE(form->Failure().has_value());
    EXPECT_EQ(form->Page().LinkAt(15, 15), server.Url("/beat.wav"));
}

TEST_F(ArchivFormTest, NavigationGoesToThePanelTheBrowserOrNowhere) {
    Loopback server({Html("<title>Next</title>")});
    Make(HostOf(server.Url("/")));
    form->SetURL(offline);
    Settle();
    form->SetURL("https://elsewhere.example/page");
    EXPECT_EQ(browser, (std::vector<std::string>{"https://elsewhere.example/page"}));
    EXPECT_EQ(form->Shown(), offline);
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "/etc/passwd"}) {
        form->SetURL(refused);
        EXPECT_EQ(form->Failure(), net::FetchStatus::Refused) << refused;
        EXPECT_EQ(form->Shown(), refused);
    }
    form->SetURL(server.Url("/next.htm"));
    Settle();
    EXPECT_EQ(form->Page().Title(), "Next");
}

TEST_F(ArchivFormTest, PagesThatFailShowWhy) {
    const std::string redirect =
        "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    const std::string away =
        "HTTP/1.1 302 Found\r\nLocation: http://elsewhere.example/\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    Loopback server(
        {Loopback::Answer("404 Not Found", "no"), Html(std::string((2u << 20) + 1, 'x')), redirect, away, ""});
    Make(HostOf(server.Url("/")));
    struct Case {
        const char* path;
        net::FetchStatus status;
    };
    for (const Case& c : {Case{"/missing", net::FetchStatus::Unreachable}, Case{"/huge", net::FetchStatus::TooLarge},
                          Case{"/to-file", net::FetchStatus::Refused}, Case{"/away", net::FetchStatus::Refused},
                          Case{"/silent", net::FetchStatus::TimedOut}}) {
        form->SetURL(server.Url(c.path));
        Settle();
        EXPECT_EQ(form->Failure(), c.status) << c.path;
        EXPECT_EQ(form->Shown(), server.Url(c.path));
    }
    EXPECT_NE(form->FailurePage(net::FetchStatus::TooLarge, "x").find("text of M_ARCHIVE_TOO_LARGE"),
              std::string::npos);
    EXPECT_NE(form->FailurePage(net::FetchStatus::TimedOut, "x").find("text of M_ARCHIVE_UNREACHABLE"),
              std::string::npos);
    EXPECT_NE(form->FailurePage(net::FetchStatus::Refused, "<b>").find("&lt;b&gt;"), std::string::npos);
}

TEST_F(ArchivFormTest, ALinkIsFollowedOnAClickAndDroppedOnADrag) {
    const std::string page =
        "<body style=\"margin:0\"><a href=\"/next.htm\" style=\"display:block;height:40px\">next</a>"
        "<a href=\"/beat.wav\" style=\"display:block;height:40px\">beat</a></body>";
    Loopback server({Html(page), Html("<title>Next</title>")});
    Make(HostOf(server.Url("/")));
    form->SetURL(server.Url("/index.htm"));
    Settle();
    // A drag of the second link onto the scene beside the form.
    window::MouseEvent press;
    press.button = window::kButtonLeft;
    press.x = 10;
    press.y = 60;
    press.clicks = 1;
    form->OnMouseDown(press);
    window::MouseEvent move = press;
    move.clicks = 0;
    move.x = 200;
    form->OnMouseMove(move);
    const gfx2d::Point target{600, 400};
    const gfx2d::Point origin = layer.ClientToScreen(form->Browser(), gfx2d::Point{0, 0});
    window::MouseEvent release = move;
    release.x = static_cast<float>(target.x - origin.x);
    release.y = static_cast<float>(target.y - origin.y);
    form->OnMouseUp(release);
    EXPECT_EQ(drops.urls, (std::vector<std::string>{server.Url("/beat.wav")}));
    // A click on the first follows it.
    press.y = 10;
    form->OnMouseDown(press);
    form->OnMouseUp(press);
    Settle();
    EXPECT_EQ(form->Page().Title(), "Next");
}

}  // namespace
}  // namespace kv::shell
