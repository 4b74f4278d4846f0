/*
 * Shows a picture in a small child window owned by a skin element. CreateElement reads the record
 * and the background colour text, then hands over to SetLeinwand, which builds the form on the
 * first scene window it gets and moves it when that window changes. Paint brings the form's place
 * and visibility in line with the element's rectangle and BStatus. The form holds its own colour
 * and picture and redraws itself when either of them or its size changes. UnloadAll cuts the
 * form's way back to the element before the form goes.
 */
#include "skin/elements/ZkImage.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "platform/gfx2d/Blit.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkButton.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {

constexpr uint32_t kFrameColour = 0x000000;  // the picture's single-line border

}  // namespace

uint32_t SystemColour(int32_t index) {
    // The classic desktop scheme, 0x00BBGGRR.
    static constexpr std::array<uint32_t, 25> kTable{
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
        0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
        0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};
    return index >= 0 && size_t(index) < kTable.size() ? kTable[size_t(index)] : 0;
}

std::optional<uint32_t> ParseColourText(const std::string& text) {
    if (text.size() < 3 || text[0] != '&' || (text[1] != 'H' && text[1] != 'h')) return std::nullopt;
    std::string digits = text.substr(2);
    if (!digits.empty() && digits.back() == '&') digits.pop_back();
    // Eight digits is the most a 32-bit number holds, so strtoul below cannot run past it. "&H&"
    // passes the length check above and ends here, with no digits left.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    for (char c : digits)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    const uint32_t v = uint32_t(std::strtoul(digits.c_str(), nullptr, 16));
    // "&H8000000F" has the top bit set and low byte 15, so it gives table entry 15, 0xF0F0F0;
    // "&HFF&" is a plain colour and gives 0x0000FF, red.
    if (v & 0x80000000u) return SystemColour(int32_t(v & 0xFF));
    return v & 0xFFFFFF;
}

// ---------------------------------------------------------------- the form

ZkImageForm::ZkImageForm(ZkImage& owner, window::WindowLayer& layer, window::WindowId parent, const gfx2d::Rect& rect)
    : owner_(&owner), layer_(layer) {
    id_ = layer_.Create(parent, rect, "Zk_Image", gfx2d::OpaqueFromBgr(background_));
    layer_.SetHandler(id_, this);
    Redraw();
}

ZkImageForm::~ZkImageForm() {
    if (layer_.Exists(id_)) {
        // The handler comes off first, so nothing the destruction sends can reach an object that
        // is half gone.
        layer_.SetHandler(id_, nullptr);
        layer_.Destroy(id_);
    }
}

void ZkImageForm::Place(const gfx2d::Rect& rect) {
    if (!layer_.Exists(id_)) return;
    const gfx2d::Rect old = layer_.GetRect(id_);
    layer_.SetRect(id_, rect);
    // A pure move keeps the pixels already drawn; a new size needs the frame and the stretched
    // picture done again.
    if (old.Width() != rect.Width() || old.Height() != rect.Height()) Redraw();
}

void ZkImageForm::Show(bool visible) {
    if (layer_.Exists(id_)) layer_.Show(id_, visible);
}

bool ZkImageForm::SetBGColor(const std::string& colour) {
    const std::optional<uint32_t> c = ParseColourText(colour);
    if (!c) return false;
    background_ = *c;
    Redraw();
    return true;
}

bool ZkImageForm::BitmapinPicture(const std::string& path) {
    auto p = std::make_unique<gfx::PictureSurface>();
    if (path.empty() || !p->LoadFile(path.c_str())) return false;
    // The old picture is replaced after a successful load, not before, so a bad path cannot blank
    // the form.
    picture_ = std::move(p);
    Redraw();
    return true;
}

void ZkImageForm::Redraw() {
    if (!layer_.Exists(id_)) return;
    const gfx2d::SurfaceView s = layer_.GetSurface(id_);
    const gfx2d::Rect all = gfx2d::Rect::FromSize(0, 0, s.width, s.height);
    gfx2d::Fill(s, all, gfx2d::OpaqueFromBgr(background_));
    // The frame takes one pixel on each side: a 100 by 50 form shows the picture in 98 by 48 at
    // (1, 1). At two pixels or fewer either way nothing is left to stretch into.
    if (picture_ && s.width > 2 && s.height > 2)
        gfx2d::Stretch(s, gfx2d::Rect::FromSize(1, 1, s.width - 2, s.height - 2), picture_->View(),
                       gfx2d::Rect::FromSize(0, 0, picture_->Width(), picture_->Height()));
    const gfx2d::Color frame = gfx2d::OpaqueFromBgr(kFrameColour);
    gfx2d::Fill(s, gfx2d::Rect::FromSize(0, 0, s.width, 1), frame);
    gfx2d::Fill(s, gfx2d::Rect::FromSize(0, s.height - 1, s.width, 1), frame);
    gfx2d::Fill(s, gfx2d::Rect::FromSize(0, 0, 1, s.height), frame);
    gfx2d::Fill(s, gfx2d::Rect::FromSize(s.width - 1, 0, 1, s.height), frame);
    layer_.Invalidate(id_);
}

void ZkImageForm::OnDrop(const window::DropEvent& e) {
    // Not a drop target itself: the scene window beneath takes the drop, in
    // its own coordinates.
    if (owner_ == nullptr || owner_->SceneWindow() == nullptr) return;
    // The form's corner turns form coordinates into scene coordinates: a drop at (5, 6) on a form
    // placed at (40, 30) arrives as (45, 36).
    const gfx2d::Rect r = layer_.GetRect(id_);
    window::DropEvent moved = e;
    moved.x += float(r.left);
    moved.y += float(r.top);
    owner_->SceneWindow()->OnDrop(moved);
}

// ---------------------------------------------------------------- the element

ZkImage::~ZkImage() = default;

void ZkImage::CreateElement(ZkElementContext& c) {
    const ZkTransferbutton* record = TakeContext(c);
    if (record == nullptr) return;
    const ZkTransferbutton& r = *record;
    BStatus = StateNameToNumber(r.State);
    ForEachShortcut(r, [&](const std::string& name, const std::string& value) { AddShortCut(name, value); });
    BackgroundColor = "&H000000";
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        // A BGCOLOR value that does not start with "&H" leaves the black set above.
        if (cp1252::EqualNoCase(name, "BGCOLOR") && value.size() > 1 && (value[0] == '&') &&
            (value[1] == 'H' || value[1] == 'h'))
            BackgroundColor = ZkToolBox2::RGBHexen(value);
    });
    // Comes last because SetLeinwand gives BackgroundColor to the form while building it; a colour
    // read later would not reach the window.
    if (c.canvas != nullptr) SetLeinwand(c.canvas);
}

void ZkImage::SetLeinwand(ZkSceneWindow* F) {
    RecordElement::SetLeinwand(F);
    if (F == nullptr) return;
    if (form_ == nullptr) {
        // Hidden until the scene is painted.
        form_ = std::make_unique<ZkImageForm>(*this, F->Layer(), F->hwnd(),
                                              gfx2d::Rect::FromSize(BLeft, BTop, BWidth, BHeight));
        ImageSetBGColor(BackgroundColor);
    } else if (F->Layer().Parent(form_->Hwnd()) != F->hwnd()) {
        // The form moves with its colour and picture intact instead of being built anew.
        F->Layer().SetParent(form_->Hwnd(), F->hwnd());
    }
}

void ZkImage::Paint() {
    if (form_ == nullptr) return;
    form_->Place(gfx2d::Rect::FromSize(BLeft, BTop, BWidth, BHeight));
    // The image has no rollover look: every state but Invisible shows it.
    form_->Show(BStatus != kInvisible);
}

void ZkImage::Load_Picture(const std::string& picPath) {
    // Without a form the path is dropped, not remembered, so SetLeinwand must have run with a
    // window first.
    if (form_) form_->BitmapinPicture(picPath);
}

void ZkImage::ImageSetBGColor(const std::string& newBGColor) {
    if (form_) form_->SetBGColor(newBGColor);
}

void ZkImage::SetElementVisible(bool visiblestate) {
    // Acts just on a change between hidden and shown. An Active element stays Active when shown
    // again, but one that was hidden comes back Passive, whatever it was before.
    if (BStatus == kInvisible && visiblestate) {
        BStatus = kPassive;
        Paint();
    } else if (!visiblestate && BStatus != kInvisible) {
        BStatus = kInvisible;
        Paint();
    }
}

void ZkImage::SetElementState(int32_t& State, bool Paintforceflag, bool /*fromfade*/) {
    if (!Paintforceflag && State == BStatus) return;
    BStatus = State;
    Paint();
}

void ZkImage::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    if (!Paintforceflag && State == BStatus) return;
    BStatus = State;
    Paint();
    // Sent after the new state is stored and painted, so a host that reads the element in response
    // sees the new state. An unforced call with an unchanged state has already returned and sends
    // nothing.
    if (services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

std::string ZkImage::GetSpecialValue(const std::string& key) {
    // Slot 0 is an empty placeholder, so the search starts at 1; of two specials with the same
    // name the first wins.
    for (size_t i = 1; i < specials_.size(); ++i)
        if (cp1252::EqualNoCase(specials_[i].first, key)) return specials_[i].second;
    return {};
}

ZkValue ZkImage::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    return PassDrop(FunctionName, values, DragDropEnabled);
}

void ZkImage::UnloadAll() {
    if (form_) form_->UnloadAll();
    form_.reset();
    ReleaseLinks();
    // One empty entry stays behind to keep slot 0 a placeholder for specials added later.
    specials_.assign(1, {});
    shortcuts_.assign(1, {});
}

}  // namespace kv::skin
