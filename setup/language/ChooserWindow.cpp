/*
 * Draws the language chooser and turns mouse and key events into a choice or a quit. The
 * constructor places the flag cells, creates the centred window and paints it once; Run then pumps
 * events until a handler sets done_. Hit tests use the same cell rectangles that Draw paints at,
 * so the cells must be placed before either. Pictures come through LoadBmpFile, and one that
 * cannot be loaded is simply left out.
 */
#include "setup/language/ChooserWindow.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/gfx2d/Blit.h"
#include "platform/gfx2d/Dib.h"
#include "platform/window/KeyCodes.h"
#include "setup/uninstall/Questions.h"
#include "setup/uninstall/WorkLists.h"

namespace kv::setup {

namespace {

// A BMP file starts with a 14-byte file header; the DIB header follows it directly.
constexpr std::size_t kFileHeaderBytes = 14;
// Counts on the function key codes being consecutive.
constexpr int32_t kKeyF4 = window::vk::kF1 + 3;

// Builds the number from its last byte down, so it does not depend on the host's byte order: 36 00
// 00 00 in hex gives 54. The caller makes sure that four bytes exist at the offset.
uint32_t Le32(const std::string& b, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(b[at + std::size_t(i)]);
    return v;
}

}  // namespace

// Checks each size taken from the file against the real file length before cutting a span with it,
// since subspan does no checking of its own.
std::optional<gfx2d::Surface> LoadBmpFile(const std::filesystem::path& path, std::optional<uint32_t> transparent) {
    const std::optional<std::string> bytes = ReadListFile(path.string());
    if (!bytes || bytes->size() < kFileHeaderBytes + gfx2d::DibInfo::kHeaderBytes || bytes->compare(0, 2, "BM") != 0) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes->data());
    const std::span<const uint8_t> all(data, bytes->size());
    const std::optional<gfx2d::DibInfo> info = gfx2d::ParseDibInfo(all.subspan(kFileHeaderBytes));
    if (!info || !info->Supported()) return std::nullopt;
    const std::size_t paletteAt = kFileHeaderBytes + info->headerSize;
    const std::size_t paletteBytes = info->PaletteEntries() * 4;
    // Byte 10 of the file header holds the offset of the pixels from the start of the file.
    const std::size_t pixelsAt = Le32(*bytes, 10);
    // The order matters: once paletteAt is known to lie within the file, the subtraction cannot
    // wrap below zero.
    if (paletteAt > bytes->size() || paletteBytes > bytes->size() - paletteAt || pixelsAt > bytes->size()) {
        return std::nullopt;
    }
    gfx2d::Surface surface(info->width, info->Rows(), gfx2d::PixelFormat::Bgra32);
    if (!gfx2d::DrawDib(*info, all.subspan(paletteAt, paletteBytes), all.subspan(pixelsAt), surface.View())) {
        return std::nullopt;
    }
    if (transparent) {
        const gfx2d::SurfaceView& v = surface.View();
        for (int32_t y = 0; y < v.height; ++y) {
            for (int32_t x = 0; x < v.width; ++x) {
                const gfx2d::Color c = v.GetPixel(x, y);
                // The colour is compared without its alpha byte. A match becomes 0, and every
                // other pixel is forced to full alpha.
                v.SetPixel(x, y, (c & 0xFFFFFFu) == *transparent ? 0u : (c | 0xFF000000u));
            }
        }
    }
    return surface;
}

ChooserWindow::ChooserWindow(window::WindowLayer& layer, const LocaleSet& set, ChooserPlace place, Launcher& launcher)
    : layer_(layer), set_(set), place_(std::move(place)), launcher_(launcher) {
    // Works on the window's own copy of the set, so the caller's set keeps its old positions.
    set_.PlaceCells();
    const window::Size screen = layer_.ScreenSize();
    // At least 1 by 1, even if the file gave no size or a negative one. A form 640 wide on a 1920
    // screen starts at x 640.
    const int32_t w = std::max(set_.formWidth, 1), h = std::max(set_.formHeight, 1);
    id_ = layer_.Create(window::kNoWindow,
                        window::Rect::FromSize((screen.width - w) / 2, (screen.height - h) / 2, w, h), "Sprachauswahl");
    layer_.SetTitle(id_, set_.windowTitle);
    layer_.SetHandler(id_, this);
    // May stay empty; OnMouseMove then falls back to the system's hand pointer.
    hand_ = LoadBmpFile(std::filesystem::path(place_.chooserFolder) / "flags" / "hand.bmp", 0xFF00FFu);
    Draw();
}

ChooserWindow::~ChooserWindow() {
    // The layer outlives this window, so a hand pointer must not be left set on it.
    layer_.SetCursor(window::CursorKind::Arrow);
    layer_.Destroy(id_);
}

// Paints from back to front: background, picture, then the flags column by column. Where flags
// overlap, the later one lies on top, and HitCell picks in the same order.
void ChooserWindow::Draw() {
    const gfx2d::SurfaceView dst = layer_.GetSurface(id_);
    const auto put = [&](const std::string& file, int32_t x, int32_t y) {
        if (file.empty()) return;
        const std::optional<gfx2d::Surface> picture = LoadBmpFile(std::filesystem::path(place_.chooserFolder) / file);
        if (picture) gfx2d::Blit(dst, gfx2d::Point{x, y}, picture->View(), picture->View().GetBounds());
    };
    put(set_.background, 0, 0);
    put(set_.picture, set_.pictureX, set_.pictureY);
    for (int c = 0; c < set_.columns; ++c) {
        for (int r = 0; r < set_.rows; ++r) {
            const FlagCell* cell = set_.Cell(c, r);
            if (cell && !cell->flag.empty()) put(cell->flag, cell->x1, cell->y1);
        }
    }
    layer_.Invalidate(id_);
}

// Ends when a handler has set done_ or when Pump returns false. The 10 ms pause keeps the loop
// from taking a whole processor core.
void ChooserWindow::Run() {
    layer_.Show(id_, true);
    layer_.Raise(id_, true);
    while (!done_ && layer_.Pump()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void ChooserWindow::OnMouseMove(const window::MouseEvent& e) {
    const bool over = set_.HitCell(int32_t(e.x), int32_t(e.y)) != nullptr;
    // The pointer is changed only on entering or leaving the flags, not on each move.
    if (over == overFlag_) return;
    overFlag_ = over;
    if (over && hand_) {
        layer_.SetCursorPicture(hand_->View(), window::Point{8, 1});
    } else {
        layer_.SetCursor(over ? window::CursorKind::Hand : window::CursorKind::Arrow);
    }
}

void ChooserWindow::OnMouseUp(const window::MouseEvent& e) {
    // A click that chooses nothing leaves done_ alone, so the window stays open.
    if (ClickAt(place_, set_, ProductTable(), int32_t(e.x), int32_t(e.y), launcher_)) done_ = true;
}

void ChooserWindow::OnKeyDown(const window::KeyEvent& e) {
    if (e.keyCode == window::vk::kEscape || e.keyCode == kKeyF4) AskQuit();
}

void ChooserWindow::OnCloseRequest() { AskQuit(); }

void ChooserWindow::AskQuit() {
    // Answer 0 counts as "Yes"; with any other answer the chooser goes on.
    if (ShowMessageBox(kQuitTitle, kQuitQuestion, true, "Yes", "No") == 0) done_ = true;
}

}  // namespace kv::setup
