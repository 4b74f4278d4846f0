/*
 * Creates one top-level window in the window layer and registers itself as its handler, so input
 * and state events arrive here and go on to the engine once SetApplicationMaster has supplied one.
 * Callers measure in twips while the layer works in pixels; Move converts on the way in, and Init
 * goes through it. UnloadAll cuts the link to the engine but leaves the window standing until the
 * destructor destroys it. A local loader turns a file into the surface that SetIcon hands to the
 * layer.
 */
#include "skin/engine/Hintergrund.h"

#include <fstream>

#include "common/ByteReader.h"
#include "platform/gfx2d/Dib.h"
#include "platform/window/FontLibrary.h"
#include "skin/engine/SharedServices.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

namespace {
constexpr uintmax_t kMaxIconBytes = 4u << 20;

// A picture from a bitmap file, or from the first entry of an icon file
// stored as a device-independent bitmap (whose height counts the colour rows
// and the transparency rows together).
gfx2d::Surface LoadIconPicture(const std::filesystem::path& file) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file, ec);
    // 22 bytes are the 6-byte icon header plus one 16-byte directory entry, so the fixed reads up
    // to b[21] below stay inside the buffer.
    if (ec || size < 22 || size > kMaxIconBytes) return {};
    std::vector<uint8_t> b(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(size))) return {};
    std::span<const uint8_t> all(b);
    size_t dibAt = 0, dibEnd = b.size(), pixelsAt = 0;
    bool halfHeight = false;
    if (b[0] == 'B' && b[1] == 'M') {
        dibAt = 14;
        pixelsAt = LeU32(&b[10]);
    } else if (b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0) {
        const uint32_t bytes = LeU32(&b[6 + 8]), offset = LeU32(&b[6 + 12]);
        // The offset is tested first so that the subtraction cannot wrap. In a 1000-byte file with
        // offset 22, the entry may claim at most 978 bytes.
        if (offset >= b.size() || bytes > b.size() - offset) return {};
        dibAt = offset;
        dibEnd = offset + bytes;
        halfHeight = true;
    } else {
        return {};
    }
    auto info = gfx2d::ParseDibInfo(all.subspan(dibAt, dibEnd - dibAt));
    if (!info) return {};
    // A 32 x 32 icon stores height 64; it must be halved before Rows() sizes the surface.
    if (halfHeight) info->height /= 2;
    if (!info->Supported()) return {};
    const size_t paletteAt = dibAt + info->headerSize;
    if (!halfHeight && (pixelsAt < paletteAt || pixelsAt > dibEnd)) return {};
    // The icon entry gives no separate pixel offset, so the pixels follow the palette directly: 16
    // entries of 4 bytes put them 64 bytes after paletteAt.
    if (halfHeight) pixelsAt = paletteAt + info->PaletteEntries() * 4;
    if (pixelsAt > dibEnd) return {};
    gfx2d::Surface s(info->width, info->Rows(), gfx2d::PixelFormat::Bgra32);
    if (s.empty() || !gfx2d::DrawDib(*info, all.subspan(paletteAt, pixelsAt - paletteAt),
                                     all.subspan(pixelsAt, dibEnd - pixelsAt), s.View()))
        return {};
    return s;
}
}  // namespace

// A scale of zero or below is replaced by kTwipsPerPixel, because Move divides by it.
Hintergrund::Hintergrund(window::WindowLayer& layer, int32_t tppX, int32_t tppY)
    : layer_(layer), tppX_(tppX > 0 ? tppX : kTwipsPerPixel), tppY_(tppY > 0 ? tppY : kTwipsPerPixel) {
    id_ = layer_.Create(window::kNoWindow, gfx2d::Rect{}, kSceneName, ZkSceneWindow::kFrameColour);
    layer_.SetHandler(id_, this);
    layer_.SetFocusOnClick(id_, true);
}

Hintergrund::~Hintergrund() { layer_.Destroy(id_); }

// At 15 twips per pixel, 100 twips become 6.67 and so 7 pixels. A negative width or height ends as
// 0, while a negative position is kept.
void Hintergrund::Move(int32_t left, int32_t top, int32_t width, int32_t height) {
    layer_.SetRect(id_, gfx2d::Rect::FromSize(RoundHalfEven(double(left) / tppX_), RoundHalfEven(double(top) / tppY_),
                                              std::max(RoundHalfEven(double(width) / tppX_), 0),
                                              std::max(RoundHalfEven(double(height) / tppY_), 0)));
}

void Hintergrund::SetCaption(const std::string& text) { layer_.SetTitle(id_, window::FontLibrary::Cp1252ToUtf8(text)); }

// The screen size is scaled up to twips because Move divides it down again: 1920 pixels at 15 give
// 28800, then 1920.
int32_t Hintergrund::Init(bool, int32_t x, int32_t y, int32_t Breite, int32_t height) {
    const window::Size screen = layer_.ScreenSize();
    if (Breite < 0) Breite = screen.width * tppX_;
    if (height < 0) height = screen.height * tppY_;
    Move(x, y, Breite, height);
    return 0;
}

// Each failure returns before the layer is called, so the window keeps the icon it had.
bool Hintergrund::SetIcon(const std::string& path) {
    const auto file = FindSkinFile(path);
    if (!file) return false;
    gfx2d::Surface icon = LoadIconPicture(*file);
    if (icon.empty()) return false;
    layer_.SetIcon(id_, icon.View());
    return true;
}

// With engine_ null the event handlers below do nothing, so events arriving during shutdown no
// longer reach the engine.
void Hintergrund::UnloadAll() {
    engine_ = nullptr;
    QT.reset();
}

void Hintergrund::OnMouseDown(const window::MouseEvent& e) {
    if (mouseEvents_ && engine_) engine_->SendMausDown(int16_t(e.button), int16_t(e.shift), e.x, e.y, kSceneName, 0);
}
void Hintergrund::OnMouseUp(const window::MouseEvent& e) {
    if (mouseEvents_ && engine_) engine_->SendMausUp(int16_t(e.button), int16_t(e.shift), e.x, e.y, kSceneName, 0);
}
void Hintergrund::OnMouseMove(const window::MouseEvent& e) {
    if (mouseEvents_ && engine_) engine_->SendMausMove(int16_t(e.button), int16_t(e.shift), e.x, e.y, kSceneName, 0);
}
void Hintergrund::OnKeyDown(const window::KeyEvent& e) {
    if (engine_) engine_->KeyDown(e.keyCode, e.shift);
}
void Hintergrund::OnKeyUp(const window::KeyEvent& e) {
    if (engine_) engine_->KeyUp(e.keyCode, e.shift);
}
// The event carries a single value, an int32_t 0; other window states are ignored.
void Hintergrund::OnStateChange(window::WindowState s) {
    if (s != window::WindowState::Normal || engine_ == nullptr) return;
    std::vector<ZkValue> values{int32_t{0}};
    engine_->Universalereignis("ResizeEvent", values);
}

}  // namespace kv::skin
