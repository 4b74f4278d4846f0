/*
 * Replaces the repeated filtering of a magnified logo by a texture with one filtered texel for
 * each pixel of the quad. Bind decides whether the stored result still fits and otherwise may have
 * Make read the bound logo texture back, sample it and upload the result into node_'s texture.
 * made_, madeFrom_ and polygon_ describe that result together, and an empty made_ marks all of it
 * as stale. Bind must be called with the logo's texture bound.
 */
#include "modules/animator/ScaledLogo.h"

#include <new>
#include <utility>

#include "modules/animator/GlConstants.h"
#include "modules/animator/PixelSamples.h"
#include "modules/animator/VisibleCover.h"

namespace kv::animator {

void CScaledLogo::SetNode(TextureRef node) {
    node_ = std::move(node);
    Forget();
}

void CScaledLogo::Forget() {
    made_.reset();
    seen_.reset();
}

std::optional<std::span<const ScaledLogoVertex>> CScaledLogo::Bind(GlApi& gl, const CTextureNode& logo,
                                                                   const FlatQuad& quad,
                                                                   std::span<const CVector3, 4> corners, bool clampS,
                                                                   bool clampT) {
    if (!node_ || node_->GlName() == 0 || logo.GlName() == 0) return std::nullopt;
    bool ready = made_ == quad && madeFrom_ == logo.GlName();
    if (ready) {
        // The texture cache makes the node's texture again (a new context,
        // other texture formats) without telling: its size shows it.
        gl.BindTexture(kGlTexture2d, node_->GlName());
        ready = gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureWidth) == quad.width &&
                gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureHeight) == quad.height;
        if (!ready) {
            made_.reset();
            // Make measures and reads whatever texture is bound, and an empty answer promises the
            // caller the logo's.
            gl.BindTexture(kGlTexture2d, logo.GlName());
        }
    }
    if (!ready) {
        // A quad that differs from the last one is only remembered: places A, A build on the
        // second call, while A, B, C never build. When Make fails, seen_ keeps the quad, so the
        // next call with it tries again.
        const bool again = seen_ == quad;
        seen_ = quad;
        if (!again || !Make(gl, logo, quad, corners, clampS, clampT)) return std::nullopt;
    }
    return std::span<const ScaledLogoVertex>(polygon_);
}

bool CScaledLogo::Make(GlApi& gl, const CTextureNode& logo, const FlatQuad& quad, std::span<const CVector3, 4> corners,
                       bool clampS, bool clampT) {
    int maxSide = 0;
    gl.GetIntegerv(kGlMaxTextureSize, &maxSide);
    const int width = gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureWidth);
    const int height = gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureHeight);
    if (width <= 0 || height <= 0 || quad.width > maxSide || quad.height > maxSide) return false;
    std::vector<std::uint8_t> pixels;
    std::vector<ScaledLogoVertex> polygon;
    try {
        // The texels as the texture holds them, whatever the upload made of
        // the picture (its size, its borders, fewer bits a channel).
        std::vector<std::uint8_t> texels(std::size_t(width) * std::size_t(height) * kSampleBytes);
        gl.GetTexImage(kGlTexture2d, 0, kGlBgra, kGlUnsignedByte, texels.data());
        pixels = SampleOnPixels(texels, width, height, clampS, clampT, quad);
        for (const auto& [px, py] : VisibleCover(pixels, quad.width, quad.height)) {
            const double wx = quad.x + px, wy = quad.y + py;
            const double s = quad.S(wx, wy), t = quad.T(wx, wy);
            // Three corners fix the plane: corners[0] lies at s = 0, t = 0, corners[1] at s = 1, t
            // = 0 and corners[3] at s = 0, t = 1.
            const CVector3 position = corners[0] + (corners[1] - corners[0]) * s + (corners[3] - corners[0]) * t;
            polygon.push_back({px / quad.width, py / quad.height, position});
        }
    } catch (const std::bad_alloc&) {
        return false;  // drawn as it is; the next frame tries again
    }
    if (pixels.empty()) return false;
    // The binding changes only after the last step that can return false, so a failure leaves the
    // logo's texture bound.
    gl.BindTexture(kGlTexture2d, node_->GlName());
    gl.TexImage2D(kGlTexture2d, 0, int(kGlRgba8), quad.width, quad.height, 0, kGlBgra, kGlUnsignedByte, pixels.data());
    // One texel stands for one pixel, so it is read unblended; a filter without mipmaps also lets
    // level 0 suffice.
    gl.TexParameteri(kGlTexture2d, kGlTextureMinFilter, int(kGlNearest));
    gl.TexParameteri(kGlTexture2d, kGlTextureMagFilter, int(kGlNearest));
    gl.TexParameteri(kGlTexture2d, kGlTextureWrapS, int(kGlClampToEdge));
    gl.TexParameteri(kGlTexture2d, kGlTextureWrapT, int(kGlClampToEdge));
    made_ = quad;
    madeFrom_ = logo.GlName();
    polygon_ = std::move(polygon);
    return true;
}

}  // namespace kv::animator
