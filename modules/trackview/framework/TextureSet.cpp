#include "modules/trackview/framework/TextureSet.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstring>

#include "modules/trackview/framework/PixelImage.h"
#include "modules/trackview/framework/TextureManager.h"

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

void CTextureSet::Clear() {
    for (uint32_t id : textureIds) {
        const GLuint t = id;
        glDeleteTextures(1, &t);
    }
    textureIds.clear();
    pixelBuffers.clear();
    name.clear();
}

int64_t CTextureSet::AddPixels(std::unique_ptr<uint8_t[]>& pixels, int32_t width, int32_t height, int32_t components,
                               uint32_t format, bool freePixels) {
    if (!pixels) return -1;
    if (!manager) {
        const uint32_t id = UploadMipmapped(pixels.get(), width, height, components, format);
        textureIds.push_back(id);
        if (freePixels)
            pixels.reset();
        else
            pixelBuffers.push_back(std::move(pixels));
        return id;
    }
    auto image = std::make_unique<CPixelImage>();
    if (!image->CreateBlank(width, height, components, false)) return -1;
    std::memcpy(image->Data(), pixels.get(), size_t(image->dataSize));
    const uint32_t id = manager->AddTexture(name + "_?", std::move(image));
    pixels.reset();
    return id;
}

int64_t CTextureSet::MakeWaveTexture(int32_t width, int32_t height, float freqX, float freqY, CVec3 colour) {
    const std::vector<uint8_t> bytes = MakeWavePixels(width, height, freqX, freqY, colour);
    if (bytes.empty()) return 0;
    // With a manager the rows must be padded to 4 bytes like its images.
    const size_t row = size_t(width) * 3, stride = manager ? (row + 3) & ~size_t(3) : row;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[stride * size_t(height)]());
    for (int32_t i = 0; i < height; ++i) std::memcpy(pixels.get() + stride * size_t(i), &bytes[row * size_t(i)], row);
    glPixelStorei(GL_UNPACK_ALIGNMENT, manager ? 4 : 1);
    const int64_t id = AddPixels(pixels, width, height, 3, GL_RGB, false);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    return id;
}

}  // namespace kv::trackview
