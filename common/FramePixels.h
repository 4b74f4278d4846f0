#pragma once
// A frame buffer a caller hands a module window for read-back, with its size
// in bytes, so the window writes a frame only where it fits.
#include <cstddef>
#include <cstdint>

struct KvFramePixels {
    std::uint8_t* pixels = nullptr;
    std::size_t bytes = 0;
};
