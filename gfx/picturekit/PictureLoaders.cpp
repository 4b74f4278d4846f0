// The loaders every picture has: its own BMP reader (file and memory) and
// the image library for other formats.
#include <cstring>

#include "gfx/picturekit/BmpHead.h"
#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/ImageLibrary.h"
#include "gfx/picturekit/Picture.h"

namespace kv::gfx {
namespace {

constexpr int32_t kPictureBits = 24;

}  // namespace

bool Picture::LoadBmp(FileReader& file) {
    uint8_t head[detail::kBmpHeadBytes];
    if (file.Seek(0, FileReader::kFromStart) != 0 || file.Read(head, sizeof head) != int64_t(sizeof head)) return false;
    const auto bmp = detail::ParseBmpHead(head, kPictureBits, kMaxLoadedSide);
    if (!bmp) return false;
    // A head may promise far more pixels than the file holds: the file's
    // length is checked before a buffer of that size is taken.
    const int64_t bytes = bmp->DataBytes();
    const int64_t length = file.Seek(0, FileReader::kFromEnd);
    if (length < 0 || bmp->dataOffset > length || bytes > length - bmp->dataOffset) return false;
    Buffer b;
    if (!Allocate(b, bytes)) return false;
    if (file.Seek(bmp->dataOffset, FileReader::kFromStart) != bmp->dataOffset || file.Read(b.data(), bytes) != bytes)
        return false;
    // Rows stored top-down (a negative height) load upright as well.
    Take(std::move(b), Point{bmp->info.width, bmp->info.Rows()}, 3, int32_t(bmp->RowBytes()), !bmp->info.BottomUp());
    return true;
}

bool Picture::LoadBmpFromMemory(std::span<const uint8_t> image) {
    const auto bmp = detail::ParseBmpHead(image, kPictureBits, kMaxLoadedSide);
    if (!bmp) return false;
    const int64_t bytes = bmp->DataBytes();
    if (bmp->dataOffset > int64_t(image.size()) || bytes > int64_t(image.size()) - bmp->dataOffset) return false;
    Buffer b;
    if (!Allocate(b, bytes)) return false;
    std::memcpy(b.data(), image.data() + bmp->dataOffset, size_t(bytes));
    Take(std::move(b), Point{bmp->info.width, bmp->info.Rows()}, 3, int32_t(bmp->RowBytes()), !bmp->info.BottomUp());
    return true;
}

bool Picture::LoadViaImageLibrary(const char* path) {
    return DecodeImageFile(path, kMaxLoadedSide, [this](int32_t width, int32_t height, const uint8_t* rows) {
        const int32_t pitch = PitchFor(width, 3);
        Buffer b;
        if (!Allocate(b, int64_t(pitch) * height)) return false;
        // Stored bottom row first, like a BMP file; shown upright.
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(b.data() + int64_t(height - 1 - y) * pitch, rows + int64_t(y) * width * 3, size_t(width) * 3);
        Take(std::move(b), Point{width, height}, 3, pitch, false);
        return true;
    });
}

bool Picture::LoadTga(FileReader&) { return false; }

bool Picture::Load(const char* path, int kind) {
    if (path == nullptr) return false;
    if (kind == kLoadViaImageLibrary) return LoadViaImageLibrary(path);
    if (kind != kLoadBmp && kind != kLoadTga) return false;
    FileReader file;
    if (file.Open(path, FileReader::kModeRead) != 1) return false;
    return kind == kLoadBmp ? LoadBmp(file) : LoadTga(file);
}

}  // namespace kv::gfx
