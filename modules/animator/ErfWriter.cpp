/*
 * Builds the bytes of a picture file in memory, one entry per Add. Chunks are made from the inside
 * out, because each length has to cover everything nested in it.
 */
#include "modules/animator/ErfWriter.h"

#include <algorithm>

#include "common/ByteReader.h"
#include "modules/animator/ChunkReader.h"

namespace kv::animator {

std::vector<std::uint8_t> MakeChunk(std::uint16_t id, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> out(kChunkHeaderSize + payload.size());
    PutLeU16(out.data(), id);
    PutLeU32(out.data() + 2, std::uint32_t(out.size()));
    std::copy(payload.begin(), payload.end(), out.begin() + kChunkHeaderSize);
    return out;
}

// The pixels must hold height x width x bytes a pixel. For the name "ab" and a 2 x 1 picture of 32
// bits, the image chunk is 6 + 6 + 8 = 20 bytes and the whole entry 6 + 3 + 20 = 29.
void ErfWriter::Add(std::string_view name, const ErfPicture& picture) {
    int bytesPerPixel = picture.bitsPerPixel / 8;
    std::size_t packed = std::size_t(picture.width) * std::size_t(bytesPerPixel);
    std::size_t padded = std::size_t(CPicture::RowSizeFor(picture.width, bytesPerPixel));
    // Starts zeroed, so the padding behind each row is 0.
    std::vector<std::uint8_t> image(6 + padded * std::size_t(picture.height));
    PutLeU16(image.data(), std::uint16_t(picture.width));
    PutLeU16(image.data() + 2, std::uint16_t(picture.height));
    image[4] = std::uint8_t(picture.bitsPerPixel);
    image[5] = std::uint8_t(picture.format);
    for (int y = 0; y < picture.height; ++y) {
        auto row = picture.pixels.subspan(std::size_t(y) * packed, packed);
        std::copy(row.begin(), row.end(), image.begin() + 6 + std::ptrdiff_t(std::size_t(y) * padded));
    }
    std::vector<std::uint8_t> entry(name.begin(), name.end());
    // The reader stops the name at this 0 and takes the next byte as the image chunk's header.
    entry.push_back(0);
    std::vector<std::uint8_t> imageChunk = MakeChunk(kChunkImage, image);
    entry.insert(entry.end(), imageChunk.begin(), imageChunk.end());
    std::vector<std::uint8_t> chunk = MakeChunk(kChunkEntryName, entry);
    bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
}

}  // namespace kv::animator
