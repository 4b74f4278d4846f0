/*
 * Runs the interleaver end to end on small files and checks the compressor table by name. The two
 * interleave tests make an MJPEG video with WriteVideo in a temporary folder and join PCM to it.
 * The first reads its result back through ProbeFile and through the ffprobe and ffmpeg commands,
 * which must therefore be callable by name; the second covers refusals and cancelling.
 */
#include "platform/media/Interleave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/Compressors.h"
#include "platform/media/MediaProbe.h"
#include "testing/CommandOutput.h"
#include "testing/TempFolder.h"

namespace kv::media {
namespace {

using kv::test::CommandOutput;

// A silent-looking grey video of frames frames at fps.
void WriteVideo(const std::string& path, int frames, int fps) {
    OutputSettings out;
    out.path = path;
    out.video = VideoSettings{64, 48, fps, "mjpeg", 0};
    std::string error;
    auto writer = MediaWriter::Open(out, error);
    ASSERT_NE(writer, nullptr) << error;
    // Every byte is 128, so the picture is the same grey whatever the row order.
    const std::vector<std::uint8_t> px(64 * 48 * 3, 128);
    // The asserts return from this helper only; a failed write does not end the calling test by
    // itself.
    for (int f = 0; f < frames; ++f) ASSERT_EQ(writer->WriteVideoFrame(px, 64 * 3), MediaStatus::Ok);
    ASSERT_EQ(writer->Finish(), MediaStatus::Ok);
}

TEST(Interleave, CopiesTheVideoBesideThePcm) {
    test::TempFolder dir("interleave");
    const std::string video = dir.File("video.avi");
    WriteVideo(video, 172, 25);
    // 302400 / 44100 is 6.857 s, or 16 * 60 / 140; the 172 pictures at 25 fps last 6.88 s. The
    // 0.023 s between them stay inside the one-frame tolerance used below.
    std::vector<std::int16_t> pcm(302400 * 2);
    // Gives -10000, -2081, 5838 and so on, so a shifted or swapped sample would show in the byte
    // comparison.
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>((i * 7919) % 20000 - 10000);
    std::string error;
    int calls = 0;
    const std::string final = dir.File("final.avi");
    ASSERT_EQ(InterleaveFiles(
                  {video, pcm, 44100, 2}, final, "", error,
                  [](void* c, double done) {
                      ++*static_cast<int*>(c);
                      // False would cancel, so the expected Ok also proves that each reported
                      // value lies in 0 to 1.
                      return done >= 0 && done <= 1;
                  },
                  &calls),
              MediaStatus::Ok)
        << error;
    EXPECT_GT(calls, 1);
    auto info = ProbeFile(final);
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(info->streams.size(), 2u);
    EXPECT_EQ(info->streams[0].codec, "mjpeg");
    EXPECT_EQ(info->streams[0].width, 64);
    EXPECT_EQ(info->streams[1].codec, "pcm_s16le");
    EXPECT_EQ(info->streams[1].sampleRate, 44100);
    EXPECT_EQ(info->streams[1].channels, 2);
    EXPECT_NEAR(info->seconds, 16 * 60.0 / 140.0, 1.0 / 25);
    const std::string frames = CommandOutput(
        "ffprobe -v error -count_packets -select_streams v -show_entries "
        "stream=nb_read_packets -of csv=p=0 '" +
        final + "'");
    EXPECT_EQ(frames.substr(0, frames.find_first_of("\n,")), "172");
    const std::string raw = CommandOutput("ffmpeg -v error -i '" + final + "' -map 0:a -f s16le -");
    ASSERT_EQ(raw.size(), pcm.size() * 2);
    EXPECT_EQ(std::memcmp(raw.data(), pcm.data(), raw.size()), 0);
}

TEST(Interleave, RefusesAndCancels) {
    test::TempFolder dir("interleave");
    const std::vector<std::int16_t> pcm(4410 * 2, 0);
    std::string error;
    EXPECT_EQ(InterleaveFiles({dir.File("absent.avi"), pcm, 44100, 2}, dir.File("out.avi"), "", error),
              MediaStatus::OpenFailed);
    EXPECT_FALSE(error.empty());
    const std::string video = dir.File("video.avi");
    WriteVideo(video, 25, 25);
    // Three values are one and a half stereo frames.
    EXPECT_EQ(InterleaveFiles({video, std::span(pcm).first(3), 44100, 2}, dir.File("odd.avi"), "", error),
              MediaStatus::BadSettings);
    // Cancelling shows as WrongUse, not as a code of its own.
    EXPECT_EQ(
        InterleaveFiles({video, pcm, 44100, 2}, dir.File("cancel.avi"), "", error, [](void*, double) { return false; }),
        MediaStatus::WrongUse);
}

TEST(Compressors, AreFoundByTheirExactName) {
    struct Case {
        const char* name;
        bool video;
        const char* encoder;  // nullptr: not found
    };
    // Names must match in case, in trailing spaces and in kind: the last two rows are listed names
    // asked for as the wrong kind.
    const Case cases[] = {
        {"Cinepak Compressor", true, "cinepak"}, {"MJPEG Compressor", true, "mjpeg"},
        {"DV Video Encoder", true, "dvvideo"},   {"MPEG-4 v3 Compressor", true, "msmpeg4"},
        {"MPEG Layer-3", false, "libmp3lame"},   {"cinepak compressor", true, nullptr},
        {"Cinepak Compressor ", true, nullptr},  {"", true, nullptr},
        {"MPEG Layer-3", true, nullptr},         {"Cinepak Compressor", false, nullptr},
    };
    for (const Case& c : cases) {
        const Compressor* found = FindCompressor(c.name, c.video);
        if (c.encoder == nullptr) {
            EXPECT_EQ(found, nullptr) << c.name;
        } else {
            ASSERT_NE(found, nullptr) << c.name;
            EXPECT_EQ(found->encoder, c.encoder) << c.name;
        }
    }
    const auto video = AvailableCompressors(true);
    ASSERT_FALSE(video.empty());
    EXPECT_EQ(video.front().friendlyName, "Cinepak Compressor");
    // An empty sound list passes here; only the kind of the entries listed is checked.
    for (const Compressor& c : AvailableCompressors(false)) EXPECT_FALSE(c.video);
}

}  // namespace
}  // namespace kv::media
