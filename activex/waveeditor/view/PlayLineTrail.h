#pragma once
// The play line of one voice: a band of columns drawn straight into the
// view's pixels, strongest at the play position and fading to the left. It
// keeps the pixels it covered and puts them back before it moves, so the
// wave under it is never redrawn for the line to run.

#include <cstdint>
#include <vector>

#include "activex/waveeditor/wave/PlayLine.h"
#include "gfx/picturekit/KitGeometry.h"
#include "gfx/picturekit/PixelSurface.h"

namespace kv::waveview {

class CPlayLineTrail : public waveeditor::IPlayLine {
public:
    static constexpr int32_t kDefaultLength = 200;
    static constexpr uint32_t kDefaultColour = 0xC0C0C0;

    void SetLength(int32_t n);
    // Draws on the surface from now on; what was saved is dropped, since
    // the pixels it came from were repainted or went.
    void Attach(const gfx::PixelSurface& surface);
    void Detach();
    void SetEnabled(bool on) { enabled_ = on; }
    void SetColour(uint32_t colour) { colour_ = colour & 0xFFFFFF; }

    // The band at column x over rows [y, y + rows) (y < 0: the whole
    // height); x, or -1 when nothing was drawn.
    int32_t Draw(int32_t x, int32_t y, int32_t rows);
    // Puts the saved pixels back; the last x, or -1 when nothing was saved.
    int32_t Restore();

    const gfx::Rect& AreaA() const { return areaA_; }
    const gfx::Rect& AreaB() const { return areaB_; }
    int32_t GetLength() const { return length_; }
    bool Wraps() const { return wrap_; }

    // What the voice mixer calls.
    void DrawAt(int column, std::vector<waveeditor::PlayLineChange>& changed) override;
    void Erase(std::vector<waveeditor::PlayLineChange>& changed) override;

private:
    static gfx::Rect Empty() { return gfx::Rect{0, 0, -1, -1}; }
    void Reallocate();
    // Copies rect's pixels out to (or back from) the save buffer at offset.
    size_t Copy(const gfx::Rect& rect, size_t offset, bool back);

    gfx::PixelSurface surface_;
    int32_t width_ = 0, height_ = 0;
    int32_t requested_ = kDefaultLength;
    int32_t length_ = kDefaultLength;
    uint32_t colour_ = kDefaultColour;
    bool enabled_ = false;
    bool wrap_ = false;
    int32_t lastX_ = -1, lastY_ = 0, lastRows_ = 0;
    bool saved_ = false;
    gfx::Rect areaA_ = Empty(), areaB_ = Empty();
    gfx::Rect previousA_ = Empty(), previousB_ = Empty();
    std::vector<uint8_t> buffer_;
};

}  // namespace kv::waveview
