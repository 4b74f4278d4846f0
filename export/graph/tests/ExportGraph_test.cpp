/*
 * Drives the library through its public calls and then probes the files it wrote. The video tests
 * push frames on request, the sound tests poll the status until it leaves 1, and the join test
 * makes both inputs before combining them. Besides codec, size and length, the tests check what a
 * failure leaves behind: the old target, no temporaries and an untouched percentage. Loops over
 * several compressors unload and create the managers again, so that each pass starts with fresh
 * ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/WavFile.h"
#include "export/graph/kVFGM.h"
#include "platform/media/MediaProbe.h"
#include "testing/TempFolder.h"

namespace {

// 16 * 60 / 140 is about 6.857 seconds. At 25 frames a second that is 171.4 frames, rounded up to
// 172, which last 6.88 seconds. At 44100 Hz it is exactly 302400 sample frames, the count used for
// the WAV files below.
constexpr double kSongSeconds = 16 * 60.0 / 140.0;  // sixteen beats at 140 BPM
constexpr int kSongFrames = 172;                    // at 25 frames a second

// The library's managers live for one test.
class ExportGraph : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(InitManager(), 1); }
    void TearDown() override { Unload(); }

    // Files in the folder that are not the given ones (temporaries left).
    static int Others(const std::filesystem::path& folder, std::initializer_list<std::string> keep) {
        // Counts by file name only, so 0 means that the folder holds nothing beyond the names in
        // keep; it does not prove that those files exist.
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            if (std::find(keep.begin(), keep.end(), e.path().filename().string()) == keep.end()) ++n;
        }
        return n;
    }

    // Writes 16-bit stereo with the same sine in both channels, at 44100 Hz about 440 Hz. The
    // header takes the data size in bytes: 302400 frames are 604800 samples and 1209600 bytes.
    static void WriteWav(const std::string& path, std::size_t frames) {
        std::vector<std::int16_t> pcm(frames * 2);
        for (std::size_t i = 0; i < frames; ++i) {
            pcm[2 * i] = pcm[2 * i + 1] = static_cast<std::int16_t>(12000 * std::sin(i * 0.0627));
        }
        unsigned char header[kv::kWavHeaderBytes];
        kv::PutWavHeader(header, 2, 44100, static_cast<std::uint32_t>(pcm.size() * 2));
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    }

    // The video call order with frames frames of 64 x 48; GraphStop's answer.
    static int ExportFrames(const std::string& target, const char* compressor, int frames) {
        EXPECT_EQ(LoadKuvoSourceFilter(), 1);
        // The last argument is the noCompressor flag, so an empty compressor name has to set it to
        // 1.
        EXPECT_EQ(SetKuvoSourceFilterProp(64, 48, 25, 3, compressor[0] == '\0' ? 1 : 0), 1);
        EXPECT_EQ(SetExportFileName(target.c_str()), 1);
        EXPECT_EQ(BuildGraphBase(1), 1);
        // The name is copied: the caller's buffer may change right after.
        std::string name = compressor;
        CFGManager manager;
        EXPECT_EQ(manager.SetVideoCompressor(name.c_str(), ""), 1);
        name.assign(name.size(), 'x');
        // -1 marks a failed build and keeps it apart from GraphStop's 0, which means that the
        // export ran but ended without its file.
        if (BuildExportGraph() != 1) return -1;
        EXPECT_EQ(GraphRun(), 1);
        std::vector<std::uint8_t> frame(64 * 48 * 3);
        // One push answers one request. The buffer is refilled only after the next request has
        // been seen, and with 172 frames the fill value stays below 256, so no two frames are
        // alike.
        for (int f = 0; f < frames; ++f) {
            int wanted = 0;
            while ((wanted = CheckForBuffer()) == 0) std::this_thread::yield();
            EXPECT_EQ(wanted, 1);
            if (wanted != 1) break;
            std::fill(frame.begin(), frame.end(), static_cast<std::uint8_t>(f));
            EXPECT_EQ(PushBuffer(frame.data()), 1);
        }
        return GraphStop();
    }
};

TEST_F(ExportGraph, PushedFramesBecomeTheVideo) {
    struct Case {
        const char* compressor;
        const char* codec;
    };
    for (const Case c :
         {Case{"", "rawvideo"}, Case{"MJPEG Compressor", "mjpeg"}, Case{"Video 1 Compressor", "msvideo1"}}) {
        kv::test::TempFolder dir("graph");
        const std::string target = dir.File("song.avi");
        // The first pass finds the managers that SetUp made; later passes need new ones, because
        // each pass ends with Unload.
        ASSERT_EQ(InitManager(), 1);
        ASSERT_EQ(ExportFrames(target, c.compressor, kSongFrames), 1) << c.compressor;
        // The end stays reported, so a caller polling for frames stops (after
        // the request the source made before it saw the stop).
        int polled = CheckForBuffer();
        if (polled == 1) polled = CheckForBuffer();
        EXPECT_EQ(polled, -1);
        EXPECT_EQ(CheckForBuffer(), -1);
        Unload();
        const auto info = kv::media::ProbeFile(target);
        ASSERT_TRUE(info.has_value()) << c.compressor;
        ASSERT_EQ(info->streams.size(), 1u);
        EXPECT_EQ(info->streams[0].codec, c.codec);
        EXPECT_EQ(info->streams[0].width, 64);
        EXPECT_EQ(info->streams[0].height, 48);
        EXPECT_DOUBLE_EQ(info->streams[0].fps, 25);
        // The 172 frames last 6.88 seconds against a song of 6.857, a difference of about 0.023
        // that fits within one frame's 0.04.
        EXPECT_NEAR(info->seconds, kSongSeconds, 1.0 / 25) << c.compressor;
        EXPECT_EQ(Others(dir.Path(), {"song.avi"}), 0);
    }
}

TEST_F(ExportGraph, UnknownCompressorsFailTheBuild) {
    kv::test::TempFolder dir("graph");
    // The first two differ from a real name only in case and in a trailing space, so they show
    // that names must match exactly.
    for (const char* name : {"mjpeg compressor", "MJPEG Compressor ", "No Such Compressor"}) {
        ASSERT_EQ(InitManager(), 1);
        EXPECT_EQ(ExportFrames(dir.File("x.avi"), name, 0), -1) << name;
        Unload();
    }
    // A refused compressor must not leave even a temporary in the folder.
    EXPECT_EQ(Others(dir.Path(), {}), 0);
}

TEST_F(ExportGraph, AStreamWithoutFramesKeepsTheOldTarget) {
    kv::test::TempFolder dir("graph");
    const std::string target = dir.File("song.avi");
    std::ofstream(target) << "old";
    // The build and the run succeed here; it is the stop without a single frame that gives 0, and
    // the old text must survive it.
    EXPECT_EQ(ExportFrames(target, "MJPEG Compressor", 0), 0);
    std::ifstream in(target);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "old");
    EXPECT_EQ(Others(dir.Path(), {"song.avi"}), 0);
}

TEST_F(ExportGraph, AMissingFolderFailsTheBuild) {
    kv::test::TempFolder dir("graph");
    EXPECT_EQ(ExportFrames(dir.File("missing/song.avi"), "", 1), -1);
    // After a failed build there is nothing to run, so GraphRun has to refuse.
    EXPECT_EQ(GraphRun(), 0);
}

TEST_F(ExportGraph, CompressedSoundFromTheRenderedWav) {
    struct Case {
        const char* compressor;
        const char* codec;
    };
    // The empty name stands for no compression and yields plain 16-bit PCM.
    for (const Case c : {Case{"MPEG Layer-3", "mp3"}, Case{"FLAC", "flac"}, Case{"", "pcm_s16le"}}) {
        kv::test::TempFolder dir("graph");
        const std::string wav = dir.File("render.wav");
        const std::string target = dir.File("song.out");
        WriteWav(wav, 302400);
        ASSERT_EQ(InitManager(), 1);
        CFGManager manager;
        EXPECT_EQ(SetExportFileName(target.c_str()), 1);
        EXPECT_EQ(manager.SetAudioFileName(wav.c_str()), 1);
        // The file names are set before the base is built, and the compressor between the base and
        // the export graph.
        ASSERT_EQ(BuildGraphBase(0), 1);
        EXPECT_EQ(manager.SetAudioCompressor(c.compressor, ""), 1);
        ASSERT_EQ(BuildExportGraph(), 1) << c.compressor;
        ASSERT_EQ(GraphRun(), 1);
        // The starting value of -1 is none that the status call writes, so the checks for 50 and
        // 100 prove that percent was really set.
        std::int32_t percent = -1;
        std::int32_t status = 0;
        while ((status = GetAudioExportStatus(&percent)) == 1) EXPECT_EQ(percent, 50);
        EXPECT_EQ(status, 2) << c.compressor;
        EXPECT_EQ(percent, 100);
        EXPECT_EQ(GraphStop(), 1);
        Unload();
        const auto info = kv::media::ProbeFile(target);
        ASSERT_TRUE(info.has_value()) << c.compressor;
        EXPECT_EQ(info->streams[0].codec, c.codec);
        EXPECT_EQ(info->streams[0].sampleRate, 44100);
        // MP3 works in blocks of 1152 samples, about 26 ms at this rate, so the length may differ
        // slightly from the song's.
        EXPECT_NEAR(info->seconds, kSongSeconds, 0.05) << c.compressor;
        EXPECT_EQ(Others(dir.Path(), {"render.wav", "song.out"}), 0);
    }
}

TEST_F(ExportGraph, SoundStatusAfterAVideoBuildLeavesThePercentage) {
    kv::test::TempFolder dir("graph");
    ASSERT_EQ(LoadKuvoSourceFilter(), 1);
    SetKuvoSourceFilterProp(64, 48, 25, 3, 1);
    SetExportFileName(dir.File("v.avi").c_str());
    ASSERT_EQ(BuildGraphBase(1), 1);
    ASSERT_EQ(BuildExportGraph(), 1);
    std::int32_t percent = 7;
    // A video build has no sound status to report, so the answer is 0 and the 7 must stay.
    EXPECT_EQ(GetAudioExportStatus(&percent), 0);
    EXPECT_EQ(percent, 7);
    EXPECT_EQ(DisplayFilterPropertyPage(nullptr, 0), 0);
    EXPECT_EQ(DisplayFilterPropertyPage(nullptr, 2), 0);
}

TEST_F(ExportGraph, AVideoBuildAfterASoundBuildHasLostItsSource) {
    kv::test::TempFolder dir("graph");
    const std::string wav = dir.File("render.wav");
    WriteWav(wav, 4410);
    ASSERT_EQ(LoadKuvoSourceFilter(), 1);
    SetKuvoSourceFilterProp(64, 48, 25, 3, 1);
    SetExportFileName(dir.File("a.wav").c_str());
    CFGManager().SetAudioFileName(wav.c_str());
    ASSERT_EQ(BuildGraphBase(0), 1);
    // Building the sound base drops the loaded source. The video base still succeeds without it,
    // and only the export build reports the loss.
    ASSERT_EQ(BuildGraphBase(1), 1);
    EXPECT_EQ(BuildExportGraph(), 0);
}

TEST(InterleaveGraph, JoinsTheVideoWithTheSong) {
    std::int32_t percent = 3;
    // This test does not use the fixture, so no manager exists yet and the status must be -1.
    EXPECT_EQ(GetMuxExportStatus(&percent), -1);
    kv::test::TempFolder dir("graph");
    const std::string video = dir.File("video.avi");
    const std::string wav = dir.File("render.wav");
    const std::string final = dir.File("final.avi");
    ASSERT_EQ(InitManager(), 1);
    {
        // The video first, as the bridge writes it.
        ASSERT_EQ(LoadKuvoSourceFilter(), 1);
        SetKuvoSourceFilterProp(64, 48, 25, 3, 0);
        SetExportFileName(video.c_str());
        ASSERT_EQ(BuildGraphBase(1), 1);
        CFGManager().SetVideoCompressor("MJPEG Compressor", "");
        ASSERT_EQ(BuildExportGraph(), 1);
        ASSERT_EQ(GraphRun(), 1);
        std::vector<std::uint8_t> frame(64 * 48 * 3, 90);
        for (int f = 0; f < kSongFrames; ++f) {
            while (CheckForBuffer() != 1) std::this_thread::yield();
            PushBuffer(frame.data());
        }
        ASSERT_EQ(GraphStop(), 1);
    }
    {
        // The same 302400 stereo frames as the song's length, held at a constant level. The block
        // around this closes the stream, so the whole WAV is on disk before the join opens it.
        std::vector<std::int16_t> pcm(302400 * 2, 1000);
        unsigned char header[kv::kWavHeaderBytes];
        kv::PutWavHeader(header, 2, 44100, static_cast<std::uint32_t>(pcm.size() * 2));
        std::ofstream out(wav, std::ios::binary);
        out.write(reinterpret_cast<const char*>(header), sizeof header);
        out.write(reinterpret_cast<const char*>(pcm.data()), static_cast<std::streamsize>(pcm.size() * 2));
    }
    CFGManager manager;
    // The compressor exists, yet the build must fail, because the video is joined as it was
    // encoded. The same call with an empty name then succeeds.
    EXPECT_EQ(manager.BuildGraphForInterleaving(wav.c_str(), video.c_str(), final.c_str(), nullptr, "MJPEG Compressor"),
              0);
    ASSERT_EQ(manager.BuildGraphForInterleaving(wav.c_str(), video.c_str(), final.c_str(), nullptr, ""), 1);
    ASSERT_EQ(GraphInterleaveRun(), 1);
    std::int32_t status = 0;
    while ((status = GetMuxExportStatus(&percent)) == 1) EXPECT_EQ(percent, 50);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(GraphInterleaveStop(), 1);
    percent = 9;
    // After the stop the status falls back to 0 and leaves percent as the caller set it.
    EXPECT_EQ(GetMuxExportStatus(&percent), 0);
    EXPECT_EQ(percent, 9);
    Unload();
    const auto info = kv::media::ProbeFile(final);
    ASSERT_TRUE(info.has_value());
    ASSERT_EQ(info->streams.size(), 2u);
    EXPECT_EQ(info->streams[0].codec, "mjpeg");
    EXPECT_EQ(info->streams[1].codec, "pcm_s16le");
    EXPECT_NEAR(info->seconds, kSongSeconds, 1.0 / 25);
}

}  // namespace
