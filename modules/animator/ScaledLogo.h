#pragma once
// The logo drawn magnified, filtered once: a texture of the pixels the logo's
// quad covers, each the logo's filtered sample at that pixel, drawn at the
// nearest texel. The software driver then reads one texel a pixel instead of
// filtering four. It is made when the quad keeps its place for a second
// frame (a moving camera keeps drawing the logo itself) and made again when
// the place, the logo or the texture changes.
#include <array>
#include <optional>

#include "modules/animator/FlatQuad.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/TextureCache.h"

namespace kv::animator {

class CScaledLogo {
public:
    // The node whose texture holds the scaled picture.
    void SetNode(TextureRef node);
    // The logo's picture changed: what was made from it is stale.
    void Forget();
    // With the logo's texture bound: binds the scaled texture and gives the
    // corners' texture points in it, or answers false with the logo's still
    // bound (drawn as it is). clampS and clampT: the logo's wrapping.
    bool Bind(GlApi& gl, const CTextureNode& logo, const FlatQuad& quad, bool clampS, bool clampT,
              std::array<std::array<double, 2>, 4>& texCoords);

private:
    bool Make(GlApi& gl, const CTextureNode& logo, const FlatQuad& quad, bool clampS, bool clampT);

    TextureRef node_;
    std::optional<FlatQuad> made_, seen_;
    unsigned madeFrom_ = 0;  // the logo's texture name
};

}  // namespace kv::animator
