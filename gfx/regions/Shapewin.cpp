/*
 * Turns a bitmap's outline into a point file and shapes windows from such files, behind plain C
 * exports that report failure as a negative code. The conversion reads the bitmap, traces its set
 * pixels and writes the points. The three window calls share one helper, which reads the points,
 * moves them if asked and hands the region to the window. Nothing is kept between calls, so each
 * window call reads its file again.
 */
#include "gfx/regions/Shapewin.h"

#include <vector>

#include "gfx/regions/MaskBitmap.h"
#include "gfx/regions/OutlineTracer.h"
#include "gfx/regions/PointFile.h"

namespace {

using kv::gfx2d::Point;

// The values -1 and -2 each carry two meanings, so a code can only be read together with the
// export that returned it.
constexpr int32_t kOk = 0;
constexpr int32_t kNoBitmap = -1;
constexpr int32_t kNoPointFile = -1;
constexpr int32_t kCannotCreate = -2;
constexpr int32_t kNoRegion = -2;
constexpr int32_t kShortWrite = -3;
constexpr int32_t kRefused = -4;
// A polygon needs two points before a region can be made of it (it may
// still be empty).
constexpr size_t kMinRegionPoints = 2;

enum class Resize { None, Relative, Absolute };

// The meaning of a and b follows resize: dx and dy for Relative, width and height for Absolute,
// unused for None.
int32_t ApplyPointFile(kv::gfx2d::RegionTarget* window, const char* pointFile, Resize resize, int32_t a, int32_t b) {
    if (pointFile == nullptr) return kNoPointFile;
    auto points = kv::gfx::ReadPointFile(pointFile);
    if (!points) return kNoPointFile;
    if (resize == Resize::Relative) kv::gfx::StretchOutline(*points, a, b);
    if (resize == Resize::Absolute) kv::gfx::ResizeOutline(*points, a, b);
    // Tested before the window, so a one-point file gives -2 even when window is null.
    if (points->size() < kMinRegionPoints) return kNoRegion;
    if (window == nullptr) return kRefused;
    auto region = kv::gfx2d::Region::FromPolygon(*points, window->RegionLimit());
    if (!window->ApplyRegion(std::move(region), true)) return kRefused;
    return kOk;
}

}  // namespace

extern "C" {

int32_t ConvertBmpToRgn(const char* bitmapFile, const char* pointFile) {
    if (bitmapFile == nullptr) return kNoBitmap;
    const auto work = kv::gfx::ReadMaskBitmap(bitmapFile);
    if (!work) return kNoBitmap;
    const std::vector<Point> points = kv::gfx::TraceOutline(kv::gfx::SetPixelsOf(*work));
    // Checked only after reading and tracing, so an unusable bitmap gives -1 even when pointFile
    // is null too.
    if (pointFile == nullptr) return kCannotCreate;
    switch (kv::gfx::WritePointFile(pointFile, points)) {
        case kv::gfx::PointFileWrite::Ok:
            return kOk;
        case kv::gfx::PointFileWrite::CannotCreate:
            return kCannotCreate;
        case kv::gfx::PointFileWrite::Short:
            break;
    }
    return kShortWrite;
}

int32_t SetRgn(kv::gfx2d::RegionTarget* window, const char* pointFile) {
    return ApplyPointFile(window, pointFile, Resize::None, 0, 0);
}

int32_t SetRgnResizedRelatively(kv::gfx2d::RegionTarget* window, const char* pointFile, int32_t dx, int32_t dy) {
    return ApplyPointFile(window, pointFile, Resize::Relative, dx, dy);
}

int32_t SetRgnResizedAbsolutely(kv::gfx2d::RegionTarget* window, const char* pointFile, int32_t width, int32_t height) {
    return ApplyPointFile(window, pointFile, Resize::Absolute, width, height);
}

int32_t ConvertBmpToComplexRgn(int32_t, int32_t) { return 0; }
}
