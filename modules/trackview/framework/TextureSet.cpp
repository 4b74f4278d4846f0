#include "modules/trackview/framework/TextureSet.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

namespace kv::trackview {

uint32_t UploadMipmapped(const uint8_t* pixels, int32_t width, int32_t height, int32_t components, uint32_t format) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (height > 1) {
        glBindTexture(GL_TEXTURE_2D, id);
        gluBuild2DMipmaps(GL_TEXTURE_2D, components, width, height, format, GL_UNSIGNED_BYTE, pixels);
    } else {
        glBindTexture(GL_TEXTURE_1D, id);
        gluBuild1DMipmaps(GL_TEXTURE_1D, components, width, format, GL_UNSIGNED_BYTE, pixels);
    }
    return id;
}

std::vector<uint8_t> MakeWavePixels(int32_t width, int32_t height, float freqX, float freqY, CVec3 colour) {
    if (width < 1 || height < 1 || int64_t(width) * height > (int64_t(1) << 28)) return {};
    std::vector<uint8_t> out(size_t(width) * size_t(height) * 3);
    const double pi = 3.14159;
    const auto byteOf = [](double v) {
        // Truncated toward zero, low 8 bits kept.
        if (!std::isfinite(v) || std::fabs(v) > 2e9) return uint8_t(0);
        return uint8_t(int32_t(v));
    };
    uint8_t* p = out.data();
    for (int32_t i = 0; i < height; ++i) {
        const double a = std::sin(pi * freqY * i / height);
        const double A = a > 0 ? a * a : 0;
        for (int32_t j = 0; j < width; ++j, p += 3) {
            const double b = std::sin(pi * freqX * j / width);
            const double e = A * (b > 0 ? b * b : 0);
            p[0] = byteOf(e * colour.x * 255);
            p[1] = byteOf(e * colour.y * 255);
            p[2] = byteOf(e * colour.z * 255);
        }
    }
    return out;
}

}  // namespace kv::trackview
