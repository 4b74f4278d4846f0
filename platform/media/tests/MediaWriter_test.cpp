/*
 * Writes real files through MediaWriter, then reads them back with outside tools and compares what
 * they hold with what went in. Probe asks ffprobe for the stream facts, ffmpeg decodes the samples
 * or pixels, and ProbeFile is held against the same numbers. Picture and Tone make inputs that can
 * be worked out again, and the song constants fix one length that both the film and the sound
 * tests must meet. In the round-trip tests Finish comes before any reading, since the file is
 * complete only then. Further tests cover refused settings, a full disk and calls out of order.
 */
#include "platform/media/MediaWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/media/MediaProbe.h"
#include "testing/CommandOutput.h"
#include "testing/TempFolder.h"

namespace kv::media {
namespace {

using kv::test::CommandOutput;

// ffprobe's view of a file's first video and first audio stream, as
// "video.codec_name", "audio.sample_rate", "duration" ...
std::map<std::string, std::string> Probe(const std::string& path) {
    // The nw=1 option drops the section headers, so the output is bare key=value lines and streams
    // can be told apart only by the order of their keys.
    const std::string text = CommandOutput(
        "ffprobe -v error -show_entries "
        "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels:format=duration "
        "-of default=nw=1 '" +
        path + "'");
    // If ffprobe prints nothing the map stays empty. Callers then read empty strings through
    // operator[], and their expectations fail without a crash.
    std::map<std::string, std::string> out;
    std::istringstream lines(text);
    std::string line;
    std::string kind;
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "codec_name") {
            // A codec_name line opens a new stream, but ffprobe prints codec_type after it. The
            // name waits under "pending" until the type is known. Clearing kind keeps the new
            // stream's values from being filed under the one before.
            kind.clear();
            out["pending.codec_name"] = value;
            continue;
        }
        if (key == "codec_type") {
            kind = value;
            // Only the first stream of a kind sets the codec name; a second audio stream would not
            // replace it.
            if (out.count(kind + ".codec_name") == 0) out[kind + ".codec_name"] = out["pending.codec_name"];
            continue;
        }
        // The file's duration comes after the streams, while kind still holds the last stream's
        // type, so it is singled out to be stored without a prefix. A width line inside a video
        // stream becomes "video.width".
        out[(kind.empty() || key == "duration" ? std::string() : kind + ".") + key] = value;
    }
    return out;
}

// A bottom-up BGR24 picture that changes from frame to frame.
std::vector<std::uint8_t> Picture(int width, int height, int frame) {
    // Rows are packed with no padding, so callers pass width * 3 as the stride: 483 bytes for a
    // width of 161.
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &px[(static_cast<std::size_t>(y) * width + x) * 3];
            // The cast wraps at 256, so the blue ramp moves sideways by three steps a frame: x =
            // 250 in frame 2 gives 256, stored as 0.
            p[0] = static_cast<std::uint8_t>(x + frame * 3);
            p[1] = static_cast<std::uint8_t>(y * 2);
            p[2] = static_cast<std::uint8_t>(frame * 7);
        }
    }
    return px;
}

// A stereo tone at 44.1 kHz, about -6 dBFS.
std::vector<std::int16_t> Tone(std::size_t frames, std::size_t offset = 0) {
    // The offset keeps the phase running across pieces: sample i of Tone(n, done) equals sample
    // done + i of one long tone, so a song written in pieces has no jumps.
    std::vector<std::int16_t> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const double v = 16000.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i + offset) / 44100.0);
        s[2 * i] = static_cast<std::int16_t>(v);
        // The right channel is the left one inverted. A mix down to mono would cancel to near
        // silence and show up in the level check.
        s[2 * i + 1] = static_cast<std::int16_t>(-v);
    }
    return s;
}

// RMS level in dB of full scale.
double LevelDb(std::span<const std::int16_t> s) {
    // The sum is kept in double because the squares would soon overflow an integer of 32 bits. For
    // Tone the mean square is about 16000 * 16000 / 2, which gives roughly -9.2 dB, 3 dB below its
    // peak level.
    double sum = 0;
    for (std::int16_t v : s) sum += static_cast<double>(v) * v;
    // The divisor is at least 1, so empty input does not divide by zero; it yields minus infinity,
    // as silence does.
    return 10.0 * std::log10(sum / static_cast<double>(std::max<std::size_t>(1, s.size())) / (32768.0 * 32768.0));
}
// Takes raw s16le output as the tools print it. The bytes are copied into real 16-bit values,
// which relies on a little-endian host; an odd last byte is dropped.
double LevelDb(const std::string& bytes) {
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return LevelDb(s);
}

// Sixteen beats at 140 beats a minute.
constexpr double kSongSeconds = 16 * 60.0 / 140.0;
constexpr int kFps = 25;
// 6.857 s * 25 = 171.4, rounded up, so the last picture reaches a little past the sound.
constexpr int kSongFrames = 172;  // the frames that cover the song at 25 fps
// Counted per channel: 960 / 140 s * 44100 = 302400 exactly. Interleaved stereo data holds twice
// as many values.
constexpr std::size_t kSongSamples = 302400;

// One encoder with the size handed in and the size the file must have after padding.
struct VideoCase {
    const char* encoder;
    const char* codecName;  // as ffprobe names it
    int width, height;
    int encodedWidth, encodedHeight;
};

class CompressorFile : public ::testing::TestWithParam<VideoCase> {};

// Interleaves one picture with one frame's worth of sound, as an exporter would, then checks the
// file with ffprobe, with ProbeFile and by decoding the sound.
TEST_P(CompressorFile, WritesTheSongsFramesBesideItsSound) {
    const VideoCase& c = GetParam();
    // Encoders depend on how FFmpeg was built, so a missing one skips the case and does not fail
    // it.
    if (!HasEncoder(c.encoder)) GTEST_SKIP() << "this FFmpeg has no " << c.encoder;
    test::TempFolder dir("media");
    OutputSettings out;
    out.path = (dir.Path() / "song.avi").string();
    out.video = VideoSettings{c.width, c.height, kFps, c.encoder, 0};
    out.audio = AudioSettings{44100, 2, "pcm_s16le", 0};
    std::string error;
    auto writer = MediaWriter::Open(out, error);
    ASSERT_NE(writer, nullptr) << error;
    // The padded size must be known as soon as the file is open, before any picture is written.
    EXPECT_EQ(writer->EncodedWidth(), c.encodedWidth);
    EXPECT_EQ(writer->EncodedHeight(), c.encodedHeight);
    const std::vector<std::int16_t> pcm = Tone(kSongSamples);
    const std::size_t perFrame = 44100 / kFps;
    for (int f = 0; f < kSongFrames; ++f) {
        const std::vector<std::uint8_t> px = Picture(c.width, c.height, f);
        ASSERT_EQ(writer->WriteVideoFrame(px, c.width * 3), MediaStatus::Ok) << writer->LastError();
        // Each picture takes 44100 / 25 = 1764 samples, doubled for the two channels. The clamp
        // matters in the last turn: frame 171 starts at 301644 and would end at 303408, so it is
        // cut to 302400 and hands over 756 samples.
        const std::size_t from = std::min(kSongSamples, f * perFrame) * 2;
        const std::size_t to = std::min(kSongSamples, (f + 1) * perFrame) * 2;
        ASSERT_EQ(writer->WriteAudio(std::span(pcm).subspan(from, to - from)), MediaStatus::Ok);
    }
    ASSERT_EQ(writer->Finish(), MediaStatus::Ok) << writer->LastError();
    EXPECT_EQ(writer->FramesWritten(), kSongFrames);

    auto probe = Probe(out.path);
    EXPECT_EQ(probe["video.codec_name"], c.codecName);
    EXPECT_EQ(probe["video.width"], std::to_string(c.encodedWidth));
    EXPECT_EQ(probe["video.height"], std::to_string(c.encodedHeight));
    EXPECT_EQ(probe["video.r_frame_rate"], "25/1");
    EXPECT_EQ(probe["audio.codec_name"], "pcm_s16le");
    EXPECT_EQ(probe["audio.sample_rate"], "44100");
    EXPECT_EQ(probe["audio.channels"], "2");
    // std::stod throws on an empty string, so a missing duration is read as 0 and fails the
    // comparison. The tolerance is one frame: 172 frames last 6.88 s against the song's 6.857 s.
    EXPECT_NEAR(std::stod(probe["duration"].empty() ? "0" : probe["duration"]), kSongSeconds, 1.0 / kFps);

    auto info = ProbeFile(out.path);
    ASSERT_TRUE(info.has_value());
    // This must stop the test on a mismatch, because the lines below index the streams. Video is
    // expected first.
    ASSERT_EQ(info->streams.size(), 2u);
    EXPECT_EQ(info->streams[0].codec, c.codecName);
    EXPECT_EQ(info->streams[0].width, c.encodedWidth);
    EXPECT_DOUBLE_EQ(info->streams[0].fps, kFps);
    EXPECT_NEAR(info->seconds, kSongSeconds, 1.0 / kFps);

    // The sound comes back sample for sample.
    const std::string raw = CommandOutput("ffmpeg -v error -i '" + out.path + "' -map 0:a -f s16le -");
    // Equal sizes are required first, so that memcmp stays inside both buffers. It also proves
    // that the short last piece was not padded with silence.
    ASSERT_EQ(raw.size(), pcm.size() * 2);
    EXPECT_EQ(std::memcmp(raw.data(), pcm.data(), raw.size()), 0);
}

// Odd sizes are padded to what each encoder's pixels need.
INSTANTIATE_TEST_SUITE_P(Compressors, CompressorFile,
                         ::testing::Values(VideoCase{"mjpeg", "mjpeg", 161, 121, 162, 122},
                                           VideoCase{"cinepak", "cinepak", 161, 121, 164, 124},
                                           VideoCase{"msvideo1", "msvideo1", 161, 121, 164, 124},
                                           VideoCase{"msmpeg4v2", "msmpeg4v2", 160, 120, 160, 120},
                                           VideoCase{"msmpeg4", "msmpeg4v3", 161, 121, 162, 122},
                                           VideoCase{"rawvideo", "rawvideo", 161, 121, 161, 121},
                                           VideoCase{"dvvideo", "dvvideo", 720, 576, 720, 576}),
                         [](const auto& info) { return std::string(info.param.encoder); });

// Uses rawvideo because it is lossless, so pixels can be compared exactly. The width of 5 also
// shows that the row padding is left out of the file.
TEST(MediaWriter, TurnsBottomUpPicturesTheRightWayUp) {
    test::TempFolder dir("media");
    OutputSettings out;
    out.path = (dir.Path() / "still.avi").string();
    out.video = VideoSettings{5, 3, 12, "rawvideo", 0};
    std::string error;
    auto writer = MediaWriter::Open(out, error);
    ASSERT_NE(writer, nullptr) << error;
    // Rows padded to 16 bytes; the first row in memory is the bottom one.
    std::vector<std::uint8_t> px(16 * 3, 0);
    for (int y = 0; y < 3; ++y) {
        // Only red, the third byte of a BGR pixel, is set, to 10 * row + column; every pixel thus
        // names its own place in memory.
        for (int x = 0; x < 5; ++x) px[y * 16 + x * 3 + 2] = static_cast<std::uint8_t>(10 * y + x);
    }
    ASSERT_EQ(writer->WriteVideoFrame(px, 16), MediaStatus::Ok);
    ASSERT_EQ(writer->Finish(), MediaStatus::Ok);
    const std::string raw = CommandOutput("ffmpeg -v error -i '" + out.path + "' -f rawvideo -pix_fmt bgr24 -");
    ASSERT_EQ(raw.size(), 5u * 3 * 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // The decoded rows are tight and run from the top, so row 0 must hold memory row 2: at
            // x = 4 the value is 10 * 2 + 4 = 24.
            EXPECT_EQ(static_cast<std::uint8_t>(raw[(y * 5 + x) * 3 + 2]), 10 * (2 - y) + x) << x << "," << y;
        }
    }
}

// The rate is the one expected in the file, which may differ from the 44100 Hz handed in: the Opus
// case expects 48000.
struct AudioCase {
    const char* encoder;
    const char* file;
    const char* codecName;
    const char* sampleRate;
};

class CompressedAudioFile : public ::testing::TestWithParam<AudioCase> {};

// Feeds the song in pieces that do not match any encoder's block size, then checks length and
// level. Lossy encoders change the samples, so these are not compared one by one.
TEST_P(CompressedAudioFile, HoldsTheSongsLength) {
    const AudioCase& c = GetParam();
    if (!HasEncoder(c.encoder)) GTEST_SKIP() << "this FFmpeg has no " << c.encoder;
    test::TempFolder dir("media");
    OutputSettings out;
    out.path = (dir.Path() / c.file).string();
    out.audio = AudioSettings{44100, 2, c.encoder, 0};
    std::string error;
    auto writer = MediaWriter::Open(out, error);
    ASSERT_NE(writer, nullptr) << error;
    // In uneven pieces, as a song engine hands them over.
    std::size_t done = 0;
    // The sizes run 1000, 3001, 1085, 3256 and so on, between 1 and 7919. The added 1 keeps a
    // piece from being empty, so the loop always ends; the last piece is cut to what remains.
    for (std::size_t piece = 1000; done < kSongSamples; piece = piece * 3 % 7919 + 1) {
        const std::size_t n = std::min(piece, kSongSamples - done);
        const std::vector<std::int16_t> pcm = Tone(n, done);
        ASSERT_EQ(writer->WriteAudio(pcm), MediaStatus::Ok) << writer->LastError();
        done += n;
    }
    ASSERT_EQ(writer->Finish(), MediaStatus::Ok) << writer->LastError();
    // Counted per channel and at the input rate, also where the encoder runs at 48000 Hz.
    EXPECT_EQ(writer->SamplesWritten(), static_cast<std::int64_t>(kSongSamples));
    auto probe = Probe(out.path);
    EXPECT_EQ(probe["audio.codec_name"], c.codecName);
    EXPECT_EQ(probe["audio.sample_rate"], c.sampleRate);
    EXPECT_EQ(probe["audio.channels"], "2");
    // Uses count because operator[] would itself insert the key.
    EXPECT_EQ(probe.count("video.codec_name"), 0u);
    EXPECT_NEAR(std::stod(probe["duration"].empty() ? "0" : probe["duration"]), kSongSeconds, 0.05);

    // The level survives the encoder within half a decibel.
    const std::string raw = CommandOutput("ffmpeg -v error -i '" + out.path + "' -f s16le -ar 44100 -ac 2 -");
    // The whole song takes four bytes per sample pair, so this asks for more than half of it and
    // keeps an empty decode out of the level check.
    ASSERT_GT(raw.size(), kSongSamples * 2);
    EXPECT_NEAR(LevelDb(raw), LevelDb(Tone(kSongSamples)), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Encoders, CompressedAudioFile,
                         ::testing::Values(AudioCase{"libmp3lame", "song.mp3", "mp3", "44100"},
                                           AudioCase{"libvorbis", "song.ogg", "vorbis", "44100"},
                                           AudioCase{"flac", "song.flac", "flac", "44100"},
                                           AudioCase{"libopus", "song.opus", "opus", "48000"}),
                         [](const auto& info) { return std::string(info.param.encoder); });

// Each refusal must give no writer, a message and no file left on disk. EXPECT is used throughout
// so that one failing case does not hide the others.
TEST(MediaWriter, RefusesWhatItCannotWrite) {
    test::TempFolder dir("media");
    struct Case {
        const char* name;
        std::string path;
        std::optional<VideoSettings> video;
        std::optional<AudioSettings> audio;
    };
    const Case cases[] = {
        {"unknown encoder", (dir.Path() / "a.avi").string(), VideoSettings{320, 240, 25, "no-such-codec", 0}, {}},
        {"audio encoder as video", (dir.Path() / "b.avi").string(), VideoSettings{320, 240, 25, "flac", 0}, {}},
        {"no size", (dir.Path() / "c.avi").string(), VideoSettings{0, 240, 25, "mjpeg", 0}, {}},
        {"no frame rate", (dir.Path() / "d.avi").string(), VideoSettings{320, 240, 0, "mjpeg", 0}, {}},
        {"DV at another size", (dir.Path() / "e.avi").string(), VideoSettings{320, 240, 25, "dvvideo", 0}, {}},
        {"no channels", (dir.Path() / "f.wav").string(), {}, AudioSettings{44100, 0, "pcm_s16le", 0}},
        {"no streams", (dir.Path() / "g.avi").string(), {}, {}},
        {"unknown container", (dir.Path() / "h.nosuchext").string(), {}, AudioSettings{}},
        {"missing folder", (dir.Path() / "missing" / "i.avi").string(), VideoSettings{}, {}},
    };
    for (const Case& c : cases) {
        OutputSettings out;
        out.path = c.path;
        out.video = c.video;
        out.audio = c.audio;
        std::string error;
        EXPECT_EQ(MediaWriter::Open(out, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
}

// On Linux, writes to /dev/full fail for lack of space. Buffering decides when that surfaces, so
// the error may come from Open, from a frame or from Finish, but it must come.
TEST(MediaWriter, ReportsAFullDisk) {
    OutputSettings out;
    out.path = "/dev/full";
    // The path has no extension to tell the container by, so it is named here.
    out.container = "avi";
    out.video = VideoSettings{64, 48, 25, "rawvideo", 0};
    std::string error;
    auto writer = MediaWriter::Open(out, error);
    if (writer == nullptr) {
        SUCCEED() << "refused at the header: " << error;
        return;
    }
    const std::vector<std::uint8_t> px = Picture(64, 48, 0);
    MediaStatus status = MediaStatus::Ok;
    // Stops at the first failure so that its status is the one checked.
    for (int f = 0; f < 50 && status == MediaStatus::Ok; ++f) status = writer->WriteVideoFrame(px, 64 * 3);
    if (status == MediaStatus::Ok) status = writer->Finish();
    EXPECT_EQ(status, MediaStatus::WriteFailed);
    EXPECT_FALSE(writer->LastError().empty());
}

// Wrong calls must be turned down without spoiling the writer: Finish still succeeds after three
// of them.
TEST(MediaWriter, RefusesWrongUse) {
    test::TempFolder dir("media");
    OutputSettings out;
    out.path = (dir.Path() / "use.avi").string();
    out.video = VideoSettings{32, 24, 25, "mjpeg", 0};
    std::string error;
    auto writer = MediaWriter::Open(out, error);
    ASSERT_NE(writer, nullptr) << error;
    // One row short: 23 rows for a picture of 24.
    const std::vector<std::uint8_t> small(32 * 23 * 3);
    EXPECT_EQ(writer->WriteVideoFrame(small, 32 * 3), MediaStatus::WrongUse);
    // A stride of 93 bytes cannot hold a row of 32 pixels, which needs 96.
    EXPECT_EQ(writer->WriteVideoFrame(Picture(32, 24, 0), 31 * 3), MediaStatus::WrongUse);
    const std::vector<std::int16_t> pcm(64);
    EXPECT_EQ(writer->WriteAudio(pcm), MediaStatus::WrongUse);
    EXPECT_EQ(writer->Finish(), MediaStatus::Ok);
    // After Finish the writer takes nothing more, not even a second Finish, and none of the
    // refused pictures is counted.
    EXPECT_EQ(writer->WriteVideoFrame(Picture(32, 24, 0), 32 * 3), MediaStatus::WrongUse);
    EXPECT_EQ(writer->Finish(), MediaStatus::WrongUse);
    EXPECT_EQ(writer->FramesWritten(), 0);
}

TEST(MediaProbe, RefusesWhatIsNoMedia) {
    test::TempFolder dir("media");
    const std::string path = (dir.Path() / "text.avi").string();
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a film", f);
    // Closing flushes the buffered text, so the probe sees the content and not an empty file.
    std::fclose(f);
    EXPECT_FALSE(ProbeFile(path).has_value());
    EXPECT_FALSE(ProbeFile((dir.Path() / "absent.avi").string()).has_value());
}

}  // namespace
}  // namespace kv::media
