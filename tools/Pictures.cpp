/*
 * Keeps two pictures and one file buffer as the state that drawing calls share. A request for a
 * picture empties its slot first and then fills it under a new handle, so old handles stop
 * matching. Loading a raw image makes a blank picture in slot 0, reads the file into the buffer,
 * copies it across and drops the buffer. Scaling needs both slots filled beforehand and overwrites
 * slot 1 without changing its handle.
 */
#include "tools/Pictures.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace kv::tools {

int32_t PictureSlots::TempPic(int32_t width, int32_t height, int32_t slot) {
    if (slot != 0 && slot != 1) return 0;
    const auto s = static_cast<size_t>(slot);
    // The slot is emptied before the size check, so a refused size also discards the old picture
    // and its handle.
    slots_[s] = {};
    handles_[s] = 0;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return 0;
    Picture& p = slots_[s];
    p.width = width;
    p.height = height;
    // Rounds the row up to 4 bytes: width 5 needs 15 bytes and gets 16.
    p.stride = (width * 3 + 3) / 4 * 4;
    p.pixels.assign(static_cast<size_t>(p.stride) * (height + 2), 0);
    std::fill_n(p.pixels.begin(), static_cast<size_t>(width) * height * 3, kBlank);
    // Odd and positive, the slot in the lowest bit after the shift: never 0
    // or -1, and a later picture of the slot has another handle.
    serial_ = (serial_ + 1) & 0x3FFFFFFF;
    handles_[s] = ((serial_ << 1) | slot) + 0x40000000;
    return handles_[s];
}

PictureSlots::Picture* PictureSlots::Find(int32_t handle) {
    for (size_t s = 0; s < slots_.size(); ++s)
        if (handle != 0 && handles_[s] == handle) return &slots_[s];
    return nullptr;
}

// The pointer returned lasts until the next load or raw import, since both clear the buffer.
const uint8_t* PictureSlots::LoadFile(const std::string& path) {
    file_.clear();
    fileLoaded_ = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || bytes.size() <= kShortest) return nullptr;
    bytes.resize(bytes.size() + kSpare, 0);
    file_ = std::move(bytes);
    fileLoaded_ = true;
    return file_.data();
}

int32_t PictureSlots::Raw2MemBild(const std::string& path, int32_t width, int32_t height) {
    // The picture is made before the file is read, so a failed read still replaces slot 0.
    const int32_t handle = TempPic(width, height, 0);
    const uint8_t* bytes = LoadFile(path);
    Picture& p = slots_[0];
    if (handle == 0 || bytes == nullptr) return -1;
    const size_t row = static_cast<size_t>(width) * 3;
    // The file's rows go to rows 2 .. height + 1; a file too short for
    // them gives what it holds (the spare zeros after it).
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* to = p.Row(y + 2);
        const size_t from = static_cast<size_t>(y) * row;
        for (size_t x = 0; x + 2 < row; x += 3) {
            auto at = [&](size_t i) { return from + x + i < file_.size() ? file_[from + x + i] : uint8_t{0}; };
            // Swaps red and blue: file bytes 10, 20, 30 are stored as 30, 20, 10.
            to[x] = at(2);
            to[x + 1] = at(1);
            to[x + 2] = at(0);
        }
    }
    file_.clear();
    fileLoaded_ = false;
    return handle;
}

int32_t PictureSlots::Stretch() {
    Picture& a = slots_[0];
    Picture& b = slots_[1];
    if (a.pixels.empty() || b.pixels.empty()) return 0;
    // Taking 0.2 off keeps the last source position below the picture's width and height.
    const double xStepReal = (a.width - 0.2) / b.width, yStep = (a.height - 0.2) / b.height;
    const auto xStep = static_cast<int32_t>(xStepReal * 2047);
    // A byte of slot 0 counted from its first, read inside the picture only.
    auto byte = [&](size_t i) { return static_cast<int32_t>(a.pixels[std::min(i, a.pixels.size() - 1)]); };
    double sourceY = 0;
    for (int32_t y = 0; y < b.height; ++y, sourceY += yStep) {
        const auto r = static_cast<int32_t>(sourceY);
        const double fy = sourceY - r;
        const auto wy1 = static_cast<int32_t>(fy * 2047), wy0 = static_cast<int32_t>((1 - fy) * 2047);
        uint8_t* out = b.Row(y + 1);
        // On the last source row, the next row is one of the two extra rows, so it still exists.
        const size_t rowStart = static_cast<size_t>(r) * a.stride, nextRow = rowStart + a.stride;
        int32_t fx = 0;
        size_t px = 0;
        for (int32_t x = 0; x < b.width; ++x) {
            for (size_t c = 0; c < 3; ++c) {
                const size_t p = px * 3 + c;
                const int64_t low = int64_t{byte(rowStart + p)} * (2047 - fx) + int64_t{byte(rowStart + p + 3)} * fx;
                const int64_t high = int64_t{byte(nextRow + p)} * (2047 - fx) + int64_t{byte(nextRow + p + 3)} * fx;
                // Both weights reach at most 2047, while the shift divides by 2048 twice, so a
                // flat 255 comes out as 254.
                out[static_cast<size_t>(x) * 3 + c] = static_cast<uint8_t>((high * wy1 + low * wy0) >> 22);
            }
            fx += xStep;
            px += static_cast<size_t>(fx >> 11);
            fx &= 2047;
        }
    }
    return b.height;
}

}  // namespace kv::tools
