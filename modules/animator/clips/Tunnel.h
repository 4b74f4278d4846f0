#pragma once
// The tunnel: twenty textured tubes that rise from below the scene, curl and
// writhe, with a bulge running along each in time with the song. New random
// tubes at every activation; nothing of them is saved.
#include <array>
#include <cstddef>
#include <vector>

#include "modules/animator/ParamOwner.h"
#include "modules/animator/TextureCache.h"
#include "modules/animator/Vector3.h"

namespace kv::animator {

class CTextureProp;

class CTunnel final : public CParamOwner {
public:
    static constexpr int kTubes = 20;
    static constexpr int kSegments = 100;
    static constexpr int kRing = 15;

    CTunnel();
    CTunnel(const CTunnel&) = delete;
    CTunnel& operator=(const CTunnel&) = delete;

    void GetGUID(KVGUID& out) override;
    IArrangeObj* Clone() override { return nullptr; }
    // Any texture property of this module; another module's has no node.
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj* prop) override;
    void Activate(RenderContext& rc) override;
    void DrawContent(RenderContext& rc) override;

    double Radius(int segment) const { return radii_[std::size_t(segment)]; }
    const CVector3& Base(int tube) const { return bases_[std::size_t(tube)]; }

private:
    std::array<std::array<CVector3, kSegments>, kTubes> bends_{};
    std::array<CVector3, kTubes> axes_{};
    std::array<CVector3, kTubes> bases_{};
    std::array<double, kSegments> radii_{};
    std::array<std::array<double, kSegments>, kTubes> turns_{};
    CTextureProp* prop_ = nullptr;
    // The property's node, held while bound.
    TextureRef texture_;
    std::array<double, kRing> sines_{}, cosines_{};
    // One tube's quad strips, a segment each, of eight values a vertex.
    std::vector<double> strips_ = std::vector<double>(std::size_t(kSegments - 1) * 2 * kRing * 8);
    // A preview draws the clip without activating it: it throws its tubes
    // at the first draw then.
    bool thrown_ = false;
};

}  // namespace kv::animator
