/*
 * Keeps outlines on disk as pairs of little-endian 32-bit x and y values, and fits outlines to new
 * sizes. Writing goes through AtomicFile and counts only once committed; reading accepts a file as
 * a whole or not at all. ResizeOutline works out the distances and leaves the moving to
 * StretchOutline.
 */
#include "gfx/regions/PointFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "common/AtomicFile.h"
#include "common/ByteReader.h"

namespace kv::gfx {
namespace {

constexpr size_t kPointBytes = 8;
// Owns one descriptor and closes it on every return path. Copying is barred because two owners
// would close the same descriptor twice.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return fd_; }
    int Release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// Sums are formed in 64 bits and clamped here, so a shifted coordinate stops at the 32-bit limits
// instead of overflowing.
int32_t ClampCoordinate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

PointFileWrite WritePointFile(const std::string& path, const std::vector<gfx2d::Point>& points) {
    // A point file is traced again from its mask bitmap when it is lost: no syncs.
    AtomicFile file(path, SavePolicy::Cache);
    if (!file.Open()) return PointFileWrite::CannotCreate;
    std::vector<uint8_t> bytes(points.size() * kPointBytes);
    for (size_t i = 0; i < points.size(); ++i) {
        PutLeU32(&bytes[i * kPointBytes], static_cast<uint32_t>(points[i].x));
        PutLeU32(&bytes[i * kPointBytes + 4], static_cast<uint32_t>(points[i].y));
    }
    if (file.Write(bytes.data(), bytes.size()) && file.Commit()) return PointFileWrite::Ok;
    // A failed rename is reported like a file that cannot be created; other failures to write or
    // commit count as Short.
    return file.RenameFailed() ? PointFileWrite::CannotCreate : PointFileWrite::Short;
}

std::optional<std::vector<gfx2d::Point>> ReadPointFile(const std::string& path) {
    Fd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0) return std::nullopt;
    struct stat st {};
    // Only a regular file has a size that can be relied on for the buffer below.
    if (::fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    const auto size = static_cast<uint64_t>(st.st_size);
    // Tested before allocating: 20 bytes leave half a point and are refused, while an empty file
    // passes and gives an empty outline.
    if (size % kPointBytes != 0 || size / kPointBytes > kMaxPointFilePoints) return std::nullopt;

    std::vector<uint8_t> bytes(size);
    size_t got = 0;
    // One read may return less than asked, or be interrupted by a signal and need repeating. Zero
    // before the buffer is full means the file got shorter, and the read fails.
    while (got < bytes.size()) {
        const ssize_t n = ::read(file.Get(), bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        got += size_t(n);
    }
    std::vector<gfx2d::Point> points(size / kPointBytes);
    for (size_t i = 0; i < points.size(); ++i) {
        points[i] = {LeI32(&bytes[i * kPointBytes]), LeI32(&bytes[i * kPointBytes + 4])};
        // Widened first because the absolute value of INT32_MIN does not fit in 32 bits.
        if (std::abs(int64_t(points[i].x)) > kMaxPointCoordinate ||
            std::abs(int64_t(points[i].y)) > kMaxPointCoordinate)
            return std::nullopt;
    }
    return points;
}

// Moves only the points beyond half the largest coordinate, so corner shapes keep their size while
// the middle stretches: x values 0, 10, 90, 100 with dx 20 become 0, 10, 110, 120. Both maxima
// must be found before any point moves, as they set the dividing line.
void StretchOutline(std::vector<gfx2d::Point>& points, int32_t dx, int32_t dy) {
    int32_t maxX = 0, maxY = 0;
    for (const auto& p : points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    for (auto& p : points) {
        if (p.x > maxX / 2) p.x = ClampCoordinate(int64_t(p.x) + dx);
        if (p.y > maxY / 2) p.y = ClampCoordinate(int64_t(p.y) + dy);
    }
}

void ResizeOutline(std::vector<gfx2d::Point>& points, int32_t width, int32_t height) {
    int32_t maxX = 0, maxY = 0;
    for (const auto& p : points) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    // The shift puts the largest x at width itself: from 100 to a width of 150, dx is 50. An
    // outline with no coordinate above 0 on an axis stays as it is on that axis.
    StretchOutline(points, ClampCoordinate(int64_t(width) - maxX), ClampCoordinate(int64_t(height) - maxY));
}

}  // namespace kv::gfx
