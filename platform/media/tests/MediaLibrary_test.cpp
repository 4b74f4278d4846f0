// FFmpeg is loaded with the first media call, not with the program: a
// process that never touches media does not map it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/media/MediaProbe.h"
#include "platform/media/MediaWriter.h"

namespace kv::media {
namespace {

// True when a file whose name holds part is mapped into this process.
bool LibraryMapped(const std::string& part) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

// Each check runs in a fresh process of this program (the "threadsafe"
// death-test style starts the test program again), so that no other test
// has loaded FFmpeg before it.
class MediaLibraryLoad : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(MediaLibraryLoad, FfmpegIsMappedAtTheFirstMediaCallOnly) {
    EXPECT_EXIT(
        {
            const bool before = LibraryMapped("libavformat") || LibraryMapped("libkv_media_ffmpeg");
            const bool encoder = HasEncoder("pcm_s16le");
            const bool after = LibraryMapped("libavformat") && LibraryMapped("libkv_media_ffmpeg");
            std::exit(!before && encoder && after ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MediaLibraryLoad, EveryCallWorksAsTheFirst) {
    // The writer, the probe and the look-ups each load the library when they
    // come first, and answer as they would after another call.
    EXPECT_EXIT(
        {
            std::string error;
            OutputSettings settings;
            settings.path = "/nonexistent-folder/never.wav";
            settings.audio = AudioSettings{};
            const bool refused = MediaWriter::Open(settings, error) == nullptr && !error.empty();
            std::exit(refused && LibraryMapped("libavformat") ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(!ProbeFile("/nonexistent-file.avi") && LibraryMapped("libavformat") ? 0 : 1),
                ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(std::exit(HasContainer("avi") && !HasContainer("no-such-muxer") ? 0 : 1), ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
}  // namespace kv::media
