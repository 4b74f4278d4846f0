/*
 * Tests CdDrive against generated CUE images, so no real drive is needed. Disc names an image of
 * three tones in a temporary folder and creates it only on Write, which lets a test begin with the
 * disc missing. The tests call MediaPresent before they expect tracks, because that call opens the
 * source.
 */
#include "platform/mci/CdDrive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "testing/CdImage.h"
#include "testing/TempFolder.h"
#include "testing/ToneMeasure.h"

using kv::mci::CdDrive;

namespace {

// The tone's frequency (left channel).
double Hertz(const std::vector<std::int16_t>& stereo) { return kv::test::ToneHertz(stereo, 2); }

// cue is built from dir, so dir has to be declared first. Tracks of 150, 150 and 75 sectors start
// at 0, 150 and 300.
struct Disc {
    kv::test::TempFolder dir{"kvcd"};
    std::string cue = dir.Path().string() + "/tones.cue";
    void Write() { kv::test::WriteCdImage(dir.Path().string() + "/tones", {{220, 150}, {440, 150}, {880, 75}}); }
};

TEST(CdDrive, ReadsTheTracksOfAnImage) {
    Disc disc;
    disc.Write();
    CdDrive drive(disc.cue);
    ASSERT_TRUE(drive.MediaPresent());
    ASSERT_EQ(drive.TrackCount(), 3);
    const int32_t starts[] = {0, 150, 300};
    for (int t = 1; t <= 3; ++t) EXPECT_EQ(drive.TrackStartSector(t), starts[t - 1]) << t;
    // 150 sectors at 75 a second are 2000 ms.
    EXPECT_EQ(drive.TrackStartMs(2), 2000);
    EXPECT_EQ(drive.TrackStartMs(3), 4000);
    // The last track ends at the lead-out.
    EXPECT_EQ(drive.DiscEndSector(), 375);
    EXPECT_EQ(drive.DiscLengthMs(), 5000);
    EXPECT_EQ(drive.TrackStartSector(0), -1);
    EXPECT_EQ(drive.TrackStartSector(4), -1);
}

TEST(CdDrive, EachTrackReadsAsItsToneFromAnySector) {
    Disc disc;
    disc.Write();
    CdDrive drive(disc.cue);
    ASSERT_TRUE(drive.MediaPresent());
    // Thirty sectors are 0.4 s, or 88 periods of the lowest tone, and each read in the table stays
    // inside one track.
    std::vector<std::int16_t> sound(std::size_t(CdDrive::kSectorSamples) * 30);
    const struct {
        int32_t sector;
        double hertz;
    } reads[] = {{0, 220}, {150, 440}, {200, 440}, {300, 880}};
    for (const auto& r : reads) {
        SCOPED_TRACE(r.sector);
        ASSERT_EQ(drive.ReadSectors(r.sector, sound), 30);
        EXPECT_NEAR(Hertz(sound), r.hertz, r.hertz * 0.02);
    }
    // At the disc's end: what is left, then nothing.
    EXPECT_EQ(drive.ReadSectors(360, sound), 15);
    EXPECT_EQ(drive.ReadSectors(375, sound), 0);
    EXPECT_EQ(drive.ReadSectors(-1, sound), -1);
}

TEST(CdDrive, AnImageThatAppearsIsADiscInsertedAndOneThatGoesIsTakenOut) {
    Disc disc;
    CdDrive drive(disc.cue);
    EXPECT_FALSE(drive.MediaPresent());
    EXPECT_EQ(drive.TrackCount(), 0);
    std::vector<std::int16_t> sound(CdDrive::kSectorSamples);
    EXPECT_EQ(drive.ReadSectors(0, sound), -1);
    disc.Write();
    EXPECT_TRUE(drive.MediaPresent());
    EXPECT_EQ(drive.TrackCount(), 3);
    std::filesystem::remove(disc.cue);
    // The tracks go only with this call; TrackCount alone would still answer 3.
    EXPECT_FALSE(drive.MediaPresent());
    EXPECT_EQ(drive.TrackCount(), 0);
    // An image has no tray.
    EXPECT_FALSE(drive.OpenTray());
    EXPECT_FALSE(drive.CloseTray());
}

TEST(CdDrive, TheSourceComesFromTheEnvironmentWhenNoneIsGiven) {
    Disc disc;
    disc.Write();
    ::setenv("KV_CD_DEVICE", disc.cue.c_str(), 1);
    // The constructor reads the variable, so it can be unset before the drive is used.
    CdDrive drive;
    ::unsetenv("KV_CD_DEVICE");
    EXPECT_EQ(drive.Source(), disc.cue);
    EXPECT_TRUE(drive.MediaPresent());
}

}  // namespace
