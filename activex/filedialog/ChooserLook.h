#pragma once
// The chooser's look from the skin: its pictures (frame, caption, button,
// field), drawn nine-slice stretched so one small picture covers any size,
// and its colours and font. A picture the skin lacks leaves its part to the
// caller's flat fill.
#include <array>
#include <memory>
#include <string>

#include "kv/unidialog/unidialog.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx {
class PictureSurface;
}

namespace kv::filedialog {

enum class LookPart { Frame, Caption, Button, Field };

class ChooserPictures {
public:
    // Reads frame.bmp, caption.bmp, button.bmp and field.bmp from folder
    // ("" reads none).
    explicit ChooserPictures(const std::string& folder);
    ~ChooserPictures();
    ChooserPictures(const ChooserPictures&) = delete;
    ChooserPictures& operator=(const ChooserPictures&) = delete;

    bool Has(LookPart part) const;
    // The part's picture over r of dst; false (nothing drawn) without one.
    bool Draw(LookPart part, const gfx2d::SurfaceView& dst, const gfx2d::Rect& r) const;

private:
    std::array<std::unique_ptr<gfx::PictureSurface>, 4> pictures_;
};

// src over `to` in dst: the corners as they are (a third of the picture's
// shorter side, at most half the target), the edges stretched along, the
// middle stretched both ways.
void DrawNineSlice(const gfx2d::SurfaceView& dst, const gfx2d::Rect& to, const gfx2d::SurfaceView& src);

}  // namespace kv::filedialog
