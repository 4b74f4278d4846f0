#pragma once
// The chooser's look from the skin: its pictures (frame, caption, button,
// field, list, scroll bar track and head), drawn nine-slice stretched so one
// small picture covers any size, its icons (folder, file, parent folder),
// drawn as they are, and its colours and font. A picture the skin lacks
// leaves its part to the caller's flat fill.
#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "kv/unidialog/unidialog.h"
#include "platform/gfx2d/Surface.h"

namespace kv::gfx {
class PictureSurface;
}

namespace kv::filedialog {

enum class LookPart { Frame, Caption, Button, Field, List, ScrollTrack, ScrollHead, FolderIcon, FileIcon, ParentIcon };
inline constexpr std::size_t kLookParts = 10;

// The icons' colour that is not drawn (magenta): a 24-bit picture has no
// transparency of its own.
inline constexpr gfx2d::Color kIconKey = 0xFFFF00FF;

class ChooserPictures {
public:
    // Reads frame.bmp, caption.bmp, button.bmp, field.bmp, list.bmp,
    // scrolltrack.bmp, scrollhead.bmp, folder.bmp, file.bmp and parent.bmp
    // from folder ("" reads none).
    explicit ChooserPictures(const std::string& folder);
    ~ChooserPictures();
    ChooserPictures(const ChooserPictures&) = delete;
    ChooserPictures& operator=(const ChooserPictures&) = delete;

    bool Has(LookPart part) const;
    // The part's picture over r of dst; false (nothing drawn) without one.
    bool Draw(LookPart part, const gfx2d::SurfaceView& dst, const gfx2d::Rect& r) const;
    // An icon with its top left corner at (x, y), its key colour left out;
    // its width, 0 (nothing drawn) without one.
    int DrawIcon(LookPart part, const gfx2d::SurfaceView& dst, int x, int y) const;
    // A picture's size as the skin drew it (0 without one).
    int PictureWidth(LookPart part) const;
    int PictureHeight(LookPart part) const;

private:
    std::array<std::unique_ptr<gfx::PictureSurface>, kLookParts> pictures_;
};

// src over `to` in dst: the corners as they are (a third of the picture's
// shorter side, at most half the target), the edges stretched along, the
// middle stretched both ways.
void DrawNineSlice(const gfx2d::SurfaceView& dst, const gfx2d::Rect& to, const gfx2d::SurfaceView& src);

}  // namespace kv::filedialog
