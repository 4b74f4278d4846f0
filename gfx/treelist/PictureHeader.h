#pragma once
// What a picture file claims before it is decoded: its kind by its first
// bytes and the size it says it has. The image library takes memory for a
// claimed size before it reads a pixel, so the views refuse a file whose
// claim is too large (or of a kind they do not show) before handing it over.
#include <cstdint>
#include <optional>
#include <string>

namespace kv::treelist {

enum class PictureKind : uint8_t { Bmp, Png, Ico };

struct PictureClaim {
    PictureKind kind = PictureKind::Bmp;
    // The largest width and height the file claims (for an icon file, over
    // all its pictures).
    int64_t width = 0;
    int64_t height = 0;
};

// Nothing for a file that cannot be read or is no BMP, PNG or ICO file.
std::optional<PictureClaim> ReadPictureClaim(const std::string& path);

}  // namespace kv::treelist
