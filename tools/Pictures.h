#pragma once
// Two memory pictures (slots 0 and 1) of 24-bit BGR rows, bottom-up, each
// row padded to 4 bytes and the picture two rows taller than asked; a raw
// RGB file read into slot 0; slot 0 scaled into slot 1; and the buffer of
// the last file read. A picture is reached by an opaque 32-bit handle that
// a later picture in its slot makes stale.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv::tools {

class PictureSlots {
public:
    static constexpr uint8_t kBlank = 0xEE;
    // Files this short are no pictures.
    static constexpr size_t kShortest = 44;
    static constexpr size_t kSpare = 12800;

    // A new light grey picture in the slot (the old one goes): its handle,
    // 0 when width or height is 0 or less (the slot is then only emptied).
    int32_t TempPic(int32_t width, int32_t height, int32_t slot);
    // Slot 0 from a raw RGB file of width x height pixels: its handle, -1
    // when the file or the picture is missing.
    int32_t Raw2MemBild(const std::string& path, int32_t width, int32_t height);
    // Slot 0 scaled into slot 1; the rows written (0 when a slot is empty).
    int32_t Stretch();
    // The whole file with kSpare zero bytes after it; null when it cannot be
    // read whole or is kShortest bytes or shorter.
    const uint8_t* LoadFile(const std::string& path);

    struct Picture {
        int32_t width = 0, height = 0, stride = 0;
        std::vector<uint8_t> pixels;  // (height + 2) rows of stride bytes
        uint8_t* Row(int32_t row) { return pixels.data() + static_cast<size_t>(row) * stride; }
    };
    // The picture a handle names; null for a stale or unknown handle.
    Picture* Find(int32_t handle);

private:
    std::array<Picture, 2> slots_;
    std::array<int32_t, 2> handles_{};
    int32_t serial_ = 0;
    std::vector<uint8_t> file_;
    bool fileLoaded_ = false;
};

}  // namespace kv::tools
