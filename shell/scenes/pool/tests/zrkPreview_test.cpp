/*
 * Checks the preview player against a sound device that hands back the samples it was given. The
 * tests advance the device by a number of frames and compare what it captured. A start runs
 * through the file check to the instance's own player, which is made on the first start that finds
 * a file.
 */
#include "shell/scenes/pool/zrkPreview.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/sound/NullSoundDevice.h"
#include "testing/LameMp3.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::shell {
namespace {

struct PreviewRig {
    test::TempFolder dir{"kv-preview"};
    sound::NullSoundDevice device;
    std::vector<std::string> reports;

    std::string Wav(const std::string& name, std::int16_t value) {
        const std::string path = dir.File(name);
        // Makes 44100 stereo frames with both channels at one value, so a captured stretch is that
        // value repeated and shows which file it came from.
        kv::test::WriteWav(path, std::vector<std::int16_t>(2 * 44100, value), 2);
        return path;
    }
    void Watch(zrkPreview& p) {
        p.onUnplayable = [this](const std::string& path, const std::string& why) {
            // The reason is reduced to "why" or "?", so a test asserts that one was given without
            // depending on its words. The callback keeps the rig's address, so the rig must
            // outlive the preview.
            reports.push_back(path + ": " + (why.empty() ? "?" : "why"));
        };
    }
};

TEST(zrkPreview, PlaysAWavOrAnMp3AndStops) {
    PreviewRig rig;
    zrkPreview preview(&rig.device);
    preview.PlayerStop();  // nothing plays yet: nothing happens
    EXPECT_EQ(rig.device.OutputsCreated(), 0);
    preview.PlayerStart(rig.Wav("a.wav", 300));
    EXPECT_TRUE(preview.IsPlaying());
    rig.device.Advance(100);
    // 100 frames in two channels make the 200 values.
    EXPECT_EQ(rig.device.TakeCaptured(), std::vector<std::int16_t>(200, 300));
    const std::string mp3 = rig.dir.File("b.mp3");
    kv::test::WriteMp3(mp3, std::vector<std::int16_t>(44100, 0), 1, 44100);
    preview.PlayerStart(mp3);
    EXPECT_EQ(preview.LastStatus(), player::PlayStatus::Ok);
    EXPECT_TRUE(preview.IsPlaying());
    EXPECT_EQ(rig.device.OutputsAlive(), 1);
    preview.PlayerStop();
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_EQ(rig.device.OutputsAlive(), 0);
}

TEST(zrkPreview, AMissingFileChangesNothingAndAnUnplayableOneIsReported) {
    PreviewRig rig;
    zrkPreview preview(&rig.device);
    rig.Watch(preview);
    preview.PlayerStart(rig.Wav("a.wav", 300));
    preview.PlayerStart(rig.dir.File("gone.wav"));
    preview.PlayerStart("");
    EXPECT_TRUE(preview.IsPlaying());
    EXPECT_TRUE(rig.reports.empty());
    const std::string damaged = rig.dir.File("damaged.wav");
    std::ofstream(damaged, std::ios::binary) << "RIFF\x10\0\0\0WAVEjunkjunk";
    // This file exists, so it gets past the check that turned away the two paths above and reaches
    // the player.
    preview.PlayerStart(damaged);
    EXPECT_FALSE(preview.IsPlaying());
    EXPECT_EQ(preview.LastStatus(), player::PlayStatus::NotDecodable);
    EXPECT_EQ(rig.reports, std::vector<std::string>{damaged + ": why"});
}

TEST(zrkPreview, EachInstanceStopsOnlyItsOwnSound) {
    PreviewRig rig;
    zrkPreview pool(&rig.device), arranger(&rig.device);
    pool.PlayerStart(rig.Wav("a.wav", 300));
    arranger.PlayerStart(rig.Wav("b.wav", -5));
    pool.PlayerStop();
    EXPECT_TRUE(arranger.IsPlaying());
    // Throws away anything captured so far, so the 100 values below come from the arranger's sound
    // alone.
    rig.device.TakeCaptured();
    rig.device.Advance(50);
    EXPECT_EQ(rig.device.TakeCaptured(), std::vector<std::int16_t>(100, -5));
}

}  // namespace
}  // namespace kv::shell
