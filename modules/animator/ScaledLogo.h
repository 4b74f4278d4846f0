#pragma once
// The logo drawn magnified, filtered once: a texture of the pixels the logo's
// quad covers, each the logo's filtered sample at that pixel, drawn at the
// nearest texel over the part of the quad where the logo shows. The software
// driver then reads one texel a pixel instead of filtering four, and skips
// the clear corners of a round logo. It is made when the quad keeps its
// place for a second frame (a moving camera keeps drawing the logo itself)
// and made again when the place, the logo or the texture changes.
#include <optional>
#include <span>
#include <vector>

#include "modules/animator/FlatQuad.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/TextureCache.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {

// A corner of what is drawn: its point in the scaled texture and in the
// quad's plane (the scene's units, where the quad's corners lie).
struct ScaledLogoVertex {
    double s = 0, t = 0;
    CVector3 position;
};

class CScaledLogo {
public:
    // The node whose texture holds the scaled picture.
    void SetNode(TextureRef node);
    // The logo's picture changed: what was made from it is stale.
    void Forget();
    // With the logo's texture bound: binds the scaled texture and answers
    // the convex polygon to draw with it (none where the logo is clear
    // everywhere), or nothing with the logo's texture still bound (drawn as
    // it is). corners: the quad's, in the order FlatInWindow takes them;
    // clampS and clampT: the logo's wrapping.
    std::optional<std::span<const ScaledLogoVertex>> Bind(GlApi& gl, const CTextureNode& logo, const FlatQuad& quad,
                                                          std::span<const CVector3, 4> corners, bool clampS,
                                                          bool clampT);

private:
    bool Make(GlApi& gl, const CTextureNode& logo, const FlatQuad& quad, std::span<const CVector3, 4> corners,
              bool clampS, bool clampT);

    TextureRef node_;
    std::optional<FlatQuad> made_, seen_;
    unsigned madeFrom_ = 0;  // the logo's texture name
    std::vector<ScaledLogoVertex> polygon_;
};

}  // namespace kv::animator
