/*
 * Builds small files in memory for the framework tests and moves bytes between memory and disk.
 * MakeBmp writes a bitmap field by field through the little-endian helpers, and ScratchDir can
 * then store the result and return a path for a loader.
 */
#include "TestFiles.h"

#include <fstream>
#include <iterator>

#include "modules/trackview/tests/GlyphFile.h"

namespace kv::trackview::test {

// The stream closes as the function returns, so the bytes are flushed before the caller uses the
// path.
std::string ScratchDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string p = folder_.File(name);
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return p;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file that cannot be opened gives an empty vector, the same as an empty file.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

namespace {
// Low byte first; bits above the sixteenth are dropped.
void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xffff);
    put16(v, x >> 16);
}
}  // namespace

std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows, uint16_t bits,
                             uint32_t headerSize, uint32_t extraGap) {
    std::vector<uint8_t> f;
    const uint32_t offset = 14 + headerSize + extraGap;
    f.push_back('B');
    f.push_back('M');
    put32(f, uint32_t(offset + bgrRows.size()));
    put32(f, 0);
    put32(f, offset);
    put32(f, headerSize);
    put32(f, uint32_t(width));
    put32(f, uint32_t(height));
    put16(f, 1);
    put16(f, bits);
    put32(f, 0);  // compression
    put32(f, 0);
    put32(f, 2835);
    put32(f, 2835);
    put32(f, 0);
    put32(f, 0);
    // Zeros fill a longer header and the gap. A headerSize below 40 cuts off fields already
    // written.
    f.resize(14 + headerSize + extraGap, 0);
    // The header keeps the sign of the height; only the row count drops it.
    const int32_t h = height < 0 ? -height : height;
    // Three pixels take 9 bytes and are padded to 12.
    const size_t row = size_t(width) * 3, stride = (row + 3) & ~size_t(3);
    for (int32_t r = 0; r < h; ++r) {
        for (size_t c = 0; c < stride; ++c) {
            const size_t i = size_t(r) * row + c;
            // Missing pixel data becomes zero, so a short bgrRows still gives full rows.
            f.push_back(c < row && i < bgrRows.size() ? bgrRows[i] : 0);
        }
    }
    return f;
}

std::vector<uint8_t> MakeSolidFont(int32_t glyphWidth, int32_t height, int glyphs) {
    return GlyphFile(int16_t(height), std::vector<int16_t>(size_t(glyphs), int16_t(glyphWidth)), 255);
}

}  // namespace kv::trackview::test
