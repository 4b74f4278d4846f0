// The tooltip: after the mouse rested on a widget for the delay, the widget
// is asked for its tip, and a box with the text, over a darkened copy of
// what lies beneath, is drawn over the widget's frame until the hover moves
// on or a key, button or wheel removes it.
#include "activex/waveeditor/toolkit/FrameWindow.h"
#include "activex/waveeditor/toolkit/Toolkit.h"
#include "activex/waveeditor/toolkit/Widget.h"
#include "gfx/picturekit/Brush.h"
#include "platform/window/WindowLayer.h"

namespace kv::toolkit {

void Toolkit::SetTooltipStyles(const gfx::PaintStyle& text, const gfx::PaintStyle& fill, const gfx::PaintStyle& frame) {
    tooltipPainter_.SetStyle(gfx::TextPainter::kNormalStyle, text);
    tooltipFill_ = fill;
    tooltipFrame_ = frame;
}

void Toolkit::NoteUserActivity() { lastActivity_ = NowMs(); }

bool Toolkit::ShowsTooltipOn(const FrameWindow& frame) const {
    return tooltipsEnabled_ && tooltipHost_ == &frame && tooltipOverlay_.HasDrawablePixels();
}

void Toolkit::RemoveTooltipOverlay() {
    FrameWindow* host = tooltipHost_;
    if (host == nullptr) return;
    tooltipHost_ = nullptr;
    host->PresentRect(tooltipBox_);
}

void Toolkit::HideTooltip() {
    RemoveTooltipOverlay();
    tooltipWidget_ = nullptr;
}

void Toolkit::UpdateTooltip() {
    if (tooltipWidget_ != nullptr && tooltipWidget_ != hovered_) HideTooltip();
    if (tooltipWidget_ != nullptr || !tooltipsEnabled_ || hovered_ == nullptr) return;
    if (int32_t(NowMs() - (lastActivity_ + kTooltipDelayMs)) < 0) return;
    TooltipRecord record;
    if (hovered_->GetTooltip(record) != 1 || record.text.empty()) return;
    auto* host = dynamic_cast<FrameWindow*>(hovered_->WindowWidget());
    if (host == nullptr || host->GetWindowId() == window::kNoWindow) return;
    tooltipWidget_ = hovered_;

    const window::Point cursor = layer_.CursorPos();
    const Point hostAt = host->ScreenTopLeft();
    const Point anchor{cursor.x - hostAt.x + record.offset.x, cursor.y - hostAt.y + record.offset.y};
    tooltipPainter_.SetAlignment(gfx::TextPainter::kCentred, gfx::TextPainter::kCentred);
    const Point text = tooltipPainter_.MeasureText(record.text);
    Rect box{anchor.x, anchor.y, anchor.x + text.x + 2 * tooltipMargin_ + 1,
             anchor.y + text.y + 2 * tooltipMargin_ + 1};
    const int32_t w = box.Width(), h = box.Height();
    if ((record.horizontalAnchor & 2) != 0) box = box.Offset(Point{-w, 0});
    if ((record.horizontalAnchor & 1) != 0) box = box.Offset(Point{-(w / 2), 0});
    if ((record.verticalAnchor & 2) != 0) box = box.Offset(Point{0, -h});
    if ((record.verticalAnchor & 1) != 0) box = box.Offset(Point{0, -(h / 2)});
    // Inside the host: right, left, bottom, top; a box larger than the host
    // keeps its left and top edges on the host's.
    const Point hostSize = host->GetSize();
    if (box.right > hostSize.x - 1) box = box.Offset(Point{hostSize.x - 1 - box.right, 0});
    if (box.left < 0) box = box.Offset(Point{-box.left, 0});
    if (box.bottom > hostSize.y - 1) box = box.Offset(Point{0, hostSize.y - 1 - box.bottom});
    if (box.top < 0) box = box.Offset(Point{0, -box.top});
    tooltipBox_ = box;

    // A box too narrow for an overlay shows nothing rather than a picture
    // of another size.
    if (!tooltipText_.Create(Point{w, h}, 3, true) || !tooltipOverlay_.Create(Point{w, h}, 3, true)) {
        tooltipOverlay_.Free();
        return;
    }
    gfx::DrawContext layer{&tooltipText_, {}, {}};
    layer.ClipToTarget();
    gfx::Brush brush(tooltipFill_);
    brush.FillRect(layer, layer.clip);
    brush.SetStyle(tooltipFrame_);
    brush.FrameRect(layer, layer.clip);
    tooltipPainter_.DrawText(record.text, layer.clip, layer);
    tooltipHost_ = host;
    host->PresentRect(tooltipBox_);
}

const gfx::Picture* Toolkit::ComposeTooltip(const gfx::Picture& hostSurface) {
    if (!tooltipsEnabled_ || tooltipHost_ == nullptr || !tooltipOverlay_.HasDrawablePixels()) return nullptr;
    tooltipOverlay_.Clear();
    // What lies beneath at a quarter of its brightness, then the text box.
    hostSurface.BlendOn(tooltipOverlay_, Point{-tooltipBox_.left, -tooltipBox_.top}, 64, gfx::BlendMode::Add);
    tooltipText_.BlendOn(tooltipOverlay_, Point{0, 0}, 255, gfx::BlendMode::Add);
    return &tooltipOverlay_;
}

}  // namespace kv::toolkit
