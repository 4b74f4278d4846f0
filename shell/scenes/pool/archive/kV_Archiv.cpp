/*
 * Shows pages in a window kvi that lies inside a borderless form. SetURL sorts an address into
 * browser, refusal or panel; for the panel the loader starts, and a poll posted to the layer takes
 * what has come in and posts itself again while work is out. Fetched and failure pages alike pass
 * through Show, which loads the page, moves kvi into view and lays it out. Painting and link
 * lookup share scroll_, the page's offset.
 */
#include "shell/scenes/pool/archive/kV_Archiv.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/gfx2d/Blit.h"
#include "platform/net/Download.h"
#include "platform/window/WindowRef.h"

// POSIX leaves the declaration of environ to the program; OpenWithDesktop passes it on so that the
// opener gets this process's environment.
extern char** environ;

namespace kv::shell {

namespace {

// The form's dark blue (0x00BBGGRR 0x400000) and its design size in pixels.
constexpr gfx2d::Color kFormBack = 0xFF000040;
constexpr int32_t kDesignWidth = 646;
constexpr int32_t kDesignHeight = 552;
// A pressed link becomes a drag once the pointer is more than this many pixels off on either axis;
// exactly 4 is still a click.
constexpr int32_t kDragSlack = 4;
constexpr int32_t kWheelStep = 40;

// Each input character is looked at once and output is only appended, so the ampersand of an
// entity just written is not escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

// The loader's check holds its own copy of the host, and with an empty host it answers false for
// every address. services_ has to be declared before loader_, which is built from it.
kV_Archiv::kV_Archiv(window::WindowLayer& layer, window::FontLibrary& fonts, Services services)
    : layer_(layer),
      services_(std::move(services)),
      page_(fonts),
      loader_(services_.limits,
              [host = services_.archiveHost](const std::string& url) { return !host.empty() && HostOf(url) == host; }) {
    form_ = layer_.Create(window::kNoWindow, gfx2d::Rect{0, 0, kDesignWidth, kDesignHeight}, "kV_Archiv", kFormBack);
    kvi_ = layer_.Create(form_, gfx2d::Rect{kParkedLeft, 0, kParkedLeft + 372, 304}, "kvi", 0xFFFFFFFF);
    layer_.Show(kvi_, true);
    layer_.SetHandler(kvi_, this);
}

// Clearing the flag first makes a poll still waiting in the layer return before it touches this
// object. Windows that are already gone are left alone.
kV_Archiv::~kV_Archiv() {
    *alive_ = false;
    if (layer_.Exists(kvi_)) layer_.SetHandler(kvi_, nullptr);
    if (layer_.Exists(form_)) layer_.Destroy(form_);
}

// ---- place and size

void kV_Archiv::ApplySize() {
    const gfx2d::Rect f = layer_.GetRect(form_);
    const gfx2d::Rect b = layer_.GetRect(kvi_);
    // kvi takes the form's size but keeps its left edge, so resizing before the first page does
    // not bring the parked view into sight.
    layer_.SetRect(kvi_, gfx2d::Rect{b.left, 0, b.left + f.Width(), f.Height()});
    page_.Layout(f.Width(), f.Height());
    // A new layout can leave the old offset past the end. A page 1000 high in a form 300 high
    // scrolls to 700 at most; a page that fits gives 0.
    scroll_ = std::clamp(scroll_, 0, std::max(0, page_.Height() - f.Height()));
    Paint();
}

void kV_Archiv::SetHeigth(int32_t height) {
    const gfx2d::Rect f = layer_.GetRect(form_);
    layer_.SetRect(form_, gfx2d::Rect{f.left, f.top, f.right, f.top + std::max(height, 1)});
    ApplySize();
}

void kV_Archiv::SetWidth(int32_t width) {
    const gfx2d::Rect f = layer_.GetRect(form_);
    layer_.SetRect(form_, gfx2d::Rect{f.left, f.top, f.left + std::max(width, 1), f.bottom});
    ApplySize();
}

// Only the place changes, so no layout or painting follows, unlike in the two size setters.
void kV_Archiv::SetTop(int32_t y) {
    const gfx2d::Rect f = layer_.GetRect(form_);
    layer_.SetRect(form_, gfx2d::Rect{f.left, y, f.right, y + f.Height()});
}

void kV_Archiv::SetLeft(int32_t x) {
    const gfx2d::Rect f = layer_.GetRect(form_);
    layer_.SetRect(form_, gfx2d::Rect{x, f.top, x + f.Width(), f.bottom});
}

void kV_Archiv::SetParentWindow(uint64_t parent) {
    const window::WindowRef* ref = window::RefOf(reinterpret_cast<void*>(parent));
    // A reference of another layer, or one no longer valid, detaches the form instead of leaving
    // it under its former parent.
    if (ref != nullptr && ref->layer == &layer_ && ref->Valid()) {
        layer_.SetParent(form_, ref->id);
        layer_.Raise(form_);
    } else {
        layer_.SetParent(form_, window::kNoWindow);
    }
}

void kV_Archiv::SetVisible(bool visible) {
    layer_.Show(form_, visible);
    ApplySize();
}

// ---- navigation

void kV_Archiv::SetURL(const std::string& adresse) {
    switch (Classify(adresse, services_.offlinePage, services_.archiveHost)) {
        case Navigation::Browser:
            if (services_.openInBrowser) services_.openInBrowser(adresse);
            return;
        case Navigation::Refused:
            // A load still out is called off, so that its page does not replace the refusal later.
            loader_.Cancel();
            loading_ = false;
            Show(FailurePage(net::FetchStatus::Refused, adresse), adresse);
            failure_ = net::FetchStatus::Refused;
            return;
        case Navigation::InPanel:
            break;
    }
    // Kept because a failed load is shown under the address asked for, while a page that came is
    // shown under the one the loader reports.
    pending_ = adresse;
    loading_ = true;
    loader_.LoadPage(adresse, !net::IsWebAddress(adresse));
    SchedulePoll();
    ApplySize();
}

// polling_ allows one queued poll at a time. The posted function holds alive_ weakly, so it does
// not keep the flag alive past the form.
void kV_Archiv::SchedulePoll() {
    if (polling_) return;
    polling_ = true;
    std::weak_ptr<bool> alive = alive_;
    layer_.Post([this, alive] {
        const auto a = alive.lock();
        if (!a || !*a) return;
        // Cleared before Poll, which may want to queue the next round; still set, it would make
        // SchedulePoll return at once.
        polling_ = false;
        Poll();
    });
}

void kV_Archiv::Poll() {
    if (std::optional<LoadedPage> page = loader_.TakePage()) {
        loading_ = false;
        if (page->status == net::FetchStatus::Ok) {
            Show(page->html, page->address);
            failure_.reset();
            // The picture addresses are known only after Show has loaded the page.
            if (!page_.ImageAddresses().empty()) loader_.LoadImages(page_.ImageAddresses());
        } else {
            Show(FailurePage(page->status, pending_), pending_);
            failure_ = page->status;
        }
    }
    bool changed = false;
    for (LoadedImage& image : loader_.TakeImages()) {
        if (image.picture.Width() <= 0) continue;
        page_.SetImage(image.address, std::move(image.picture));
        changed = true;
    }
    // One painting serves all pictures taken in this round.
    if (changed) Paint();
    if (loading_ || loader_.Busy()) SchedulePoll();
}

// kvi is moved before ApplySize, since that keeps whatever left edge it finds.
void kV_Archiv::Show(const std::string& html, const std::string& address) {
    shown_ = address;
    scroll_ = 0;
    page_.Load(html, address);
    NavigateComplete2();
    ApplySize();
}

void kV_Archiv::NavigateComplete2() {
    // The first page brings kvi into view.
    const gfx2d::Rect b = layer_.GetRect(kvi_);
    // The old width becomes the right edge: 1600 to 1972 turns into 0 to 372. Later calls change
    // nothing, as the left edge is 0 by then.
    layer_.SetRect(kvi_, gfx2d::Rect{0, b.top, b.Width(), b.bottom});
}

// A status other than Refused or TooLarge gets the unreachable text. Without a text service the
// key itself is shown.
std::string kV_Archiv::FailurePage(net::FetchStatus status, const std::string& address) const {
    const char* key = "M_ARCHIVE_UNREACHABLE";
    if (status == net::FetchStatus::Refused) key = "M_ARCHIVE_REFUSED";
    if (status == net::FetchStatus::TooLarge) key = "M_ARCHIVE_TOO_LARGE";
    const std::string text = services_.text ? services_.text(key) : std::string(key);
    return "<html><body style=\"margin:16px;background:#000040;color:#ffffff;font-family:sans-serif\">"
           "<p style=\"font-size:18px\">" +
           Escaped(text) + "</p><p style=\"color:#a0a0c0\">" + Escaped(address) + "</p></body></html>";
}

// True means that the opener was started, not that a page came up.
bool kV_Archiv::OpenWithDesktop(const std::string& url) {
    // Only a checked web address is handed on, as one argument of its own
    // (no shell reads it, and it cannot pass for an option).
    if (!net::IsWebAddress(url)) return false;
    std::string program = "xdg-open", argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // An ended child stays as a zombie until it is waited for; the detached thread does this
    // without holding up the interface.
    std::thread([child] { ::waitpid(child, nullptr, 0); }).detach();
    return true;
}

// ---- drawing and input

void kV_Archiv::Paint() {
    if (!layer_.Exists(kvi_)) return;
    const gfx2d::SurfaceView s = layer_.GetSurface(kvi_);
    if (!s.Valid()) return;
    // Clears what the last painting left, for example below a page shorter than the view.
    gfx2d::Fill(s, s.GetBounds(), 0xFFFFFFFF);
    page_.Draw(s, scroll_);
    layer_.Invalidate(kvi_);
}

void kV_Archiv::OnMouseDown(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    pressedAt_ = gfx2d::Point{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)};
    // The offset turns a point of the view into one of the page: y 30 at scroll_ 200 asks at 230.
    pressedLink_ = page_.LinkAt(pressedAt_.x, pressedAt_.y + scroll_);
    dragging_ = false;
}

void kV_Archiv::OnMouseMove(const window::MouseEvent& e) {
    layer_.SetCursor(page_.LinkAt(static_cast<int32_t>(e.x), static_cast<int32_t>(e.y) + scroll_).empty()
                         ? window::CursorKind::Arrow
                         : window::CursorKind::Hand);
    if (pressedLink_.empty() || (e.button & window::kButtonLeft) == 0 || dragging_) return;
    if (std::abs(static_cast<int32_t>(e.x) - pressedAt_.x) > kDragSlack ||
        std::abs(static_cast<int32_t>(e.y) - pressedAt_.y) > kDragSlack)
        dragging_ = true;
}

void kV_Archiv::OnMouseUp(const window::MouseEvent& e) {
    if (e.button != window::kButtonLeft) return;
    // Both press fields are reset before anything is followed or dropped, so no return path leaves
    // them set for the next press.
    const std::string link = std::exchange(pressedLink_, {});
    const bool dragged = std::exchange(dragging_, false);
    if (link.empty()) return;
    if (!dragged) {
        SetURL(link);
        return;
    }
    // Dropped on the form itself: nothing happens.
    const gfx2d::Point at =
        layer_.ClientToScreen(kvi_, gfx2d::Point{static_cast<int32_t>(e.x), static_cast<int32_t>(e.y)});
    // Walking up through the parents makes a release over kvi count as one on the form.
    for (window::WindowId w = layer_.WindowAt(at); w != window::kNoWindow; w = layer_.Parent(w))
        if (w == form_) return;
    layer_.DropAt(at, {}, {link});
}

void kV_Archiv::OnWheel(const window::WheelEvent& e) {
    const int32_t view = layer_.GetRect(kvi_).Height();
    // The whole-number division comes first: a delta of 240 scrolls back 80 pixels, -120 scrolls
    // on by 40, and less than 120 either way moves nothing.
    scroll_ = std::clamp(scroll_ - e.delta / 120 * kWheelStep, 0, std::max(0, page_.Height() - view));
    Paint();
}

}  // namespace kv::shell
