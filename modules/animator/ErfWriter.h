#pragma once
// Writes resource files of named pictures in the layout the chunk reader
// takes: per entry a name chunk that holds its image chunk.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace kv::animator {

struct ErfPicture {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;  // 8, 24 or 32
    int format = 1;
    // Rows top first, each (width * bytes a pixel) bytes, unpadded.
    std::span<const std::uint8_t> pixels;
};

class ErfWriter {
public:
    // Appends one entry; the rows are padded to a multiple of 4 bytes.
    void Add(std::string_view name, const ErfPicture& picture);
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

// The bytes of one chunk: id, length (6 + payload), payload.
std::vector<std::uint8_t> MakeChunk(std::uint16_t id, std::span<const std::uint8_t> payload);

}  // namespace kv::animator
