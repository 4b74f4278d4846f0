/*
 * Turns a bitmap file into a 24-bit work image and that image into a one-bit mask. ReadMaskBitmap
 * checks the headers and the sizes they claim against the file's length, then reads palette and
 * pixels and has them drawn into the surface. SetPixelsOf is a separate step on the finished
 * image.
 */
#include "gfx/regions/MaskBitmap.h"

#include <cstdint>
#include <fstream>
#include <vector>

#include "platform/gfx2d/Dib.h"

namespace kv::gfx {
namespace {

constexpr std::streamoff kFileHeaderBytes = 14;

bool ReadExactly(std::ifstream& in, std::vector<uint8_t>& out, uint64_t n) {
    out.resize(n);
    if (n == 0) return true;
    in.read(reinterpret_cast<char*>(out.data()), std::streamsize(n));
    return uint64_t(in.gcount()) == n;
}

}  // namespace

std::optional<gfx2d::Surface> ReadMaskBitmap(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    in.seekg(kFileHeaderBytes, std::ios::beg);
    // A failed tellg gives -1, which the length test rejects as well.
    if (fileSize < kFileHeaderBytes + std::streamoff(gfx2d::DibInfo::kHeaderBytes) || !in) return std::nullopt;

    std::vector<uint8_t> header;
    if (!ReadExactly(in, header, gfx2d::DibInfo::kHeaderBytes)) return std::nullopt;
    const auto info = gfx2d::ParseDibInfo(header);
    if (!info || !info->Supported()) return std::nullopt;
    // Longer information headers (later versions of the format) carry the
    // same first 40 bytes; their extra fields are skipped.
    const uint64_t tableAt = uint64_t(kFileHeaderBytes) + info->headerSize;
    const uint64_t paletteBytes = uint64_t(info->PaletteEntries()) * 4;
    // Checked before the buffers are sized, so a header cannot ask for more than the file holds.
    // With a 40-byte header, 2 palette entries and 128 pixel bytes the file needs 14 + 40 + 8 +
    // 128 = 190 bytes.
    if (tableAt + paletteBytes + info->PixelBytes() > uint64_t(fileSize)) return std::nullopt;
    in.seekg(std::streamoff(tableAt), std::ios::beg);

    std::vector<uint8_t> palette, pixels;
    if (!ReadExactly(in, palette, paletteBytes) || !ReadExactly(in, pixels, info->PixelBytes())) return std::nullopt;
    gfx2d::Surface work(info->width, info->Rows(), gfx2d::PixelFormat::Bgr24);
    if (work.empty() || !gfx2d::DrawDib(*info, palette, pixels, work)) return std::nullopt;
    return work;
}

gfx2d::Mask1 SetPixelsOf(const gfx2d::SurfaceView& workImage) {
    // Only the low byte, blue, counts: a pure red or green pixel stays out of the mask.
    return gfx2d::Mask1::FromSurface(workImage, [](gfx2d::Color c) { return (c & 0xFFu) != 0; });
}

}  // namespace kv::gfx
