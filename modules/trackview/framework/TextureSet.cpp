#include "modules/trackview/framework/TextureSet.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "modules/trackview/framework/PixelImage.h"
#include "modules/trackview/framework/TextureManager.h"

namespace kv::trackview {

namespace {

bool PowerOfTwo(int32_t n) { return n > 0 && (n & (n - 1)) == 0; }

// The levels can be built here, with the same pixels as GLU's: 4-byte pixels
// (no row padding in any level), sides that are powers of two, rows read as
// they lie, and a size the driver takes unscaled, asked as GLU asks (level 1
// of a proxy).
bool LevelsBuiltHere(int32_t width, int32_t height, int32_t components, uint32_t format) {
    if (components != 4 || !PowerOfTwo(width) || !PowerOfTwo(height)) return false;
    GLint alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0, swapBytes = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    if (alignment > 4) return false;
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glGetIntegerv(GL_UNPACK_SWAP_BYTES, &swapBytes);
    if (rowLength != 0 || skipRows != 0 || skipPixels != 0 || swapBytes != 0) return false;
    glTexImage2D(GL_PROXY_TEXTURE_2D, 1, components, width > 1 ? width / 2 : 1, height > 1 ? height / 2 : 1, 0, format,
                 GL_UNSIGNED_BYTE, nullptr);
    GLint fits = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &fits);
    return fits != 0;
}

// The next level of 4-byte pixels by GLU's box filter: each byte the rounded
// mean of the 2x2 above it, or, once a side is one pixel long, the mean
// (rounded down) of the two along the other side.
void Halve(const uint8_t* src, int32_t width, int32_t height, std::vector<uint8_t>& out) {
    const int32_t w = width > 1 ? width / 2 : 1, h = height > 1 ? height / 2 : 1;
    out.resize(size_t(w) * size_t(h) * 4);
    const size_t row = size_t(width) * 4;
    uint8_t* d = out.data();
    if (width == 1 || height == 1) {
        // Neighbours along the long side: the next pixel of a row, or the
        // next row of a column.
        const size_t step = height == 1 ? 4 : row;
        for (int32_t i = 0, n = std::max(w, h); i < n; ++i, src += 2 * step, d += 4)
            for (int k = 0; k < 4; ++k) d[k] = uint8_t((src[k] + src[step + k]) / 2);
        return;
    }
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* a = src + size_t(2 * y) * row;
        const uint8_t* b = a + row;
        for (int32_t x = 0; x < w; ++x, a += 8, b += 8, d += 4)
            for (int k = 0; k < 4; ++k) d[k] = uint8_t((a[k] + a[4 + k] + b[k] + b[4 + k] + 2) / 4);
    }
}

// Every level down to 1x1, as gluBuild2DMipmaps makes them for such a size,
// without its per-byte conversions.
void UploadLevels(const uint8_t* pixels, int32_t width, int32_t height, uint32_t format) {
    glTexImage2D(GL_TEXTURE_2D, 0, 4, width, height, 0, format, GL_UNSIGNED_BYTE, pixels);
    std::vector<uint8_t> level, next;
    const uint8_t* src = pixels;
    for (int32_t n = 1; width > 1 || height > 1; ++n) {
        Halve(src, width, height, next);
        level.swap(next);
        src = level.data();
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        glTexImage2D(GL_TEXTURE_2D, n, 4, width, height, 0, format, GL_UNSIGNED_BYTE, src);
    }
}

}  // namespace

uint32_t UploadMipmapped(const uint8_t* pixels, int32_t width, int32_t height, int32_t components, uint32_t format) {
    GLuint id = 0;
    glGenTextures(1, &id);
    if (height > 1) {
        glBindTexture(GL_TEXTURE_2D, id);
        if (LevelsBuiltHere(width, height, components, format))
            UploadLevels(pixels, width, height, format);
        else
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
