#include "skin/engine/SceneMasks.h"

#include <dlfcn.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "kv/skin/skin_paths.h"
#include "platform/gfx2d/Dib.h"
#include "platform/gfx2d/Region.h"
#include "skin/engine/SharedServices.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {

constexpr size_t kPointBytes = 8;
constexpr size_t kMinPoints = 3;
constexpr size_t kFileHeaderBytes = 14;
constexpr uintmax_t kMaxBitmapBytes = 256u << 20;

int32_t readLe32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

std::optional<std::vector<uint8_t>> readFile(const fs::path& file, uintmax_t limit) {
    std::error_code ec;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) return std::nullopt;
    return bytes;
}

bool newer(const fs::path& a, const fs::path& b) {
    std::error_code e1, e2;
    const auto ta = fs::last_write_time(a, e1), tb = fs::last_write_time(b, e2);
    return !e1 && !e2 && ta > tb;
}

uint64_t fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    return h;
}

std::optional<gfx2d::Mask1> maskFromPoints(const fs::path& file, int32_t width, int32_t height) {
    auto points = readRegionPoints(file);
    if (!points) return std::nullopt;
    const auto resized = resizeRegionPoints(std::move(*points), width, height);
    return gfx2d::Region::fromPolygon(resized).toMask(width, height);
}

}  // namespace

std::optional<std::vector<gfx2d::Point>> readRegionPoints(const fs::path& file) {
    const auto bytes = readFile(file, kMaxRegionPoints * kPointBytes);
    if (!bytes || bytes->size() % kPointBytes != 0) return std::nullopt;
    const size_t n = bytes->size() / kPointBytes;
    if (n < kMinPoints) return std::nullopt;
    std::vector<gfx2d::Point> points(n);
    for (size_t i = 0; i < n; ++i) {
        const int32_t x = readLe32(bytes->data() + i * kPointBytes);
        const int32_t y = readLe32(bytes->data() + i * kPointBytes + 4);
        if (x < 0 || y < 0 || x > kMaxRegionCoordinate || y > kMaxRegionCoordinate) return std::nullopt;
        points[i] = gfx2d::Point{x, y};
    }
    return points;
}

std::vector<gfx2d::Point> resizeRegionPoints(std::vector<gfx2d::Point> points, int32_t width, int32_t height) {
    int32_t maxX = 0, maxY = 0;
    for (const auto& p : points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    for (auto& p : points) {
        if (p.x * 2 > maxX) p.x += width - maxX;
        if (p.y * 2 > maxY) p.y += height - maxY;
    }
    return points;
}

std::optional<gfx2d::Mask1> readMaskBitmap(const fs::path& file) {
    const auto bytes = readFile(file, kMaxBitmapBytes);
    if (!bytes || bytes->size() < kFileHeaderBytes + gfx2d::DibInfo::kHeaderBytes) return std::nullopt;
    const uint8_t* b = bytes->data();
    if (b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const uint32_t pixelOffset = static_cast<uint32_t>(readLe32(b + 10));
    std::span<const uint8_t> all(*bytes);
    const auto info = gfx2d::parseDibInfo(all.subspan(kFileHeaderBytes));
    if (!info || !info->supported()) return std::nullopt;
    const size_t paletteStart = kFileHeaderBytes + info->headerSize;
    if (pixelOffset < paletteStart || pixelOffset > bytes->size()) return std::nullopt;
    gfx2d::Surface s(info->width, info->rows(), gfx2d::PixelFormat::Bgr24);
    if (s.empty()) return std::nullopt;
    if (!gfx2d::drawDib(*info, all.subspan(paletteStart, pixelOffset - paletteStart), all.subspan(pixelOffset),
                        s.view()))
        return std::nullopt;
    return gfx2d::Mask1::fromSurface(s.view(), [](gfx2d::Color c) { return (c & 0xFF) != 0; });
}

MaskConverter loadRegionLibraryConverter() {
    using Fn = int32_t (*)(const char*, const char*);
    const fs::path lib = programFolder() / "libShapewin.so";
    std::error_code ec;
    if (!fs::exists(lib, ec)) return {};
    void* handle = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {};
    auto fn = reinterpret_cast<Fn>(dlsym(handle, "ConvertBmpToRgn"));
    if (fn == nullptr) return {};
    return [fn](const std::string& bmp, const std::string& rgn) { return fn(bmp.c_str(), rgn.c_str()); };
}

SceneMaskResult resolveSceneMask(const std::string& base, int32_t width, int32_t height, const fs::path& cacheFolder,
                                 const MaskConverter& converter) {
    SceneMaskResult r;
    if (width <= 0 || height <= 0) return r;
    const auto msk = findSkinFile(base + ".msk");
    const auto bmp = findSkinFile(base + ".bmp");
    // A point file beside its bitmap counts only while it is not older.
    if (msk && !(bmp && newer(*bmp, *msk))) {
        if (auto m = maskFromPoints(*msk, width, height)) {
            r.shape = std::move(m);
            r.source = msk->string();
            return r;
        }
    }
    if (!bmp) return r;
    const fs::path cached = cacheFolder / (std::to_string(fnv1a(fs::absolute(*bmp).string())) + ".msk");
    std::error_code ec;
    const bool cacheUsable = fs::exists(cached, ec) && !newer(*bmp, cached);
    if (cacheUsable) {
        if (auto m = maskFromPoints(cached, width, height)) {
            r.shape = std::move(m);
            r.source = cached.string();
            return r;
        }
    }
    if (converter) {
        fs::create_directories(cacheFolder, ec);
        const fs::path tmp = cached.string() + ".tmp";
        const int32_t result = converter(bmp->string(), tmp.string());
        if (result == 0 && readRegionPoints(tmp)) {
            fs::rename(tmp, cached, ec);
            if (!ec) {
                if (auto m = maskFromPoints(cached, width, height)) {
                    r.shape = std::move(m);
                    r.source = cached.string();
                    return r;
                }
            }
        }
        fs::remove(tmp, ec);
    }
    // Without a usable point file the bitmap itself is the outline.
    if (auto m = readMaskBitmap(*bmp)) {
        gfx2d::Mask1 sized(width, height);
        for (int32_t y = 0; y < std::min(height, m->height()); ++y)
            for (int32_t x = 0; x < std::min(width, m->width()); ++x)
                if (m->test(x, y)) sized.set(x, y);
        r.shape = std::move(sized);
        r.source = bmp->string();
    }
    return r;
}

}  // namespace kv::skin
