#pragma once
// Blends two equally sized 24-bit images into a third under a blend mask of
// one byte per 4 pixels, so that a transition sweeps across the picture in
// one of seventeen patterns; pattern 16 is a plain cross-fade. All pattern
// maths happens when the mask is built; blending is integer-only.

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/blender/ClockSeededRandom.h"

namespace kv::gfx {

class TransitionBlender {
public:
    static constexpr int32_t kModes = 17;
    static constexpr int32_t kCrossFadeMode = 16;
    static constexpr int32_t kRandomMode = 15;
    static constexpr int32_t kMaxBend = 2;
    static constexpr int32_t kFullWeight = 128;  // a mask byte or mix weight of "all second source"
    static constexpr int32_t kGroupBytes = 12;   // 4 pixels share one mask byte
    static constexpr int32_t kMaxDimension = 32768;

    explicit TransitionBlender(ClockSeededRandom& random) : random_(random) {}

    void SetDimensions(int32_t width, int32_t height);
    void SetSource0(void* data, int32_t pitch, int32_t left, int32_t top) { source0_ = {data, pitch, left, top}; }
    void SetSource1(void* data, int32_t pitch, int32_t left, int32_t top) { source1_ = {data, pitch, left, top}; }
    void SetDestination(void* data, int32_t pitch, int32_t left, int32_t top) {
        destination_ = {data, pitch, left, top};
    }
    // Unknown names are ignored; values are clamped.
    void SetParam(const char* name, int32_t value);
    void begin();
    int32_t Blend(float position);
    void end();

    // Read-only views for callers that draw the mask and for tests.
    bool HasMask() const { return hasMask_; }
    std::span<const uint8_t> Mask() const { return mask_; }
    int32_t MaskRowLength() const { return maskRowLength_; }
    int32_t Mode() const { return mode_; }
    int32_t DirX() const { return dirX_; }
    int32_t DirY() const { return dirY_; }
    int32_t BendX() const { return bendX_; }
    int32_t BendY() const { return bendY_; }
    int32_t BendZ() const { return bendZ_; }

private:
    struct Image {
        void* data = nullptr;
        int32_t pitch = 0;
        int32_t left = 0;
        int32_t top = 0;
    };

    void BuildMask();
    float PatternValue(float x, float y);

    ClockSeededRandom& random_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    Image source0_, source1_, destination_;
    int32_t mode_ = 0;
    int32_t dirX_ = 0, dirY_ = 0;
    int32_t bendX_ = 0, bendY_ = 0, bendZ_ = 0;

    bool hasMask_ = false;
    std::vector<uint8_t> mask_;
    int32_t maskWidth_ = 0;  // the dimensions the mask was built for
    int32_t maskHeight_ = 0;
    int32_t maskRowLength_ = 0;
};

// The process-wide blender behind the library's exports.
TransitionBlender& ProcessBlender();

}  // namespace kv::gfx
