#pragma once
// The web archive's form in the sample pool: a borderless dark form over
// the archive view with the page view kvi inside it. kvi waits far outside
// the form until the first page has come, so the form shows its dark
// background meanwhile. Pages load in the background; a page that cannot
// be had is replaced by a page saying why. A click on a link follows it
// (the navigation rules decide where); a link dragged out drops where the
// pointer is released, as a link dropped from outside the program would.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/window/WindowLayer.h"
#include "shell/scenes/pool/PoolPanels.h"
#include "shell/scenes/pool/archive/PageAddress.h"
#include "shell/scenes/pool/archive/PageLoader.h"
#include "shell/scenes/pool/archive/PageView.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::shell {

class kV_Archiv final : public ArchivePanel, public window::WindowHandler {
public:
    struct Services {
        std::string offlinePage;  // its full path
        std::string archiveHost;  // as HostOf gives it; empty: none
        // The program's texts (M_ARCHIVE_REFUSED, M_ARCHIVE_UNREACHABLE,
        // M_ARCHIVE_TOO_LARGE).
        std::function<std::string(const std::string& key)> text;
        // Opens a web address in the desktop's browser.
        std::function<void(const std::string& url)> openInBrowser;
        PageLimits limits;
    };
    // Where kvi waits until the first page arrives.
    static constexpr int32_t kParkedLeft = 1600;

    kV_Archiv(window::WindowLayer& layer, window::FontLibrary& fonts, Services services);
    ~kV_Archiv() override;
    kV_Archiv(const kV_Archiv&) = delete;
    kV_Archiv& operator=(const kV_Archiv&) = delete;

    void SetHeigth(int32_t height) override;
    void SetWidth(int32_t width) override;
    void SetTop(int32_t y) override;
    void SetLeft(int32_t x) override;
    void SetURL(const std::string& adresse) override;
    void SetParentWindow(uint64_t parent) override;
    void SetVisible(bool visible) override;

    window::WindowId Window() const { return form_; }
    window::WindowId Browser() const { return kvi_; }
    PageView& Page() { return page_; }
    // The page shown now (the failure page's address is the one that failed).
    const std::string& Shown() const { return shown_; }
    bool Loading() const { return loading_; }
    // Why the page shown now failed; nullopt for a page that came.
    std::optional<net::FetchStatus> Failure() const { return failure_; }
    // No page and no picture is on its way.
    bool Settled() const { return !loading_ && !loader_.Busy(); }
    // Runs the answers that came in; the form's own posted poll does it
    // while a load is out.
    void Poll();

    // ---- kvi's input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseMove(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnWheel(const window::WheelEvent& e) override;

    // The failure page for a status and address.
    std::string FailurePage(net::FetchStatus status, const std::string& address) const;
    // Opens a web address with the desktop's opener (argument vector, no
    // shell); false when it is no web address or could not be started.
    static bool OpenWithDesktop(const std::string& url);

private:
    void ApplySize();
    void Show(const std::string& html, const std::string& address);
    void NavigateComplete2();
    void Paint();
    void SchedulePoll();

    window::WindowLayer& layer_;
    Services services_;
    window::WindowId form_ = window::kNoWindow;
    window::WindowId kvi_ = window::kNoWindow;
    PageView page_;
    PageLoader loader_;
    std::string shown_;
    std::string pending_;
    bool loading_ = false;
    std::optional<net::FetchStatus> failure_;
    bool polling_ = false;
    int32_t scroll_ = 0;
    std::string pressedLink_;
    gfx2d::Point pressedAt_{};
    bool dragging_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kv::shell
