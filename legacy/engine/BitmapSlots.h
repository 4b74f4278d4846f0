#pragma once
// Bitmaps the host loads from BMP files (plain or SZDD-compressed) into one
// of 200 slots: each keeps the bitmap's rows as stored, its colour table and
// a surface drawn from them, under an opaque handle.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/gfx2d/Dib.h"
#include "platform/gfx2d/Surface.h"

namespace kv::legacy {

class BitmapSlots {
public:
    static constexpr int kSlots = 200;
    static constexpr std::size_t kMaxPixelBytes = 9000000;
    static constexpr std::size_t kPaletteBytes = 1024;

    struct Loaded {
        std::int32_t handle = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint8_t* pixels = nullptr;
        std::uint8_t* colours = nullptr;
    };

    // Nothing when the file cannot be read, is not a bitmap of 4, 8, 16 or 24
    // bits without compression, or every slot is taken.
    std::optional<Loaded> Load(const char* path);
    // The same for a file's bytes already read.
    std::optional<Loaded> LoadBytes(std::vector<std::uint8_t> file);
    // False when no slot holds the handle.
    bool Close(std::int32_t handle);
    void CloseAll();
    const kv::gfx2d::Surface* GetSurface(std::int32_t handle) const;
    std::size_t RowBytes(std::int32_t handle) const;
    int Used() const;

private:
    struct Slot {
        std::int32_t handle = 0;
        kv::gfx2d::DibInfo info;
        std::array<std::uint8_t, kPaletteBytes> colours{};
        std::vector<std::uint8_t> pixels;
        kv::gfx2d::Surface surface;
    };
    std::array<std::unique_ptr<Slot>, kSlots> slots_;
    std::int32_t nextHandle_ = 1;
    mutable std::mutex mutex_;
};

}  // namespace kv::legacy
