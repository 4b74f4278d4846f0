/*
 * Turns a tip's look into a font and two colours once, at construction, and creates the box window
 * at one pixel as a placeholder. Each Show then measures the text, sizes and places the box,
 * paints it and brings it up. Hide only takes the box off the screen; the window lives until the
 * destructor destroys it. The two ShowQuicktip members hand their own layer, window and fonts to
 * ShowTip, which makes the box on first use.
 */
#include "skin/engine/QuicktipForm.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/gfx2d/Blit.h"
#include "skin/engine/Hintergrund.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

namespace {

// An empty string fails, so "&H&" is no colour. The cast keeps bytes above 127 from reaching the
// ctype test as negative values, for which its result is undefined.
bool AllDigits(const std::string& s, int (*test)(int)) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [test](char c) { return test((unsigned char)c) != 0; });
}

}  // namespace

std::optional<uint32_t> QuicktipForm::ColourNumber(const std::string& text) {
    if (text.size() > 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        std::string digits = text.substr(2);
        // The closing "&" is optional: "&HFF&" and "&HFF" both give 255.
        if (!digits.empty() && digits.back() == '&') digits.pop_back();
        if (digits.size() > 8 || !AllDigits(digits, std::isxdigit)) return std::nullopt;
        // Eight digits fill 32 bits; the mask then drops the top byte, so "&H80E1FFFF" gives
        // 0xE1FFFF.
        return uint32_t(std::strtoul(digits.c_str(), nullptr, 16)) & 0xFFFFFF;
    }
    if (text.size() > 10 || !AllDigits(text, std::isdigit)) return std::nullopt;
    // Ten decimal digits can exceed 32 bits, hence the wider strtoull; only the low 24 bits are
    // kept.
    return uint32_t(std::strtoull(text.c_str(), nullptr, 10)) & 0xFFFFFF;
}

QuicktipForm::QuicktipForm(window::WindowLayer& layer, window::WindowId host, const QuicktipLook& look,
                           window::FontLibrary* fonts)
    : layer_(layer), host_(host), fonts_(fonts) {
    if (!look.font.empty()) font_.family = look.font;
    // A size outside 1 to 199 keeps the font's default, just as an unreadable colour below keeps
    // the member's initial value.
    if (look.size > 0 && look.size < 200) font_.pointSize = look.size;
    if (auto c = ColourNumber(look.backColor)) back_ = *c;
    if (auto c = ColourNumber(look.foreColor)) fore_ = *c;
    id_ = layer_.Create(host_, gfx2d::Rect::FromSize(0, 0, 1, 1), "QuicktipForm", gfx2d::OpaqueFromBgr(back_));
    // The box never takes the mouse: the element below keeps it.
    layer_.SetInputTransparent(id_, true);
}

QuicktipForm::~QuicktipForm() { layer_.Destroy(id_); }

// Example: a host at (100, 50), 400 wide, a box of 80 x 20 and the pointer at (480, 60) start with
// x = 380 and y = -20. The right edge would be 460, so x becomes 320; y is negative, so h + 30 is
// added and the box starts at 30, which is 20 pixels below the pointer.
gfx2d::Rect QuicktipForm::Place(const gfx2d::Rect& host, int32_t w, int32_t h, int32_t centerX, int32_t centerY) {
    int32_t x = centerX - host.left;
    int32_t y = centerY - host.top - h - 10;
    if (x + w > host.Width()) x = host.Width() - w;
    if (y < 0) y += h + 30;
    return gfx2d::Rect::FromSize(x, y, w, h);
}

void QuicktipForm::Show(const std::string& qtText, int32_t centerX, int32_t centerY) {
    if (!layer_.Exists(id_) || qtText.empty()) return;
    const std::string utf8 = window::FontLibrary::Cp1252ToUtf8(qtText);
    // Without fonts the size is an estimate of 6 pixels a character; qtText has one byte per
    // character, so its length is counted rather than that of utf8.
    window::TextExtent text{int32_t(qtText.size()) * 6, window::FontLibrary::PixelSize(font_.pointSize) + 3};
    if (fonts_ != nullptr) text = fonts_->Measure(font_, utf8);
    // The 8 extra pixels leave 4 on each side once the text is centred.
    const int32_t w = text.width + 8, h = text.height + 2;
    layer_.SetRect(id_, Place(layer_.ScreenRect(host_), w, h, centerX, centerY));
    const gfx2d::SurfaceView s = layer_.GetSurface(id_);
    gfx2d::Fill(s, gfx2d::Rect::FromSize(0, 0, w, h), gfx2d::OpaqueFromBgr(back_));
    // Centred across, from the top.
    if (fonts_ != nullptr) fonts_->Draw(s, (w - text.width) / 2, 0, font_, utf8, gfx2d::OpaqueFromBgr(fore_));
    layer_.Invalidate(id_);
    layer_.Raise(id_);
    layer_.Show(id_, true);
    layer_.RepaintNow(id_);
}

void QuicktipForm::Hide() {
    if (!layer_.Exists(id_) || !layer_.IsVisible(id_)) return;
    layer_.Show(id_, false);
    // The box lay over the host, so the host is repainted at once.
    layer_.RepaintNow(host_);
}

bool QuicktipForm::Visible() const { return layer_.Exists(id_) && layer_.IsVisible(id_); }

// ---------------------------------------------------------------- the hosts

int32_t ZkSceneWindow::ShowQuicktip(const std::string& qtText, int32_t CenterX, int32_t Centery, int32_t, int32_t) {
    return ShowTip(layer_, id_, interface_ ? interface_->Fonts() : nullptr, qtText, CenterX, Centery);
}

int32_t Hintergrund::ShowQuicktip(const std::string& qtText, int32_t CenterX, int32_t Centery, int32_t, int32_t) {
    window::FontLibrary* fonts =
        engine_ != nullptr && engine_->InterfaceObject() ? engine_->InterfaceObject()->Fonts() : nullptr;
    return ShowTip(layer_, id_, fonts, qtText, CenterX, Centery);
}

}  // namespace kv::skin
