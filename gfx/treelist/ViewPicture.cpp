/*
 * Loads a picture file into a 32-bit surface and draws such surfaces, either blended once or
 * repeated as tiles. Loading refuses a file by returning nullopt, while the two drawing functions
 * clip to the destination and do nothing when a surface is invalid.
 */
#include "gfx/treelist/ViewPicture.h"

#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/CaseFolding.h"
#include "gfx/picturekit/ImageLibrary.h"
#include "gfx/treelist/PictureHeader.h"
#include "platform/gfx2d/Blit.h"

namespace kv::treelist {

std::optional<gfx2d::Surface> LoadViewPicture(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    // The size is checked before the image library takes memory for it, and
    // the library reads a file by its name's ending: the two must agree.
    const auto claim = ReadPictureClaim(path);
    if (!claim || claim->width < 1 || claim->height < 1 || claim->width > kMaxViewPictureSide ||
        claim->height > kMaxViewPictureSide)
        return std::nullopt;
    // Lower-casing lets "A.PNG" pass for PNG content, while the same content named "a.bmp" is
    // refused.
    const std::string ending = ascii::LowerCase(std::filesystem::path(path).extension().string());
    const char* expected = claim->kind == PictureKind::Bmp ? ".bmp" : claim->kind == PictureKind::Png ? ".png" : ".ico";
    if (ending != expected) return std::nullopt;
    std::optional<gfx2d::Surface> picture;
    const bool ok = gfx::DecodeImageFileWithAlpha(
        path.c_str(), kMaxViewPictureSide, [&picture](int32_t width, int32_t height, const uint8_t* rows) {
            // The pixels may start uninitialized because the loop below overwrites every row.
            gfx2d::Surface s(width, height, gfx2d::PixelFormat::Bgra32, gfx2d::kUninitializedPixels);
            if (s.empty()) return false;
            const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
            // Source rows are packed at width * 4 bytes, but the surface is addressed through
            // GetRow, so its rows need not be adjacent.
            for (int32_t y = 0; y < height; ++y)
                std::memcpy(s.View().GetRow(y), rows + rowBytes * static_cast<std::size_t>(y), rowBytes);
            picture = std::move(s);
            return true;
        });
    if (!ok) return std::nullopt;
    return picture;
}

void DrawOver(const gfx2d::SurfaceView& dst, gfx2d::Point at, const gfx2d::SurfaceView& src, bool faded) {
    if (!dst.Valid() || !src.Valid()) return;
    // Clipping here also keeps x - at.x and y - at.y inside the source, even when at is negative.
    const gfx2d::Rect to = gfx2d::Rect::FromSize(at.x, at.y, src.width, src.height).Intersect(dst.GetBounds());
    for (int32_t y = to.top; y < to.bottom; ++y) {
        for (int32_t x = to.left; x < to.right; ++x) {
            const gfx2d::Color s = src.GetPixel(x - at.x, y - at.y);
            uint32_t a = s >> 24;
            // Halving rounds down: 255 becomes 127, and 1 becomes 0, which leaves the pixel
            // untouched.
            if (faded) a /= 2;
            if (a == 0) continue;
            const gfx2d::Color d = dst.GetPixel(x, y);
            // Adding 127 rounds to the nearest value: with a = 127, source 200 over 100 gives
            // 38327 / 255 = 150.
            const auto mix = [a](uint32_t sc, uint32_t dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
            const uint32_t r = mix((s >> 16) & 0xFF, (d >> 16) & 0xFF);
            const uint32_t g = mix((s >> 8) & 0xFF, (d >> 8) & 0xFF);
            const uint32_t b = mix(s & 0xFF, d & 0xFF);
            dst.SetPixel(x, y, 0xFF000000u | (r << 16) | (g << 8) | b);
        }
    }
}

void TileInto(const gfx2d::SurfaceView& dst, const gfx2d::Rect& area, const gfx2d::SurfaceView& tile,
              gfx2d::Point origin) {
    if (!dst.Valid() || !tile.Valid()) return;
    const gfx2d::Rect box = area.Intersect(dst.GetBounds());
    if (box.empty()) return;
    // Drawing through a view of the box alone cuts off tiles that overhang the area, so positions
    // below are relative to its corner.
    const gfx2d::SurfaceView into = dst.Sub(box);
    // The first tile corner at or left of / above the area.
    const auto firstCorner = [](int32_t o, int32_t edge, int32_t step) {
        const int64_t d = int64_t{edge} - o;
        int64_t k = d / step;
        // Division truncates toward zero, so negative distances need one step more: origin 10,
        // edge 0 and step 8 give k = -1, then -2, and a corner at -6.
        if (d < 0 && d % step != 0) --k;
        return static_cast<int32_t>(o + k * step);
    };
    const int32_t x0 = firstCorner(origin.x, box.left, tile.width);
    const int32_t y0 = firstCorner(origin.y, box.top, tile.height);
    for (int32_t y = y0; y < box.bottom; y += tile.height)
        for (int32_t x = x0; x < box.right; x += tile.width)
            gfx2d::Blit(into, gfx2d::Point{x - box.left, y - box.top}, tile, tile.GetBounds());
}

}  // namespace kv::treelist
