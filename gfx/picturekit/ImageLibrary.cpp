#include "gfx/picturekit/ImageLibrary.h"

#include <IL/il.h>

#include <mutex>

namespace kv::gfx {
namespace {

std::mutex& ImageLibraryLock() {
    static std::mutex lock;
    return lock;
}

void InitImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        ilInit();
        // Rows come out top row first whatever the file stores.
        ilEnable(IL_ORIGIN_SET);
        ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    });
}

}  // namespace

namespace {
bool Decode(const char* path, int32_t maxSide, ILenum layout,
            const std::function<bool(int32_t width, int32_t height, const uint8_t* rows)>& take) {
    if (path == nullptr) return false;
    std::lock_guard<std::mutex> guard(ImageLibraryLock());
    InitImageLibrary();
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    // Whatever the file's layout, the library converts to the asked layout
    // first, so no more is read than it delivers.
    bool ok = ilLoadImage(path) == IL_TRUE && ilConvertImage(layout, IL_UNSIGNED_BYTE) == IL_TRUE;
    if (ok) {
        const auto width = int32_t(ilGetInteger(IL_IMAGE_WIDTH));
        const auto height = int32_t(ilGetInteger(IL_IMAGE_HEIGHT));
        const ILubyte* data = ilGetData();
        ok = data != nullptr && width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
             take(width, height, data);
    }
    ilDeleteImages(1, &image);
    return ok;
}
}  // namespace

bool DecodeImageFile(const char* path, int32_t maxSide,
                     const std::function<bool(int32_t width, int32_t height, const uint8_t* rows)>& take) {
    return Decode(path, maxSide, IL_BGR, take);
}

bool DecodeImageFileWithAlpha(const char* path, int32_t maxSide,
                              const std::function<bool(int32_t width, int32_t height, const uint8_t* rows)>& take) {
    return Decode(path, maxSide, IL_BGRA, take);
}

}  // namespace kv::gfx
