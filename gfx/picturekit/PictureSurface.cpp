#include "gfx/picturekit/PictureSurface.h"

#include <IL/il.h>

#include <cstring>
#include <mutex>

namespace kv::gfx {
namespace {

// The image library keeps global state: one caller at a time.
std::mutex& ImageLibraryLock() {
    static std::mutex lock;
    return lock;
}

void InitImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        ilInit();
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    });
}

}  // namespace

bool PictureSurface::Create(int32_t width, int32_t height) {
    gfx2d::Surface s(width, height, gfx2d::PixelFormat::Bgr24);
    if (s.empty()) return false;
    own_ = std::move(s);
    view_ = own_.View();
    return true;
}

bool PictureSurface::LoadFile(const char* path) {
    if (path == nullptr) return false;
    std::lock_guard<std::mutex> guard(ImageLibraryLock());
    InitImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    bool ok = ilLoadImage(path) == IL_TRUE && ilConvertImage(IL_BGR, IL_UNSIGNED_BYTE) == IL_TRUE;
    if (ok) {
        const auto width = int32_t(ilGetInteger(IL_IMAGE_WIDTH));
        const auto height = int32_t(ilGetInteger(IL_IMAGE_HEIGHT));
        const ILubyte* data = ilGetData();
        // Every row is copied from the decoded picture.
        gfx2d::Surface s(width, height, gfx2d::PixelFormat::Bgr24, gfx2d::kUninitializedPixels);
        ok = data != nullptr && !s.empty();
        if (ok) {
            const size_t rowBytes = size_t(width) * 3;
            for (int32_t y = 0; y < height; ++y) std::memcpy(s.View().GetRow(y), data + rowBytes * size_t(y), rowBytes);
            own_ = std::move(s);
            view_ = own_.View();
        }
    }
    ilDeleteImages(1, &image);
    return ok;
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
