#pragma once
// A 24-bit picture (blue, green, red per pixel, rows a pitch apart) that text
// and waveforms are drawn into. The picture either owns its pixels (created
// empty or loaded from a picture file) or lies over memory that a caller
// owns and keeps (CallerPictureSurface).

#include <cstdint>
#include <vector>

#include "platform/gfx2d/Surface.h"

namespace kv::gfx {

class PictureSurface {
public:
    PictureSurface() = default;
    virtual ~PictureSurface() = default;
    PictureSurface(const PictureSurface&) = delete;
    PictureSurface& operator=(const PictureSurface&) = delete;

    int32_t Width() const { return view_.width; }
    int32_t Height() const { return view_.height; }
    ptrdiff_t Pitch() const { return view_.pitch; }
    uint8_t* Pixels() const { return view_.data; }
    bool IsValid() const { return view_.Valid(); }
    const gfx2d::SurfaceView& View() const { return view_; }

    // Own memory of the given size, zeroed; false for sizes out of range.
    bool Create(int32_t width, int32_t height);
    // Loads any picture file the image library reads, top row first; false
    // (and the picture unchanged) when it cannot.
    bool LoadFile(const char* path);

protected:
    void SetView(const gfx2d::SurfaceView& view) { view_ = view; }

private:
    gfx2d::Surface own_;
    gfx2d::SurfaceView view_{nullptr, 0, 0, 0, gfx2d::PixelFormat::Bgr24};
};

// A surface over caller memory, never freed by the surface.
class CallerPictureSurface : public PictureSurface {
public:
    // False (and no surface) when the memory cannot hold the rows: no data,
    // no size, or a pitch shorter than a row.
    bool Set(void* data, int32_t width, int32_t height, int32_t pitch);
};

}  // namespace kv::gfx
