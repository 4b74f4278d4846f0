/*
 * Gives a 24-bit surface its pixels: zeroed memory, a decoded picture file or a caller's rows.
 * Create and LoadFile fill a local surface and move it into own_ only on success, so a failure
 * keeps the old picture, whereas a failed Set leaves an invalid view.
 */
#include "gfx/picturekit/PictureSurface.h"

#include <cstring>

#include "gfx/picturekit/ImageLibrary.h"

namespace kv::gfx {
bool PictureSurface::Create(int32_t width, int32_t height) {
    gfx2d::Surface s(width, height, gfx2d::PixelFormat::Bgr24);
    if (s.empty()) return false;
    own_ = std::move(s);
    // Taken after the move, so that it describes own_ and not the local surface.
    view_ = own_.View();
    return true;
}

bool PictureSurface::LoadFile(const char* path) {
    return DecodeImageFile(path, gfx2d::kMaxDimension, [this](int32_t width, int32_t height, const uint8_t* rows) {
        // Every row is copied from the decoded picture.
        gfx2d::Surface s(width, height, gfx2d::PixelFormat::Bgr24, gfx2d::kUninitializedPixels);
        if (s.empty()) return false;
        const size_t rowBytes = size_t(width) * 3;
        // Decoded rows follow each other without padding, while the surface has its own pitch, so
        // one copy of the whole block would not do.
        for (int32_t y = 0; y < height; ++y) std::memcpy(s.View().GetRow(y), rows + rowBytes * size_t(y), rowBytes);
        own_ = std::move(s);
        view_ = own_.View();
        return true;
    });
}

bool CallerPictureSurface::Set(void* data, int32_t width, int32_t height, int32_t pitch) {
    const gfx2d::SurfaceView v{static_cast<uint8_t*>(data), width, height, pitch, gfx2d::PixelFormat::Bgr24};
    if (!v.Valid()) {
        SetView(gfx2d::SurfaceView{nullptr, 0, 0, 0, gfx2d::PixelFormat::Bgr24});
        return false;
    }
    SetView(v);
    return true;
}

}  // namespace kv::gfx
