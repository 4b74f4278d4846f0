/*
 * Checks a pad's sound with volume and panorama applied. Setting PadPanorama on a pad that has
 * data makes a stereo copy using the volume of that moment; from then on Data gives the copy,
 * which is remade on reading when the samples underneath change. PadVolume alone leaves the copy
 * as it is, so the tests set it before the panorama. A packed pad has nothing to pan until a Data
 * call has decoded it.
 */
#include "bridge/audio/PadSound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/DecoderService.h"
#include "bridge/audio/tests/PackedTestData.h"
#include "common/KvIds.h"

using namespace packedtest;

namespace {

// Writes two small files: seven mono samples with odd values and both ends of the range, so that
// rounding and limiting show, and two stereo frames whose sides differ.
class PadSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteWav(mono_ = dir_.File("mono.wav"), {3, -3, 101, -101, 32767, -32768, 0}, 1);
        WriteWav(stereo_ = dir_.File("stereo.wav"), {100, 200, -100, -200}, 2);
    }
    void TearDown() override { BlockFiles::CloseAll(); }

    std::vector<std::int16_t> Copy(PadSound& pad) {
        const kv::Pcm16Ptr d = pad.Data();
        // Reading 2 * Frames() values assumes stereo output. An unpanned mono pad holds half as
        // many, so this must not be used on one.
        std::vector<std::int16_t> out(std::size_t(2 * pad.Frames()));
        d.CopyTo(out.data(), out.size());
        return out;
    }

    TempFolder dir_;
    std::string mono_, stereo_;
};

}  // namespace

TEST(PadSoundParamsTest, FifteenParametersPadEntriesLast) {
    PadSound pad;
    ASSERT_EQ(pad.GetParamCnt(), 15);
    struct Row {
        int index;
        KVGUID id;
        const char* name;
        PARAMTYPE type;
        double value;
    };
    const std::vector<Row> rows = {
        {11, KvId::PadVolume, "Pad volume", PT_DOUBLE, 1.0},
        {12, KvId::PadPanorama, "Pad panorama", PT_DOUBLE, 0.0},
        {13, KvId::PadPitch, "Pad pitch", PT_DOUBLE, 1.0},
        {14, KvId::PadUseFX, "Use FX on pad", PT_INT, 0.0},
    };
    for (const auto& r : rows) {
        KVGUID id{};
        pad.GetParamGUID(r.index, id);
        EXPECT_EQ(id, r.id) << r.name;
        EXPECT_STREQ(pad.GetParamDescr(r.index), r.name);
        EXPECT_EQ(pad.GetParamType(r.index), r.type) << r.name;
        UNIPARAM v = UniDouble(-7.0);
        pad.GetParamByIndex(r.index, v);
        // The value sits in a different member depending on the type, so the integer entry is read
        // from iVal and the others from dVal.
        EXPECT_EQ(r.type == PT_INT ? double(v.iVal) : v.dVal, r.value) << r.name;
    }
    KVGUID id{};
    pad.GetParamGUID(0, id);
    EXPECT_EQ(id, KvId::UsedAsPad);
    pad.GetGUID(id);
    EXPECT_EQ(id, KvId::Pad);
    pad.GetModuleGUID(id);
    EXPECT_EQ(id, KvId::AudioEngine);
    EXPECT_EQ(pad.AddRef(), 42);
    EXPECT_EQ(pad.Release(), 42);
    EXPECT_FALSE(pad.IsPanned()) << "the default panorama comes before any sound";
}

TEST_F(PadSoundTest, PanoramaGivesAStereoCopy) {
    struct Case {
        const char* name;
        bool stereoSource;
        double volume, panorama;
        std::vector<std::int16_t> expected;
    };
    // The side panned away from is scaled by 1 - |panorama|, the other keeps the full volume, and
    // fractions are cut toward zero. Mono 3 at 0.5 right gives left 3 * 0.5 = 1.5, stored as 1,
    // and right 3. Stereo 100, 200 at 0.25 left gives 100 and 200 * 0.75 = 150.
    const std::vector<Case> cases = {
        {"mono, 0.5 right", false, 1.0, 0.5, {1, 3, -1, -3, 50, 101, -50, -101, 16383, 32767, -16384, -32768, 0, 0}},
        {"mono, hard left", false, 1.0, -1.0, {3, 0, -3, 0, 101, 0, -101, 0, 32767, 0, -32768, 0, 0, 0}},
        {"mono, centre at half volume",
         false,
         0.5,
         0.0,
         {1, 1, -1, -1, 50, 50, -50, -50, 16383, 16383, -16384, -16384, 0, 0}},
        {"stereo, 0.25 left", true, 1.0, -0.25, {100, 150, -100, -150}},
        {"stereo, volume 2", true, 2.0, 0.0, {200, 400, -200, -400}},
    };
    for (const auto& c : cases) {
        PadSound pad;
        pad.SetFilePath((c.stereoSource ? stereo_ : mono_).c_str());
        pad.SetParam(KvId::PadVolume, UniDouble(c.volume));
        pad.SetParam(KvId::PadPanorama, UniDouble(c.panorama));
        EXPECT_TRUE(pad.IsPanned()) << c.name;
        EXPECT_EQ(pad.Channels(), 2) << c.name;
        EXPECT_EQ(Copy(pad), c.expected) << c.name;
    }
}

TEST_F(PadSoundTest, VolumeBeyondFullScaleIsLimited) {
    PadSound pad;
    pad.SetFilePath(mono_.c_str());
    pad.SetParam(KvId::PadVolume, UniDouble(3.0));
    pad.SetParam(KvId::PadPanorama, UniDouble(0.0));
    const auto c = Copy(pad);
    // Mono sample 4 lands at 2 * 4 = 8 and sample 5 at 10. Tripled they are 98301 and -98304,
    // which are held at the ends of the 16-bit range and do not wrap.
    EXPECT_EQ(c[8], 32767);
    EXPECT_EQ(c[10], -32768);
    // A volume that is not a number gives silence, 7 frames of 2 zeros; converting NaN to an
    // integer directly would be undefined.
    pad.SetParam(KvId::PadVolume, UniDouble(std::numeric_limits<double>::quiet_NaN()));
    pad.SetParam(KvId::PadPanorama, UniDouble(0.0));
    EXPECT_EQ(Copy(pad), std::vector<std::int16_t>(14, 0));
}

TEST_F(PadSoundTest, VolumeAloneDoesNotRepan) {
    PadSound pad;
    pad.SetFilePath(stereo_.c_str());
    pad.SetParam(KvId::PadPanorama, UniDouble(0.0));
    pad.SetParam(KvId::PadVolume, UniDouble(0.5));
    EXPECT_EQ(Copy(pad), (std::vector<std::int16_t>{100, 200, -100, -200}));
    // Setting the same panorama again is not skipped as unchanged: it makes the copy anew, now
    // with the volume of 0.5.
    pad.SetParam(KvId::PadPanorama, UniDouble(0.0));
    EXPECT_EQ(Copy(pad), (std::vector<std::int16_t>{50, 100, -50, -100}));
}

TEST_F(PadSoundTest, ChangedSamplesAreRepannedOnTheNextRead) {
    PadSound pad;
    pad.SetFilePath(stereo_.c_str());
    pad.SetParam(KvId::PadPanorama, UniDouble(1.0));
    EXPECT_EQ(Copy(pad), (std::vector<std::int16_t>{0, 200, 0, -200}));
    // Reversing swaps whole frames and keeps the sides: -100, -200 now comes first, and hard right
    // turns it into 0, -200.
    pad.SetReverse(true);
    EXPECT_EQ(Copy(pad), (std::vector<std::int16_t>{0, -200, 0, 200}));
    // The read above has taken up the change, so the mark is cleared.
    EXPECT_FALSE(pad.SampleChanged());
}

TEST_F(PadSoundTest, UnpannedPadPlaysItsSoundAsItIs) {
    PadSound pad;
    pad.SetFilePath(mono_.c_str());
    EXPECT_FALSE(pad.IsPanned());
    EXPECT_EQ(pad.Channels(), 1);
    EXPECT_EQ(pad.Frames(), 7);
    EXPECT_EQ(pad.Data()[2], 101);
}

TEST_F(PadSoundTest, PackedPadDecodesAtOnce) {
    const auto x = Sine(501, 440);
    const auto chunk = Encode(x);
    const auto at = WriteBlock(dir_.File("pad.blk"), {chunk});
    PadSound pad;
    const std::string block = dir_.File("pad.blk");
    pad.SetFilePath(block.c_str());
    pad.SetParam(KvId::ZRKFileName, UniText(block.c_str()));
    pad.SetParam(KvId::ZRKLeftOffset, UniInt(int(at[0].offset)));
    pad.SetParam(KvId::ZrkLeftLength, UniInt(int(at[0].size)));
    pad.SetParam(KvId::ZRKByteLength, UniDouble(501));
    pad.SetParam(KvId::LoadZRK, UniDouble(1));
    // Nothing to pan before the data exist.
    pad.SetParam(KvId::PadPanorama, UniDouble(0.5));
    EXPECT_FALSE(pad.IsPanned());
    // Data decodes on this thread, so no wait for the decoder is needed, and Frames is asked
    // afterwards.
    const kv::Pcm16Ptr d = pad.Data();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(pad.Frames(), 501);
    const auto ref = Reference(chunk);
    for (std::size_t i = 0; i < ref.size(); ++i) ASSERT_EQ(d[std::ptrdiff_t(i)], ref[i]) << i;
    // The panorama set before the data existed made no copy, so it has to be set again.
    pad.SetParam(KvId::PadPanorama, UniDouble(0.5));
    const auto c = Copy(pad);
    for (std::size_t f = 0; f < 501; ++f) {
        ASSERT_EQ(c[2 * f], static_cast<std::int16_t>(std::trunc(0.5 * ref[f]))) << f;
        ASSERT_EQ(c[2 * f + 1], ref[f]) << f;
    }
}
