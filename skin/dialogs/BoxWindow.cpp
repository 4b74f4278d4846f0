/*
 * Shows one modal box as a window and runs it until an action closes it. Run creates the window
 * and its text boxes, then loops: pump the events, repaint, tick the host's callback, sleep.
 * BoxHandler turns keys and mouse presses into BoxActions for the session's deliver function,
 * whose true answer sets the flag that ends the loop. PaintBox redraws the whole box from the
 * session's BoxPaint as the loop goes round, so a change of the check box, the marker or the
 * pointed button needs no notice of its own. Typed text flows straight back into the session's
 * fields.
 */
#include "skin/dialogs/BoxWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kv/xml/cp1252.h"
#include "platform/forms/TextBox.h"
#include "platform/gfx2d/Blit.h"
#include "skin/dialogs/BoxPictures.h"

namespace kv::skin {

namespace {

constexpr gfx2d::Color kFace = 0xFF3A3D42;  // graphite
constexpr gfx2d::Color kButton = 0xFF55595F;
constexpr gfx2d::Color kEdge = 0xFF1E2023;
constexpr gfx2d::Color kMarker = 0xFFFF0000;
constexpr int32_t kDesignPickerWidth = 333, kDesignPickerHeight = 305;

// Swaps the red and blue bytes and makes the colour opaque: 0x00FF8040 becomes 0xFF4080FF.
gfx2d::Color FromBgr(uint32_t bgr) {
    return 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
}

window::FontSpec Font(const std::string& name, double size) {
    // NaN would pass through the clamp and has no defined rounding, so a size that is not finite
    // falls back to 8.8, which rounds to 9.
    const double points = std::isfinite(size) ? std::clamp(size, 1.0, 200.0) : 8.8;
    return window::FontSpec{name.empty() ? "ARIAL" : name, static_cast<int32_t>(std::lround(points))};
}

gfx2d::Rect ToRect(const BoxRect& r) { return gfx2d::Rect::FromSize(r.left, r.top, r.width, r.height); }

bool Inside(const BoxRect& r, float x, float y) {
    // The left and top edges belong to the place, the right and bottom ones do not, so two places
    // that touch never both claim a point.
    return x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height;
}

// The box window's input: keys first, then buttons, the check box, the
// colour fields and the close box.
class BoxHandler final : public window::WindowHandler {
public:
    BoxHandler(ModalSession& session, bool& closed) : session_(session), closed_(closed) {}
    void Deliver(const BoxAction& a) {
        // After the closing action nothing more reaches the session, even if further events are
        // already waiting in the same pump call.
        if (!closed_ && session_.deliver && session_.deliver(a)) closed_ = true;
    }
    void OnKeyDown(const window::KeyEvent& e) override { Deliver({BoxAction::Kind::Key, e.keyCode}); }
    void OnMouseMove(const window::MouseEvent& e) override {
        pointed_ = 0;
        const BoxPaint& p = session_.paint;
        for (size_t i = 0; i < p.buttons.size(); ++i)
            if (p.buttons[i].visible && Inside(p.buttons[i].place, e.x, e.y)) pointed_ = int32_t(i + 1);
    }
    void OnPointerLeave() override { pointed_ = 0; }
    // The button under the pointer (1-based; 0 none).
    int32_t Pointed() const { return pointed_; }
    // One press gives at most one action: the first place hit, in the order buttons, check box,
    // colour fields. Button and field numbers start at 1.
    void OnMouseDown(const window::MouseEvent& e) override {
        const BoxPaint& p = session_.paint;
        for (size_t i = 0; i < p.buttons.size(); ++i)
            if (p.buttons[i].visible && Inside(p.buttons[i].place, e.x, e.y))
                return Deliver({BoxAction::Kind::Button, int32_t(i + 1)});
        if (p.checkBox && Inside(*p.checkBox, e.x, e.y)) return Deliver({BoxAction::Kind::CheckPress, 0});
        for (size_t i = 0; i < p.swatches.size(); ++i)
            if (Inside(p.swatches[i].place, e.x, e.y)) return Deliver({BoxAction::Kind::FieldClick, int32_t(i + 1)});
    }
    void OnCloseRequest() override { Deliver({BoxAction::Kind::CloseBox, 0}); }

private:
    ModalSession& session_;
    bool& closed_;
    int32_t pointed_ = 0;
};

// Paints from back to front, since later fills cover earlier ones: face, field frames, marker,
// colour fields, labels, check box, buttons.
void PaintBox(window::FontLibrary& fonts, const gfx2d::SurfaceView& s, const BoxPaint& p, const BoxPictures& pictures,
              int32_t pointed) {
    if (!DrawNineSlice(s, gfx2d::Rect::FromSize(0, 0, s.width, s.height), pictures.face.get()))
        gfx2d::Fill(s, gfx2d::Rect::FromSize(0, 0, s.width, s.height), kFace);
    // The fields' frames lie just around the text boxes, which draw themselves.
    for (const BoxRect& f : p.fieldPlaces)
        DrawNineSlice(s, gfx2d::Rect::FromSize(f.left - 2, f.top - 2, f.width + 4, f.height + 4), pictures.field.get());
    const window::FontSpec font = Font(p.fontName, p.fontSize);
    // A label colour of 0 counts as not set and gives light grey.
    const gfx2d::Color text = p.labelColor == 0 ? 0xFFE8E8E8 : FromBgr(p.labelColor);
    if (p.marked) {
        const int32_t m = p.marked();
        if (m >= 1 && size_t(m) <= p.swatches.size()) {
            const BoxRect& f = p.swatches[size_t(m - 1)].place;
            // The marker is a full rectangle 2 pixels larger on each side. The colour fields are
            // painted over it next, which leaves a red frame; in the other order it would hide the
            // marked field.
            gfx2d::Fill(s, gfx2d::Rect::FromSize(f.left - 2, f.top - 2, f.width + 4, f.height + 4), kMarker);
        }
    }
    for (const auto& sw : p.swatches) gfx2d::Fill(s, ToRect(sw.place), FromBgr(sw.bgr));
    for (const auto& l : p.labels) fonts.Draw(s, l.place.left, l.place.top, font, l.text, text);
    if (p.checkBox) {
        const BoxRect& c = *p.checkBox;
        const bool ticked = p.checked && p.checked();
        if (!DrawNineSlice(s, ToRect(c), ticked ? pictures.checkTicked.get() : pictures.check.get())) {
            gfx2d::Fill(s, ToRect(c), 0xFFFFFFFF);
            // The tick without a picture is a cross: 2 by 2 dots stepping down both diagonals.
            for (int32_t d = 2; ticked && d < c.width - 4; ++d) {
                gfx2d::Fill(s, gfx2d::Rect::FromSize(c.left + d, c.top + d, 2, 2), 0xFF000000);
                gfx2d::Fill(s, gfx2d::Rect::FromSize(c.left + c.width - 4 - d, c.top + d, 2, 2), 0xFF000000);
            }
        }
    }
    const window::FontSpec buttonFont = Font(p.fontName, 8.8);
    for (size_t i = 0; i < p.buttons.size(); ++i) {
        const BoxButton& b = p.buttons[i];
        if (!b.visible) continue;
        const gfx::PictureSurface* picture =
            int32_t(i + 1) == pointed && pictures.buttonPointed ? pictures.buttonPointed.get() : pictures.button.get();
        if (!DrawNineSlice(s, ToRect(b.place), picture)) {
            // The edge colour fills the whole place and the button colour all but its outer pixel,
            // which leaves a border one pixel wide.
            gfx2d::Fill(s, ToRect(b.place), kEdge);
            gfx2d::Fill(s,
                        gfx2d::Rect::FromSize(b.place.left + 1, b.place.top + 1, b.place.width - 2, b.place.height - 2),
                        kButton);
        }
        const window::TextExtent e = fonts.Measure(buttonFont, b.text);
        fonts.Draw(s, b.place.left + (b.place.width - e.width) / 2, b.place.top + (b.place.height - e.height) / 2,
                   buttonFont, b.text, 0xFFFFFFFF);
    }
}

}  // namespace

// The returned function holds a pointer to this pump and must not be called after the pump is
// gone.
FontMeasure LayerModalPump::Measurer() {
    return [this](std::string_view t, const std::string& font, double size) {
        // Line by line, never wrapped.
        TextExtent total;
        size_t start = 0;
        int32_t lines = 0;
        // With <= the empty rest after a last line break still counts as a line: "a\n" measures
        // two lines and an empty text one.
        while (start <= t.size()) {
            size_t end = t.find('\n', start);
            if (end == std::string_view::npos) end = t.size();
            std::string_view line = t.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            const window::TextExtent e = fonts_.Measure(Font(font, size), line);
            total.width = std::max(total.width, double(e.width));
            // A line that measures no height takes that of "Ag", so blank lines keep their room.
            total.height += e.height > 0 ? e.height : fonts_.Measure(Font(font, size), "Ag").height;
            ++lines;
            start = end + 1;
        }
        return total;
    };
}

void LayerModalPump::Run(ModalSession& session) {
    BoxPaint& p = session.paint;
    if (p.width <= 0 || p.height <= 0) p.width = kDesignPickerWidth, p.height = kDesignPickerHeight;
    const window::Size screen = layer_.ScreenSize();
    const gfx2d::Rect rect =
        gfx2d::Rect::FromSize((screen.width - p.width) / 2, (screen.height - p.height) / 2, p.width, p.height);
    window_ = layer_.Create(window::kNoWindow, rect, "ModalBox", kFace);
    session_ = &session;
    layer_.SetTitle(window_, window::FontLibrary::Cp1252ToUtf8(session.title));
    if (owner_ != window::kNoWindow && layer_.Exists(owner_)) layer_.SetOwner(window_, owner_);
    bool closed = false;
    // The layer gets a bare pointer to this local handler, which in turn refers to the local flag,
    // so the window is destroyed before Run returns.
    BoxHandler handler(session, closed);
    const BoxPictures pictures = BoxPictures::Load(session.pictureFolder);
    layer_.SetHandler(window_, &handler);

    std::vector<std::unique_ptr<forms::TextBox>> boxes;
    for (size_t i = 0; i < p.fieldPlaces.size() && i < session.fields.size(); ++i) {
        auto box = std::make_unique<forms::TextBox>(layer_, fonts_, false);
        box->Create(window_, ToRect(p.fieldPlaces[i]), "BoxField");
        box->SetText(window::FontLibrary::Cp1252ToUtf8(session.fields[i]));
        forms::TextBox* raw = box.get();
        // Each edit is written back at once, so the session's texts are current whenever deliver
        // runs. The text box works in UTF-8, the session in code page 1252. The index is captured
        // by value, because the loop variable is gone by then.
        box->OnChange = [raw, &session, i] { session.fields[i] = xml::Utf8ToCp1252(raw->Text()); };
        // The window sees the keys before its fields.
        box->OnKeyPreview = [&handler](const window::KeyEvent& e) {
            // Only Enter (13) and Escape (27) are passed on from a text field; other keys bring
            // the box no action from here.
            if (e.keyCode == 13 || e.keyCode == 27) handler.Deliver({BoxAction::Kind::Key, e.keyCode});
        };
        box->Show(true);
        boxes.push_back(std::move(box));
    }
    // Painted once before it is shown, so the window does not first appear blank.
    PaintBox(fonts_, layer_.GetSurface(window_), p, pictures, 0);
    layer_.Show(window_, true);
    layer_.SetFocus(boxes.empty() ? window_ : boxes.front()->Window());

    window::Clock& clock = layer_.GetClock();
    uint32_t nextTick = clock.NowMs() + uint32_t(session.timerIntervalMs);
    while (!closed) {
        if (!layer_.Pump()) break;
        // The pump may have run the closing action or lost the window; leaving here avoids
        // painting or ticking for a box that is done.
        if (closed || !layer_.Exists(window_)) break;
        for (auto& b : boxes) b->Tick();
        PaintBox(fonts_, layer_.GetSurface(window_), p, pictures, handler.Pointed());
        layer_.Invalidate(window_);
        // The signed difference stays right when the 32-bit millisecond count wraps: with nextTick
        // at 5 and the clock at 0xFFFFFFFE it is -7, not yet due.
        if (session.timerIntervalMs > 0 && int32_t(clock.NowMs() - nextTick) >= 0) {
            // Stepping from the due time and not from the present one keeps lateness from adding
            // up; after a long pause the missed ticks follow one per pass.
            nextTick += uint32_t(session.timerIntervalMs);
            if (session.tick) session.tick();
        }
        clock.SleepMs(5);
    }
    // The text boxes were created inside the window, so they go before it does.
    boxes.clear();
    if (layer_.Exists(window_)) layer_.Destroy(window_);
    window_ = window::kNoWindow;
    session_ = nullptr;
}

}  // namespace kv::skin
