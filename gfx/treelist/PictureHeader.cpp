#include "gfx/treelist/PictureHeader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace kv::treelist {

namespace {
// Icon files list at most this many pictures; a real one holds a handful.
constexpr uint32_t kMaxIconEntries = 256;

uint32_t Le(const uint8_t* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
uint32_t Be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

bool ReadAt(std::ifstream& in, uint64_t offset, uint8_t* out, std::size_t n) {
    in.clear();
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// The size a device-independent bitmap's header claims (core or info form);
// the height's sign tells the row order where the file may have either. A
// header of another plane count or depth than a picture file can hold is no
// picture: the image library would size its buffers by it.
std::optional<std::pair<int64_t, int64_t>> DibSize(std::ifstream& in, uint64_t at, bool topDownAllowed) {
    std::array<uint8_t, 16> h{};
    if (!ReadAt(in, at, h.data(), 12)) return std::nullopt;
    const uint32_t headerSize = Le(h.data(), 4);
    const auto depthAllowed = [](uint32_t planes, uint32_t bits) {
        return planes == 1 && (bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32);
    };
    if (headerSize == 12) {
        if (!depthAllowed(Le(h.data() + 8, 2), Le(h.data() + 10, 2))) return std::nullopt;
        return std::pair<int64_t, int64_t>{Le(h.data() + 4, 2), Le(h.data() + 6, 2)};
    }
    if (headerSize < 16 || !ReadAt(in, at, h.data(), 16)) return std::nullopt;
    if (!depthAllowed(Le(h.data() + 12, 2), Le(h.data() + 14, 2))) return std::nullopt;
    if (headerSize >= 36) {
        // Compression and palette size: the known kinds, and no more than
        // 256 colours (the library takes a palette of the claimed count).
        std::array<uint8_t, 36> info{};
        if (!ReadAt(in, at, info.data(), info.size())) return std::nullopt;
        constexpr uint32_t kMaxPalette = 256, kLastCompression = 3;
        if (Le(info.data() + 16, 4) > kLastCompression || Le(info.data() + 32, 4) > kMaxPalette) return std::nullopt;
    }
    const auto w = static_cast<int32_t>(Le(h.data() + 4, 4));
    const auto ht = static_cast<int32_t>(Le(h.data() + 8, 4));
    // Only the height says something by its sign; a negative width is read
    // as a huge one.
    if (w <= 0 || (ht < 0 && !topDownAllowed)) return std::nullopt;
    return std::pair<int64_t, int64_t>{w, std::llabs(int64_t{ht})};
}

std::optional<std::pair<int64_t, int64_t>> PngSize(std::ifstream& in, uint64_t at) {
    std::array<uint8_t, 24> h{};
    if (!ReadAt(in, at, h.data(), h.size())) return std::nullopt;
    static constexpr uint8_t kMagic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kMagic), std::end(kMagic), h.begin())) return std::nullopt;
    return std::pair<int64_t, int64_t>{Be32(h.data() + 16), Be32(h.data() + 20)};
}
}  // namespace

std::optional<PictureClaim> ReadPictureClaim(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::array<uint8_t, 8> head{};
    if (!ReadAt(in, 0, head.data(), head.size())) return std::nullopt;
    PictureClaim claim;
    if (head[0] == 'B' && head[1] == 'M') {
        const auto size = DibSize(in, 14, true);
        if (!size) return std::nullopt;
        claim.kind = PictureKind::Bmp;
        claim.width = size->first;
        claim.height = size->second;
        return claim;
    }
    if (head[0] == 0x89 && head[1] == 'P') {
        const auto size = PngSize(in, 0);
        if (!size) return std::nullopt;
        claim.kind = PictureKind::Png;
        claim.width = size->first;
        claim.height = size->second;
        return claim;
    }
    if (Le(head.data(), 2) == 0 && Le(head.data() + 2, 2) == 1) {
        const uint32_t count = Le(head.data() + 4, 2);
        if (count == 0 || count > kMaxIconEntries) return std::nullopt;
        claim.kind = PictureKind::Ico;
        for (uint32_t i = 0; i < count; ++i) {
            std::array<uint8_t, 16> entry{};
            if (!ReadAt(in, 6 + uint64_t{i} * 16, entry.data(), entry.size())) return std::nullopt;
            // A size byte of 0 means 256; the picture itself may claim more.
            claim.width = std::max<int64_t>(claim.width, entry[0] == 0 ? 256 : entry[0]);
            claim.height = std::max<int64_t>(claim.height, entry[1] == 0 ? 256 : entry[1]);
            const uint32_t offset = Le(entry.data() + 12, 4);
            std::array<uint8_t, 4> magic{};
            if (!ReadAt(in, offset, magic.data(), magic.size())) return std::nullopt;
            // An icon's bitmap is always stored bottom-up.
            const auto size = magic[0] == 0x89 ? PngSize(in, offset) : DibSize(in, offset, false);
            if (!size) return std::nullopt;
            // An icon's bitmap holds its colour rows and its mask: twice the height.
            const int64_t height = magic[0] == 0x89 ? size->second : size->second / 2;
            claim.width = std::max(claim.width, size->first);
            claim.height = std::max(claim.height, height);
        }
        return claim;
    }
    return std::nullopt;
}

}  // namespace kv::treelist
