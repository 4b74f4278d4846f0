#include "legacy/engine/BitmapSlots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/ByteReader.h"
#include "legacy/engine/Szdd.h"

namespace kv::legacy {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kInfoBytes = 40;
// The largest bitmap a slot takes (a 4096 x 4096 picture at 32 bits).
constexpr std::size_t kMaxSectionBytes = std::size_t{64} << 20;
// Headers, the largest colour table and the largest pixel block: nothing
// beyond this is ever read.
constexpr std::size_t kMostBitmapFileBytes =
    kFileHeaderBytes + kInfoBytes + BitmapSlots::kPaletteBytes + BitmapSlots::kMaxPixelBytes;

std::vector<std::uint8_t> ReadUpTo(const char* path, std::size_t limit) {
    std::vector<std::uint8_t> bytes;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), limit));
        std::size_t got = 0;
        while (got < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}

}  // namespace

std::optional<BitmapSlots::Loaded> BitmapSlots::Load(const char* path) {
    if (path == nullptr) return std::nullopt;
    return LoadBytes(ReadUpTo(path, kMostBitmapFileBytes));
}

std::optional<BitmapSlots::Loaded> BitmapSlots::LoadBytes(std::vector<std::uint8_t> file) {
    if (IsSzdd(file)) {
        // The compressed form is at most about eight times smaller.
        auto expanded = ExpandSzdd(file, kMostBitmapFileBytes);
        if (!expanded) return std::nullopt;
        file = std::move(*expanded);
    }
    if (file.size() < kFileHeaderBytes + kInfoBytes) return std::nullopt;
    const std::span<const std::uint8_t> bytes(file);
    auto info = kv::gfx2d::ParseDibInfo(bytes.subspan(kFileHeaderBytes, kInfoBytes));
    if (!info) return std::nullopt;
    // Only the depths whose rows and colours this loader knows; a compressed
    // file's rows are not what its size says.
    const int bits = info->bitCount;
    if ((bits != 4 && bits != 8 && bits != 16 && bits != 24) || info->compression != 0 || info->width <= 0 ||
        info->height == 0)
        return std::nullopt;
    std::size_t colourBytes = 0;
    if (info->colorsUsed >= 1 && info->colorsUsed <= 255)
        colourBytes = 4 * info->colorsUsed;
    else if (bits == 4)
        colourBytes = 64;
    else if (bits == 8)
        colourBytes = 1024;
    const std::size_t rowBytes = (static_cast<std::size_t>(info->width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
    const std::size_t rows = static_cast<std::size_t>(info->Rows());
    if (rowBytes * rows > kMaxSectionBytes) return std::nullopt;
    const std::size_t pixelBytes = std::min(rowBytes * rows, kMaxPixelBytes);

    std::lock_guard lock(mutex_);
    auto free = std::find(slots_.begin(), slots_.end(), nullptr);
    if (free == slots_.end()) return std::nullopt;
    auto slot = std::make_unique<Slot>();
    slot->info = *info;
    slot->info.compression = 0;
    const std::size_t paletteAt = std::min(kFileHeaderBytes + kInfoBytes, file.size());
    const std::size_t colourHave = std::min(colourBytes, file.size() - paletteAt);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(paletteAt), colourHave, slot->colours.begin());
    // Rows follow the colour table; a file that ends early leaves the rest blank.
    slot->pixels.assign(rowBytes * rows, 0);
    const std::size_t pixelsAt = std::min(paletteAt + colourBytes, file.size());
    const std::size_t pixelHave = std::min(pixelBytes, file.size() - pixelsAt);
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(pixelsAt), pixelHave, slot->pixels.begin());
    slot->surface = kv::gfx2d::Surface(info->width, info->Rows(), kv::gfx2d::PixelFormat::Bgra32);
    if (!slot->surface.empty())
        kv::gfx2d::DrawDib(slot->info, std::span<const std::uint8_t>(slot->colours.data(), colourBytes), slot->pixels,
                           slot->surface);
    slot->handle = nextHandle_;
    nextHandle_ = nextHandle_ == 0x7FFFFFFF ? 1 : nextHandle_ + 1;
    Loaded loaded{slot->handle, info->width, info->height, slot->pixels.data(), slot->colours.data()};
    *free = std::move(slot);
    return loaded;
}

bool BitmapSlots::Close(std::int32_t handle) {
    std::lock_guard lock(mutex_);
    for (auto& s : slots_) {
        if (s != nullptr && s->handle == handle) {
            s.reset();
            return true;
        }
    }
    return false;
}

void BitmapSlots::CloseAll() {
    std::lock_guard lock(mutex_);
    for (auto& s : slots_) s.reset();
}

const kv::gfx2d::Surface* BitmapSlots::GetSurface(std::int32_t handle) const {
    std::lock_guard lock(mutex_);
    for (const auto& s : slots_)
        if (s != nullptr && s->handle == handle) return &s->surface;
    return nullptr;
}

std::size_t BitmapSlots::RowBytes(std::int32_t handle) const {
    std::lock_guard lock(mutex_);
    for (const auto& s : slots_)
        if (s != nullptr && s->handle == handle && s->info.Rows() > 0)
            return s->pixels.size() / static_cast<std::size_t>(s->info.Rows());
    return 0;
}

int BitmapSlots::Used() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s != nullptr; }));
}

}  // namespace kv::legacy
