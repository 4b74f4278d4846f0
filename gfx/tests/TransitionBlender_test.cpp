#include "gfx/blender/TransitionBlender.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/blender/Fader.h"

namespace kv::gfx {
namespace {

// Three 24-bit images of the same size inside larger buffers, so that pitch,
// left and top all take part.
struct Images {
    static constexpr int32_t kLeft = 1, kTop = 2, kSentinel = 0xEE;
    int32_t width, height, pitch;
    std::vector<uint8_t> first, second, dest;

    Images(int32_t w, int32_t h) : width(w), height(h), pitch(((w + kLeft) * 3 + 4 + 3) & ~3) {
        const size_t size = size_t(pitch) * size_t(h + kTop + 1);
        first.resize(size);
        second.resize(size);
        dest.assign(size, kSentinel);
        for (size_t i = 0; i < size; ++i) {
            first[i] = uint8_t(i * 37 + 11);
            second[i] = uint8_t(255 - i * 53);
        }
    }
    size_t At(int32_t x, int32_t y) const { return size_t(pitch) * (y + kTop) + size_t(x + kLeft) * 3; }
    void Attach(TransitionBlender& b) {
        b.SetDimensions(width, height);
        b.SetSource0(first.data(), pitch, kLeft, kTop);
        b.SetSource1(second.data(), pitch, kLeft, kTop);
        b.SetDestination(dest.data(), pitch, kLeft, kTop);
    }
    // Every byte of the image is (second * u + first * (128 - u)) >> 7, and
    // no byte outside it was written.
    void ExpectMix(int32_t u) const {
        std::vector<bool> inside(dest.size(), false);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t i = 0; i < width * 3; ++i) {
                const size_t k = At(0, y) + i;
                inside[k] = true;
                ASSERT_EQ(dest[k], uint8_t((second[k] * u + first[k] * (128 - u)) >> 7))
                    << "u " << u << " row " << y << " byte " << i;
            }
        for (size_t k = 0; k < dest.size(); ++k) {
            if (inside[k]) continue;
            ASSERT_EQ(dest[k], kSentinel) << "byte " << k << " outside the image";
        }
    }
};

struct Fixture : ::testing::Test {
    ClockSeededRandom random;
    TransitionBlender blender{random};
    Fixture() {
        random.SetClock([] { return 1234u; });
    }
};

using Blender = Fixture;

TEST_F(Blender, CrossFadeAtStartMiddleAndEnd) {
    Images im(9, 3);
    im.Attach(blender);
    blender.SetParam("Mode", 16);
    blender.begin();
    struct Case {
        float position;
        int32_t u;
    };
    for (const Case c : {Case{0.0f, 0}, Case{0.5f, 64}, Case{1.0f, 128}}) {
        EXPECT_EQ(blender.Blend(c.position), 1);
        im.ExpectMix(c.u);
    }
}

TEST_F(Blender, EveryWeightMatchesTheByteFormula) {
    Images im(7, 2);  // 21 row bytes: one full group and a 9-byte remainder
    im.Attach(blender);
    blender.SetParam("Mode", 16);
    blender.begin();
    for (int32_t u = 0; u <= 128; ++u) {
        // Mode 16 maps position p to weight (p + 1) / 2 * 256; an all-zero
        // mask turns weight w into u = w - 128.
        const float position = float(128 + u) / 128.0f - 1.0f;
        blender.Blend(position);
        im.ExpectMix(u);
    }
}

TEST_F(Blender, PositionsOutsideTheRangeClampTheWeight) {
    Images im(4, 2);
    im.Attach(blender);
    blender.SetParam("Mode", 7);  // mask bytes of a left-to-right gradient
    blender.begin();
    for (float p : {0.0f, -3.0f, -INFINITY, NAN}) {
        blender.Blend(p);
        im.ExpectMix(0);
    }
    for (float p : {1.0f, 7.5f, INFINITY}) {
        blender.Blend(p);
        im.ExpectMix(128);
    }
}

TEST_F(Blender, SetParamClampsValuesAndMatchesNamesExactly) {
    struct Case {
        const char* name;
        int32_t value;
        int32_t (TransitionBlender::*get)() const;
        int32_t expect;
    };
    const Case cases[] = {
        {"Mode", 20, &TransitionBlender::Mode, 16}, {"Mode", -3, &TransitionBlender::Mode, 0},
        {"Mode", 9, &TransitionBlender::Mode, 9},   {"mode", 5, &TransitionBlender::Mode, 9},
        {"BendY", 5, &TransitionBlender::BendY, 2}, {"BendY", -1, &TransitionBlender::BendY, 0},
        {"BendX", 1, &TransitionBlender::BendX, 1}, {"BendZ", 2, &TransitionBlender::BendZ, 2},
        {"DirX", 7, &TransitionBlender::DirX, 1},   {"DirX", 0, &TransitionBlender::DirX, 0},
        {"DirY", 1, &TransitionBlender::DirY, 1},   {"DirY", -4, &TransitionBlender::DirY, 0},
        {"DIRY", 1, &TransitionBlender::DirY, 0},   {"Mode ", 3, &TransitionBlender::Mode, 9},
    };
    for (const Case& c : cases) {
        blender.SetParam(c.name, c.value);
        EXPECT_EQ((blender.*c.get)(), c.expect) << c.name << " " << c.value;
    }
    blender.SetParam(nullptr, 1);
    EXPECT_EQ(blender.Mode(), 9);
    EXPECT_FALSE(blender.HasMask()) << "no setting builds a mask";
}

TEST_F(Blender, MaskGeometryAndKnownPatternValues) {
    // 16 pixels: 48 row bytes, 4 mask bytes a row at x = 0, .25, .5, .75.
    blender.SetDimensions(16, 4);
    blender.SetParam("Mode", 7);
    blender.begin();
    ASSERT_EQ(blender.MaskRowLength(), 4);
    ASSERT_EQ(blender.Mask().size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(blender.Mask().begin(), blender.Mask().begin() + 4),
              (std::vector<uint8_t>{0, 32, 64, 96}));
    blender.SetParam("DirX", 1);
    blender.SetParam("Update", 0);
    EXPECT_EQ(std::vector<uint8_t>(blender.Mask().begin(), blender.Mask().begin() + 4),
              (std::vector<uint8_t>{128, 96, 64, 32}));
    blender.SetParam("DirX", 0);

    // Mode 13 peaks at u = 2 at (0.75, 0.25): 256 keeps its low 8 bits, 0.
    blender.SetParam("Mode", 13);
    blender.SetParam("Update", 0);
    EXPECT_EQ(blender.Mask()[1 * 4 + 3], 0);
    const float h = std::exp(-3.0f * 1.4142f * 0.25f);  // r = 0.25 at (0.5, 0.25)
    EXPECT_NEAR(blender.Mask()[1 * 4 + 2], int(h * (h + 1.0f) * 128.0f), 1);

    // Mode 12 stores 128 at X = 0, the first byte of every row.
    blender.SetParam("Mode", 12);
    blender.SetParam("Update", 0);
    for (int32_t row = 0; row < 4; ++row) EXPECT_EQ(blender.Mask()[row * 4], 128) << row;
    blender.SetParam("DirX", 1);
    blender.SetParam("Update", 0);
    EXPECT_NE(blender.Mask()[4], 128);

    // Width 5: 15 row bytes, two mask bytes a row.
    blender.SetDimensions(5, 3);
    blender.begin();
    EXPECT_EQ(blender.MaskRowLength(), 2);
    EXPECT_EQ(blender.Mask().size(), 6u);
}

TEST_F(Blender, RemainderGroupsAreBlendedToTheLastByte) {
    // Widths 5, 6 and 7 leave 3, 6 and 9 bytes after the last full group;
    // all of them take the row's last mask byte.
    for (int32_t width : {5, 6, 7}) {
        Images im(width, 2);
        im.Attach(blender);
        blender.SetParam("Mode", 16);
        blender.begin();
        blender.Blend(0.5f);
        im.ExpectMix(64);
    }
}

TEST_F(Blender, RandomPatternFollowsTheSeededSequence) {
    blender.SetDimensions(8, 2);  // 2 mask bytes a row, 4 in all
    blender.SetParam("Mode", 15);
    blender.begin();
    ClockSeededRandom reference;
    reference.Seed(1234);
    std::vector<uint8_t> expect;
    for (int i = 0; i < 4; ++i) expect.push_back(uint8_t(reference.Next() * 128 / 32768));
    EXPECT_EQ(std::vector<uint8_t>(blender.Mask().begin(), blender.Mask().end()), expect);
    // "Update" continues the sequence instead of starting it again.
    blender.SetParam("Update", 0);
    for (int i = 0; i < 4; ++i) expect[i] = uint8_t(reference.Next() * 128 / 32768);
    EXPECT_EQ(std::vector<uint8_t>(blender.Mask().begin(), blender.Mask().end()), expect);
    // Another clock reading, another pattern.
    const std::vector<uint8_t> before(blender.Mask().begin(), blender.Mask().end());
    random.SetClock([] { return 99u; });
    blender.begin();
    EXPECT_NE(std::vector<uint8_t>(blender.Mask().begin(), blender.Mask().end()), before);
}

TEST_F(Blender, WithoutAUsableMaskNothingIsWritten) {
    Images im(6, 2);
    const std::vector<uint8_t> untouched = im.dest;
    im.Attach(blender);
    EXPECT_EQ(blender.Blend(0.5f), 1);  // never begun
    blender.SetParam("Update", 0);
    EXPECT_FALSE(blender.HasMask());
    blender.begin();
    blender.end();
    EXPECT_EQ(blender.Blend(0.5f), 1);  // after End
    // Dimensions changed after Begin: the mask no longer fits the images.
    blender.begin();
    blender.SetDimensions(7, 2);
    EXPECT_EQ(blender.Blend(0.5f), 1);
    EXPECT_EQ(im.dest, untouched);
    // "Update" rebuilds it for the new size.
    blender.SetParam("Update", 0);
    EXPECT_EQ(blender.MaskRowLength(), 2);
    // Empty and absurd sizes.
    for (auto [w, h] : {std::pair{0, 2}, {6, -1}, {1 << 20, 2}}) {
        blender.SetDimensions(w, h);
        blender.begin();
        EXPECT_TRUE(blender.Mask().empty());
        EXPECT_EQ(blender.Blend(1.0f), 1);
    }
    blender.SetDimensions(6, 2);
    blender.begin();
    blender.SetDestination(nullptr, 0, 0, 0);
    EXPECT_EQ(blender.Blend(1.0f), 1);
    EXPECT_EQ(im.dest, untouched);
}

TEST(FaderExports, DriveTheProcessBlender) {
    Images im(5, 2);
    SetDimensions(im.width, im.height);
    SetSource0(im.first.data(), im.pitch, Images::kLeft, Images::kTop);
    SetSource1(im.second.data(), im.pitch, Images::kLeft, Images::kTop);
    SetDestination(im.dest.data(), im.pitch, Images::kLeft, Images::kTop);
    Begin();
    SetParam("Mode", 16);   // after Begin: the mask of mode 0 stays, only the position mapping changes
    SetParam("Update", 0);  // now all zero
    EXPECT_EQ(Blend(0.5f), 1);
    im.ExpectMix(64);
    End();
    EXPECT_FALSE(ProcessBlender().HasMask());
}

}  // namespace
}  // namespace kv::gfx
