#include "content/skin/CairoPicture.h"

#include <cairo.h>

#include <cstddef>
#include <memory>

namespace kv::content {

Picture DrawPicture(int32_t width, int32_t height, const std::function<void(cairo_t*)>& draw) {
    Picture p;
    p.width = width;
    p.height = height;
    // A new image surface is cleared to zero: black in RGB24.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> ctx(cairo_create(surface.get()), &cairo_destroy);
    draw(ctx.get());
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    p.bgr.resize(static_cast<std::size_t>(width) * height * 3);
    for (int32_t y = 0; y < height; ++y) {
        // RGB24 keeps each pixel as a native 32-bit word, blue in the low byte.
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        uint8_t* out = p.bgr.data() + static_cast<std::size_t>(y) * width * 3;
        for (int32_t x = 0; x < width; ++x) {
            out[x * 3 + 0] = static_cast<uint8_t>(row[x] & 0xFF);
            out[x * 3 + 1] = static_cast<uint8_t>((row[x] >> 8) & 0xFF);
            out[x * 3 + 2] = static_cast<uint8_t>((row[x] >> 16) & 0xFF);
        }
    }
    return p;
}

}  // namespace kv::content
