/*
 * Packs keyed pictures into one binary file and reads them back. A fixed header with the mark,
 * version, picture count and payload size is followed, for each picture, by a small entry header,
 * the key bytes and three bytes per pixel, with all numbers little-endian. The writer refuses
 * pictures beyond the size limits the reader enforces, and the reader returns either the whole
 * list or nothing.
 */
#include "skin/engine/GraphicsBlock.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"
#include "skin/engine/CacheNameHash.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {
// Key length, width and height, four bytes each.
constexpr size_t kEntryHeaderSize = 12;
}  // namespace

// The same folder text leads to the same file name. The name takes 27 characters (6 + 16 hex
// digits + 5), which fits the buffer.
fs::path GraphicsBlockPath(const fs::path& cacheFolder, const std::string& pictureFolder) {
    char name[40];
    std::snprintf(name, sizeof name, "block-%016llx.kvgb",
                  static_cast<unsigned long long>(CacheNameHash(pictureFolder)));
    return cacheFolder / name;
}

// The whole list is checked before the file is opened, so a refused list leaves an existing block
// untouched.
bool WriteGraphicsBlock(const fs::path& file, const std::vector<GraphicsBlockPicture>& pictures) {
    uint64_t payload = 0;
    for (const GraphicsBlockPicture& p : pictures) {
        // The negative test comes before the casts, which would turn -1 into a huge side.
        if (p.width < 0 || p.height < 0 || uint32_t(p.width) > kGraphicsBlockMaxSide ||
            uint32_t(p.height) > kGraphicsBlockMaxSide || p.key.size() > kGraphicsBlockMaxKey ||
            p.pixels.size() != uint64_t(p.width) * uint64_t(p.height) * 3)
            return false;
        // A 2 by 2 picture with a 5-byte key adds 12 + 5 + 12 = 29 bytes.
        payload += kEntryHeaderSize + p.key.size() + p.pixels.size();
    }
    if (pictures.size() > UINT32_MAX) return false;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    AtomicFile out(file.string(), SavePolicy::UserWork);
    if (!out.Open()) return false;
    unsigned char header[kGraphicsBlockHeaderSize] = {'K', 'V', 'G', 'B'};
    PutLeU32(header + 4, kGraphicsBlockVersion);
    PutLeU32(header + 8, uint32_t(pictures.size()));
    PutLeU32(header + 12, 0);
    PutLeU64(header + 16, payload);
    out.Write(header, sizeof header);
    for (const GraphicsBlockPicture& p : pictures) {
        unsigned char entry[kEntryHeaderSize];
        PutLeU32(entry, uint32_t(p.key.size()));
        PutLeU32(entry + 4, uint32_t(p.width));
        PutLeU32(entry + 8, uint32_t(p.height));
        out.Write(entry, sizeof entry);
        out.Write(p.key);
        out.Write(p.pixels.data(), p.pixels.size());
    }
    return out.Commit();
}

// A valid block without pictures gives an empty list, which is not the same as no value.
std::optional<std::vector<GraphicsBlockPicture>> ReadGraphicsBlock(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec || size < kGraphicsBlockHeaderSize) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    unsigned char header[kGraphicsBlockHeaderSize];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    if (!IdIs(header, "KVGB") || LeU32(header + 4) != kGraphicsBlockVersion || LeU32(header + 12) != 0)
        return std::nullopt;
    const uint32_t count = LeU32(header + 8);
    const uint64_t payload = LeU64(header + 16);
    // The size is known to cover the header, so the subtraction cannot wrap. A file cut short or
    // with bytes added fails here, before any entry is read.
    if (payload != size - kGraphicsBlockHeaderSize) return std::nullopt;
    // Every picture takes at least its entry header: a count the file cannot
    // hold is refused before anything is reserved for it.
    uint64_t remaining = payload;
    if (uint64_t(count) * kEntryHeaderSize > remaining) return std::nullopt;
    std::vector<GraphicsBlockPicture> pictures;
    pictures.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        unsigned char entry[kEntryHeaderSize];
        if (remaining < kEntryHeaderSize || !in.read(reinterpret_cast<char*>(entry), sizeof entry)) return std::nullopt;
        remaining -= kEntryHeaderSize;
        const uint32_t keyLength = LeU32(entry), width = LeU32(entry + 4), height = LeU32(entry + 8);
        if (keyLength > kGraphicsBlockMaxKey || width > kGraphicsBlockMaxSide || height > kGraphicsBlockMaxSide)
            return std::nullopt;
        const uint64_t pixelBytes = uint64_t(width) * height * 3;
        // Checked before the resizes below, so a false length cannot ask for more memory than the
        // file has bytes left.
        if (uint64_t(keyLength) + pixelBytes > remaining) return std::nullopt;
        remaining -= keyLength + pixelBytes;
        GraphicsBlockPicture p;
        p.key.resize(keyLength);
        p.width = int32_t(width);
        p.height = int32_t(height);
        p.pixels.resize(size_t(pixelBytes));
        if (!in.read(p.key.data(), std::streamsize(keyLength)) ||
            !in.read(reinterpret_cast<char*>(p.pixels.data()), std::streamsize(pixelBytes)))
            return std::nullopt;
        pictures.push_back(std::move(p));
    }
    // Bytes left over mean that the count and the payload size disagree, so the whole block is
    // refused.
    if (remaining != 0) return std::nullopt;
    return pictures;
}

}  // namespace kv::skin
