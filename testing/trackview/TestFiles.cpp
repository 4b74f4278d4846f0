/*
 * Builds bitmap and font files as byte vectors and writes such vectors to disk. The builders touch
 * no file themselves, so a test can alter the bytes before WriteFileIn stores them and hands back
 * the path. MakeBmp can also produce headers of unusual size.
 */
#include "testing/trackview/TestFiles.h"

#include "common/ByteWriter.h"
#include "modules/trackview/tests/GlyphFile.h"
#include "testing/BmpFile.h"
#include "testing/FileBytes.h"

namespace kv::trackview::test {

std::string WriteFileIn(const kv::test::TempFolder& folder, const std::string& name,
                        const std::vector<uint8_t>& bytes) {
    const std::string p = folder.File(name);
    kv::test::WriteFileBytes(p, bytes);
    return p;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const std::vector<uint8_t>& bgrRows, uint16_t bits,
                             uint32_t headerSize, uint32_t extraGap) {
    std::vector<uint8_t> f = {'B', 'M'};
    const uint32_t offset = 14 + headerSize + extraGap;
    kv::AppendLeU32(f, uint32_t(offset + bgrRows.size()));
    kv::AppendLeU32(f, 0);
    kv::AppendLeU32(f, offset);
    // The info header of the size given (a short one cut, a long one padded
    // with zeros), for the reader's checks of odd headers.
    std::vector<uint8_t> info = kv::test::BmpInfoHeader(width, height, bits);
    // The size field has to state headerSize even when the header is cut or padded below, so its
    // four bytes are overwritten, lowest first.
    info[0] = uint8_t(headerSize), info[1] = uint8_t(headerSize >> 8);
    info[2] = uint8_t(headerSize >> 16), info[3] = uint8_t(headerSize >> 24);
    f.insert(f.end(), info.begin(), info.end());
    // With no gap, a headerSize of 12 leaves 26 bytes here and one of 40 leaves 54, the same
    // offset as stored above.
    f.resize(14 + headerSize + extraGap, 0);
    const int32_t h = height < 0 ? -height : height;
    // A width of 3 gives 9 bytes of pixels in a stride of 12.
    const size_t row = size_t(width) * 3, stride = (row + 3) & ~size_t(3);
    for (int32_t r = 0; r < h; ++r) {
        for (size_t c = 0; c < stride; ++c) {
            const size_t i = size_t(r) * row + c;
            // Zeros fill the padding and whatever pixels bgrRows is too short to supply.
            f.push_back(c < row && i < bgrRows.size() ? bgrRows[i] : 0);
        }
    }
    return f;
}

std::vector<uint8_t> MakeSolidFont(int32_t glyphWidth, int32_t height, int glyphs) {
    return GlyphFile(int16_t(height), std::vector<int16_t>(size_t(glyphs), int16_t(glyphWidth)), 255);
}

}  // namespace kv::trackview::test
