/*
 * Decodes picture files through DevIL and lends the pixels to a callback. Decode first checks the
 * file's head without the library, then takes the lock, initialises the library once, loads and
 * converts the image, turns it top row first and calls take. The library works on one globally
 * bound image, so everything from binding to deletion happens under the same lock.
 */
#include "gfx/picturekit/ImageLibrary.h"

#include <IL/il.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <vector>

#include "platform/gfx2d/Surface.h"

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
        // Pictures keep the row order of their files: the library's own
        // turn of a bottom-up picture copies it whole into a new buffer,
        // which costs more than the decoding; Decode turns it in place.
        ilDisable(IL_ORIGIN_SET);
    });
}

// The rows of a decoded picture top row first.
void TopRowFirst(ILubyte* data, int32_t height, size_t rowBytes) {
    // Asks about the currently bound image, so the caller must still have it bound and hold the
    // lock.
    if (ilGetInteger(IL_IMAGE_ORIGIN) != IL_ORIGIN_LOWER_LEFT) return;
    std::vector<ILubyte> row(rowBytes);
    // The indexes meet in the middle, so an odd middle row stays put: height 5 swaps rows 0 with 4
    // and 1 with 3.
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        ILubyte* a = data + rowBytes * size_t(top);
        ILubyte* b = data + rowBytes * size_t(bottom);
        std::memcpy(row.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, row.data(), rowBytes);
    }
}

}  // namespace

bool ImageHeadAllowed(std::span<const uint8_t> head, int32_t maxSide) {
    // 26 bytes reach the end of the height field at offset 22, the last one read below.
    if (head.size() < 26 || head[0] != 'B' || head[1] != 'M') return true;
    const auto u16 = [&](size_t at) { return int64_t{head[at]} | int64_t{head[at + 1]} << 8; };
    const auto s32 = [&](size_t at) {
        return int64_t(int32_t(uint32_t(head[at]) | uint32_t(head[at + 1]) << 8 | uint32_t(head[at + 2]) << 16 |
                               uint32_t(head[at + 3]) << 24));
    };
    const int64_t headerSize = s32(14);
    int64_t width = 0, height = 0;
    if (headerSize == 12) {  // the old core header: 16-bit sizes
        width = u16(18);
        height = u16(20);
    } else {
        width = s32(18);
        // The height may be negative for top-down rows; it was widened to 64 bits first, so even
        // INT32_MIN has a valid absolute value.
        height = std::abs(s32(22));
    }
    const int64_t limit = std::min<int64_t>(maxSide, gfx2d::kMaxDimension);
    // The sides are 64-bit, so their product cannot wrap before it is compared.
    return width > 0 && height > 0 && width <= limit && height <= limit && width * height <= gfx2d::kMaxPixels;
}

namespace {

bool HeadAllowed(const char* path, int32_t maxSide) {
    std::ifstream in(path, std::ios::binary);
    std::array<uint8_t, 26> head{};
    in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size()));
    // A file that cannot be opened yields an empty head, which passes; the load by the library
    // then decides.
    return ImageHeadAllowed(std::span<const uint8_t>(head.data(), size_t(std::max<std::streamsize>(in.gcount(), 0))),
                            maxSide);
}

bool Decode(const char* path, int32_t maxSide, ILenum layout,
            const std::function<bool(int32_t width, int32_t height, const uint8_t* rows)>& take) {
    if (path == nullptr || !HeadAllowed(path, maxSide)) return false;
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
        ILubyte* data = ilGetData();
        ok = data != nullptr && width > 0 && height > 0 && width <= maxSide && height <= maxSide;
        if (ok) {
            // Rows are taken as packed, width times bytes per pixel, which is also what take is
            // promised.
            TopRowFirst(data, height, size_t(width) * size_t(ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL)));
            // take runs with the lock held and must not decode another picture, as the mutex is
            // not recursive. The rows belong to the library and go with the image below, so take
            // has to copy what it wants to keep.
            ok = take(width, height, data);
        }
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
