// The masked picture's own files: 32-bit TGA with its alpha as the mask, and
// masks from BMP files.
#include <cstring>
#include <new>

#include "common/ByteReader.h"
#include "gfx/picturekit/BmpHead.h"
#include "gfx/picturekit/FileReader.h"
#include "gfx/picturekit/MaskedPicture.h"

namespace kv::gfx {
namespace {

constexpr int64_t kTgaHeadBytes = 18;
constexpr uint8_t kTgaTrueColour = 2;
constexpr uint8_t kTgaBits = 32;
// Bit of the descriptor byte that says the first stored row is the top one.
constexpr uint8_t kTgaTopRowFirst = 0x20;

}  // namespace

bool MaskedPicture::LoadBmp(FileReader& file) {
    std::vector<uint8_t> mask;
    if (!Picture::LoadBmp(file)) return false;
    try {
        mask.assign(size_t(GetSize().x) * size_t(GetSize().y), 255);
    } catch (const std::bad_alloc&) {
        // The new pixels are already in place and the old ones gone, so the picture is emptied
        // instead of being left without a fitting mask.
        Free();
        return false;
    }
    mask_ = std::move(mask);
    return true;
}

bool MaskedPicture::LoadTga(FileReader& file) {
    uint8_t head[kTgaHeadBytes];
    // Reads from the file's current position, not from its start, so the caller decides where the
    // TGA begins.
    if (file.Read(head, kTgaHeadBytes) != kTgaHeadBytes) return false;
    const uint8_t idLength = head[0], colourMapType = head[1], type = head[2];
    const uint16_t mapLength = LeU16(head + 5);
    const uint8_t mapEntryBits = head[7];
    const int32_t width = LeU16(head + 12), height = LeU16(head + 14);
    const uint8_t bits = head[16], descriptor = head[17];
    // Only uncompressed true colour with alpha; run-length and colour-mapped
    // files are refused.
    if (type != kTgaTrueColour || bits != kTgaBits || width <= 0 || height <= 0 || width > kMaxLoadedSide ||
        height > kMaxLoadedSide)
        return false;
    int64_t skip = idLength;
    // A true-colour file may still carry a colour map, which has to be stepped over: 256 entries
    // of 24 bits are 768 bytes.
    if (colourMapType != 0) skip += int64_t(mapEntryBits) * mapLength / 8;
    const int64_t here = file.Seek(0, FileReader::kFromCurrent);
    if (here < 0 || file.Seek(here + skip, FileReader::kFromStart) != here + skip) return false;

    const int64_t bytes = int64_t(width) * height * 4;
    std::vector<uint8_t> raw;
    Buffer pixels;
    std::vector<uint8_t> mask;
    const int32_t pitch = PitchFor(width, 3);
    // Everything is allocated and read into locals first, so a failure up to Take leaves the old
    // pixels and mask in place.
    try {
        raw.resize(size_t(bytes));
        mask.resize(size_t(width) * size_t(height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (!Allocate(pixels, int64_t(pitch) * height)) return false;
    if (file.Read(raw.data(), bytes) != bytes) return false;
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* s = raw.data() + int64_t(r) * width * 4;
        uint8_t* d = pixels.data() + int64_t(r) * pitch;
        uint8_t* m = mask.data() + int64_t(r) * width;
        for (int32_t c = 0; c < width; ++c) {
            // TGA stores blue, green, red, alpha, so the first three bytes already have the order
            // of a 24-bit pixel and the fourth goes to the mask.
            std::memcpy(d + c * 3, s + c * 4, 3);
            m[c] = s[c * 4 + 3];
        }
    }
    // Rows were copied in file order; the descriptor bit tells the picture which way they run, so
    // neither pixels nor mask need turning.
    Take(std::move(pixels), Point{width, height}, 3, pitch, (descriptor & kTgaTopRowFirst) != 0);
    mask_ = std::move(mask);
    return true;
}

bool MaskedPicture::LoadMask(FileReader& file) {
    // The picture must already have a mask of its size, as the bytes are written into it below
    // without resizing.
    if (!MaskMatches()) return false;
    uint8_t head[detail::kBmpHeadBytes];
    if (file.Seek(0, FileReader::kFromStart) != 0 || file.Read(head, sizeof head) != int64_t(sizeof head)) return false;
    // 0 lets any of the four bit depths through, so 8-bit palette files serve as well as 24-bit
    // ones.
    const auto bmp = detail::ParseBmpHead(head, 0, kMaxLoadedSide);
    const int32_t w = GetSize().x, h = GetSize().y;
    if (!bmp || bmp->info.width != w || bmp->info.Rows() != h) return false;
    const int64_t bytes = bmp->DataBytes();
    std::vector<uint8_t> rows;
    try {
        rows.resize(size_t(bytes));
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The last step that can fail; the mask is written only after all rows have been read.
    if (file.Seek(bmp->dataOffset, FileReader::kFromStart) != bmp->dataOffset || file.Read(rows.data(), bytes) != bytes)
        return false;
    // The first byte of each pixel (blue, or the palette index); file rows
    // are matched to the picture's rows as shown, whatever either's order.
    const int32_t step = bmp->info.bitCount / 8;
    for (int32_t i = 0; i < h; ++i) {
        // File row i becomes the row as shown, then MaskRow makes it the stored one. With h = 10
        // and both bottom-up, i = 0 gives y = 9 and then mask row 0.
        const int32_t y = bmp->info.BottomUp() ? h - 1 - i : i;
        const uint8_t* s = rows.data() + int64_t(i) * bmp->RowBytes();
        uint8_t* m = mask_.data() + int64_t(MaskRow(y)) * w;
        // At 24 bits the step is 3, so column 2 takes byte 6 of the row.
        for (int32_t c = 0; c < w; ++c) m[c] = s[int64_t(c) * step];
    }
    return true;
}

}  // namespace kv::gfx
