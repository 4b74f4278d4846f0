#pragma once
// A picture in memory as the resource file delivers it and the texture
// upload takes it: rows of 1, 3 or 4 bytes a pixel, each row padded to a
// multiple of 4 bytes.
#include <cstdint>
#include <span>
#include <vector>

namespace kv::animator {

class CPicture {
public:
    CPicture() = default;
    virtual ~CPicture() = default;
    CPicture(const CPicture&) = default;
    CPicture& operator=(const CPicture&) = default;

    static int RowSizeFor(int width, int bytesPerPixel) { return (width * bytesPerPixel + 3) & ~3; }

    // Same size and depth keep the pixels and take only the format byte;
    // otherwise new (uncleared) pixels and the changed flag.
    void Create(int width, int height, int bytesPerPixel, int format);
    // An empty other frees this picture's pixels; the changed flag stays.
    void CopyFrom(const CPicture& other);
    void ClearPixels();
    void FreePixels();

    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return bytesPerPixel_; }
    int Format() const { return format_; }
    int RowSize() const { return rowSize_; }
    bool Changed() const { return changed_; }
    void SetChanged(bool changed) { changed_ = changed; }
    std::span<std::uint8_t> Pixels() { return pixels_; }
    std::span<const std::uint8_t> Pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    int bytesPerPixel_ = 0;
    std::vector<std::uint8_t> pixels_;
    int format_ = 1;
    int rowSize_ = 0;
    bool changed_ = false;
};

}  // namespace kv::animator
