/*
 * Turns a transition pattern into a mask once, then mixes two images under it for each position.
 * begin seeds the generator and has BuildMask sample PatternValue per group of four pixels; Blend
 * shifts the stored bytes by the position, clamps them to 0..128 and mixes runs of groups.
 * Dimensions, directions and bends shape the mask, so they are set before begin; a later change
 * needs "Update", which rebuilds an existing mask. After end, Blend draws nothing until the next
 * begin.
 */
#include "gfx/blender/TransitionBlender.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace kv::gfx {
namespace {

// The pattern formulas use these single-precision constants.
constexpr float kPi = 3.14159f;
constexpr float kSqrt2 = 1.4142f;
constexpr float kInvPi = 0.31831014f;
constexpr float kTwoOverPi = 0.6366203f;
constexpr float kRandScale = 1.0f / 32768.0f;

float Sq(float v) { return v * v; }

// Both curves keep 0 and 1 in place and move what lies between: 0.25 becomes 0.0625 for kind 1 and
// 0.5 for kind 2.
float Bend(float v, int32_t kind) {
    if (kind == 1) return v * v;
    if (kind == 2) return std::sqrt(v);
    return v;
}

// Low 8 bits of the integer part (toward zero); values no integer can hold
// (never produced by the patterns, but NaN must not reach a conversion) give 0.
uint8_t MaskByte(float v) {
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return 0;
    return static_cast<uint8_t>(static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFFu);
}

// (second * u + first * (128 - u)) >> 7 for each byte of a 32-bit word, two
// bytes per multiplication.
inline uint32_t MixWord(uint32_t first, uint32_t second, uint32_t u) {
    const uint32_t v = TransitionBlender::kFullWeight - u;
    // Bytes 0 and 2 have 16 bits each to work in; the weights add up to 128, so a sum is at most
    // 255 x 128 = 32640 and cannot carry into its neighbour.
    const uint32_t even = (((second & 0x00FF00FFu) * u + (first & 0x00FF00FFu) * v) >> 7) & 0x00FF00FFu;
    // Bytes 1 and 3 come down by 7 bits, not 8, hence doubled: at most 510 x 128 = 65280 still
    // fits, and the result already sits in its final place.
    const uint32_t odd = (((second >> 7) & 0x01FE01FEu) * u + ((first >> 7) & 0x01FE01FEu) * v) & 0xFF00FF00u;
    return even | odd;
}

inline void MixWords(uint8_t* d, const uint8_t* a, const uint8_t* b, int32_t words, uint32_t u) {
    if (u == 0) {
        std::memcpy(d, a, size_t(words) * 4);
        return;
    }
    if (u == TransitionBlender::kFullWeight) {
        std::memcpy(d, b, size_t(words) * 4);
        return;
    }
    for (int32_t i = 0; i < words; ++i) {
        uint32_t wa, wb;
        std::memcpy(&wa, a + 4 * i, 4);
        std::memcpy(&wb, b + 4 * i, 4);
        const uint32_t r = MixWord(wa, wb, u);
        std::memcpy(d + 4 * i, &r, 4);
    }
}

}  // namespace

void TransitionBlender::SetDimensions(int32_t width, int32_t height) {
    width_ = width;
    height_ = height;
}

void TransitionBlender::SetParam(const char* name, int32_t value) {
    if (name == nullptr) return;
    const auto is = [name](const char* n) { return std::strcmp(name, n) == 0; };
    if (is("Mode")) {
        // Blend reads the mode too, so a switch to or from the cross-fade changes the meaning of
        // position at once, while the mask waits for a rebuild.
        mode_ = std::clamp(value, 0, kModes - 1);
    } else if (is("DirX")) {
        dirX_ = value > 0 ? 1 : 0;
    } else if (is("DirY")) {
        dirY_ = value > 0 ? 1 : 0;
    } else if (is("BendX")) {
        bendX_ = std::clamp(value, 0, kMaxBend);
    } else if (is("BendY")) {
        bendY_ = std::clamp(value, 0, kMaxBend);
    } else if (is("BendZ")) {
        bendZ_ = std::clamp(value, 0, kMaxBend);
    } else if (is("Update")) {
        if (hasMask_) BuildMask();  // same random sequence, no reseeding
    }
}

void TransitionBlender::begin() {
    end();
    // BuildMask does not seed, so an "Update" draws on from where the generator stands.
    random_.SeedFromClock();
    BuildMask();
}

void TransitionBlender::end() {
    hasMask_ = false;
    std::vector<uint8_t>().swap(mask_);
    maskRowLength_ = 0;
}

float TransitionBlender::PatternValue(float x, float y) {
    float X = dirX_ == 1 ? 1.0f - x : x;
    float Y = dirY_ == 1 ? 1.0f - y : y;
    X = Bend(X, bendX_);
    Y = Bend(Y, bendY_);
    float u = 0.0f;
    switch (mode_) {
        case 0:
            u = X == 0.0f
                    ? 0.0f
                    : (std::cos(std::atan((Y - 1.0f) / X) + 3.0f * kSqrt2 * std::sqrt(X * X + Sq(Y - 1.0f))) + 1.0f) *
                          0.5f;
            break;
        case 1:
            u = Sq((std::sin(13.0f * Y) + std::cos(19.0f * Y) + std::sin(23.0f * X) + std::sin(17.0f * X)) * 0.125f +
                   0.5f);
            break;
        case 2:
            u = (X * X * X + Y * Y * Y) * 0.5f;
            break;
        case 3:
            u = (std::sin(20.0f * X) + 1.0f) * 0.25f + 0.5f * X;
            break;
        case 4:
            u = 0.5f + 0.1f * std::sin(5.0f * kPi * X) * std::sin(5.0f * kPi * Y) +
                0.4f * std::sin(2.0f * kPi * X) * std::sin(2.0f * kPi * Y);
            break;
        case 5:
            u = ((std::sin(kPi * X) * std::sin(kPi * Y) + std::sin(20.0f * X * (Y + 0.1f))) * 0.5f + 1.0f) * 0.5f;
            break;
        case 6:
            u = (std::sin(kPi * std::sin(10.0f * Sq(X - 0.6f)) + 20.0f * Sq(Y - 0.2f)) + 1.0f) * 0.5f;
            break;
        case 7:
            u = X;
            break;
        case 8:
            u = ((std::sin(40.0f * X * Y * (Y + 0.5f)) + std::cos(20.0f * X * (Y + 0.5f))) * 0.5f + 1.0f) * 0.5f;
            break;
        case 9:
            u = (Sq(1.0f - X) * Sq(1.0f - Y) + X * X * Y * Y) * 0.5f;
            break;
        case 10:
            u = Sq(Y * Y);
            break;
        case 11: {
            const float d = std::atan(5.0f * (Y - 0.5f)) * kInvPi + X;
            // A ramp up and down again: d = 0.3 and d = 0.7 both give 0.3, and outside 0..1 it is
            // 0.
            u = (d >= 0.0f && d <= 0.5f) ? d : (d > 0.5f && d < 1.0f) ? 1.0f - d : 0.0f;
            break;
        }
        case 12:
            // The angle at the corner as a share of a right angle: X = Y gives 0.5. X = 0 is
            // answered apart, as it would be the divisor.
            u = X == 0.0f ? 1.0f : std::atan(Y / X) * kTwoOverPi;
            break;
        case 13: {
            const float r = std::sqrt(Sq(X - 0.75f) + Sq(Y - 0.25f));
            const float h = std::exp(-3.0f * kSqrt2 * r);
            u = h * (h + 1.0f);
            break;
        }
        case 14: {
            const float r = kSqrt2 * std::sqrt(Sq(X - 0.5f) + Sq(Y - 0.5f));
            u = (std::exp(-3.0f * r) * std::cos(30.0f * r) + 1.0f) * 0.5f;
            break;
        }
        case kRandomMode:
            u = float(random_.Next()) * kRandScale;
            break;
        default:
            // The cross-fade lands here: its mask is 0 throughout.
            u = 0.0f;
            break;
    }
    return Bend(u, bendZ_);
}

void TransitionBlender::BuildMask() {
    // Cleared first, so a refused size or a failed allocation leaves no mask for Blend to use.
    hasMask_ = false;
    maskRowLength_ = 0;
    if (width_ > kMaxDimension || height_ > kMaxDimension) {
        // Sizes only damaged callers pass: treated like a failed allocation.
        std::vector<uint8_t>().swap(mask_);
        return;
    }
    maskWidth_ = width_;
    maskHeight_ = height_;
    if (width_ <= 0 || height_ <= 0) {
        // An empty picture still counts as having a mask, so a later "Update" with real dimensions
        // builds one.
        mask_.clear();
        hasMask_ = true;
        return;
    }
    // Rounded up so that leftover pixels get a byte: 5 pixels are 15 bytes, and (15 + 11) / 12 = 2
    // groups.
    const int32_t rowLength = (width_ * 3 + kGroupBytes - 1) / kGroupBytes;
    try {
        mask_.assign(size_t(rowLength) * size_t(height_), 0);
    } catch (const std::bad_alloc&) {
        std::vector<uint8_t>().swap(mask_);
        return;
    }
    maskRowLength_ = rowLength;
    hasMask_ = true;
    // Samples lie at the start of each group: four groups give x = 0, 0.25, 0.5 and 0.75.
    const float dx = 1.0f / float(rowLength);
    const float dy = 1.0f / float(height_);
    uint8_t* out = mask_.data();
    float y = 0.0f;
    for (int32_t row = 0; row < height_; ++row) {
        float x = 0.0f;
        for (int32_t i = 0; i < rowLength; ++i) {
            *out++ = MaskByte(PatternValue(x, y) * 128.0f);
            x += dx;
        }
        y += dy;
    }
}

int32_t TransitionBlender::Blend(float position) {
    if (!hasMask_ || width_ <= 0 || height_ <= 0) return 1;
    // A mask built for other dimensions would misplace every group.
    if (maskWidth_ != width_ || maskHeight_ != height_) return 1;
    if (source0_.data == nullptr || source1_.data == nullptr || destination_.data == nullptr) return 1;

    float p = position;
    // With a mask of 0 the weight is w - 128, so position 0..1 has to map to 0.5..1: position 0.5
    // gives p = 0.75, w = 192 and weight 64, an even mix.
    if (mode_ == kCrossFadeMode) p = (p + 1.0f) * 0.5f;
    const float wf = p * 256.0f + 0.5f;
    // The negated test also sends NaN to 0, and both bounds are checked before the cast.
    const int32_t w = !(wf > 0.0f) ? 0 : wf >= 256.0f ? 256 : static_cast<int32_t>(wf);

    const auto first = [](const Image& im) {
        // The pitch is rounded down to a multiple of 4 here and in the row steps below; the two
        // must agree.
        const ptrdiff_t pitch = im.pitch & ~int32_t(3);
        return static_cast<uint8_t*>(im.data) + pitch * im.top + ptrdiff_t(im.left) * 3;
    };
    uint8_t* a = first(source0_);
    uint8_t* b = first(source1_);
    uint8_t* d = first(destination_);
    const ptrdiff_t pa = source0_.pitch & ~int32_t(3);
    const ptrdiff_t pb = source1_.pitch & ~int32_t(3);
    const ptrdiff_t pd = destination_.pitch & ~int32_t(3);

    const int32_t rowBytes = width_ * 3;
    const int32_t groups = rowBytes / kGroupBytes;
    const int32_t rest = rowBytes % kGroupBytes;
    const uint8_t* m = mask_.data();
    // The position slides the mask through the clamp: a byte of 64 gives weight 0 at w = 64, 64 at
    // w = 128 and 128 at w = 192. Higher bytes turn to the second source earlier.
    const auto weight = [w](uint8_t mb) { return uint32_t(std::clamp(int32_t(mb) + w - kFullWeight, 0, kFullWeight)); };

    for (int32_t row = 0; row < height_; ++row) {
        // Neighbouring groups of the same weight go in one run: cross-fades
        // and the settled parts of a pattern become long, simple loops.
        for (int32_t g = 0; g < groups;) {
            const uint32_t u = weight(m[g]);
            int32_t e = g + 1;
            while (e < groups && weight(m[e]) == u) ++e;
            const size_t at = size_t(g) * kGroupBytes;
            MixWords(d + at, a + at, b + at, (e - g) * (kGroupBytes / 4), u);
            g = e;
        }
        if (rest != 0) {
            // The shorter last group: whole words, then the 1 to 3 bytes
            // after them, so no pixel of the row is left stale.
            const uint32_t u = weight(m[groups]);
            const size_t at = size_t(groups) * kGroupBytes;
            MixWords(d + at, a + at, b + at, rest / 4, u);
            // A rest of 9 bytes is two words and one byte; a rest of 3 has no whole word.
            for (int32_t i = rest & ~3; i < rest; ++i)
                d[at + i] = uint8_t((b[at + i] * u + a[at + i] * (kFullWeight - u)) >> 7);
        }
        m += maskRowLength_;
        a += pa;
        b += pb;
        d += pd;
    }
    return 1;
}

TransitionBlender& ProcessBlender() {
    // ProcessRandom finishes constructing the generator first, so it outlives the blender that
    // refers to it.
    static TransitionBlender blender(ProcessRandom());
    return blender;
}

}  // namespace kv::gfx
