// Encoding as the video and audio exports do, beside the ffmpeg program on
// the same input with the same encoder: 10 s of 640 x 480 frames at 25 fps
// (a raw BGR24 file of 2 s read five times over) into an AVI file, and a
// 3-minute song's PCM into MP3. Our time over ffmpeg's is the figure.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/media/MediaWriter.h"

namespace {
namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 480, kFps = 25, kFileFrames = 50, kRounds = 5;
constexpr int kSongSeconds = 180;
constexpr std::size_t kFrameBytes = std::size_t{kWidth} * kHeight * 3;

// The inputs and outputs of the run, removed when the program ends.
struct Scratch {
    fs::path folder = fs::temp_directory_path() / ("kv_export_bench_" + std::to_string(::getpid()));
    Scratch() { fs::create_directories(folder); }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

fs::path Folder() {
    static const Scratch scratch;
    return scratch.folder;
}

// Moving colour bars with a little noise, so the encoders have work to do.
const fs::path& RawFrames() {
    static const fs::path path = [] {
        const fs::path p = Folder() / "frames.bgr";
        std::ofstream out(p, std::ios::binary);
        std::vector<std::uint8_t> frame(kFrameBytes);
        std::uint32_t noise = 12345;
        for (int f = 0; f < kFileFrames; ++f) {
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) {
                    noise = noise * 1664525u + 1013904223u;
                    std::uint8_t* px = frame.data() + (std::size_t{static_cast<std::size_t>(y)} * kWidth + x) * 3;
                    px[0] = static_cast<std::uint8_t>((x + 4 * f) & 0xFF);
                    px[1] = static_cast<std::uint8_t>((y * 2 + f) & 0xFF);
                    px[2] = static_cast<std::uint8_t>(((x ^ y) + (noise >> 28)) & 0xFF);
                }
            out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
        }
        return p;
    }();
    return path;
}

const std::vector<std::int16_t>& SongPcm() {
    static const std::vector<std::int16_t> pcm = [] {
        std::vector<std::int16_t> s(std::size_t{44100} * 2 * kSongSeconds);
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            const double t = static_cast<double>(i) / 44100;
            const double v =
                0.3 * std::sin(2 * M_PI * 220 * t) + 0.2 * std::sin(2 * M_PI * 331 * t * (1 + 0.01 * std::sin(t)));
            s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(v * 32767);
        }
        return s;
    }();
    return pcm;
}

const fs::path& SongFile() {
    static const fs::path path = [] {
        const fs::path p = Folder() / "song.s16";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(SongPcm().data()),
                   static_cast<std::streamsize>(SongPcm().size() * sizeof(std::int16_t)));
        return p;
    }();
    return path;
}

const char* Encoder(const benchmark::State& state) { return state.range(0) == 0 ? "mjpeg" : "mpeg4"; }

void BM_EncodeFramesOurs(benchmark::State& state) {
    const fs::path raw = RawFrames();
    std::vector<std::uint8_t> frame(kFrameBytes);
    for (auto _ : state) {
        kv::media::OutputSettings s;
        s.path = (Folder() / "ours.avi").string();
        s.container = "avi";
        s.video = kv::media::VideoSettings{kWidth, kHeight, kFps, Encoder(state), 0};
        std::string error;
        auto writer = kv::media::MediaWriter::Open(s, error);
        if (!writer) {
            state.SkipWithError(error.c_str());
            return;
        }
        for (int round = 0; round < kRounds; ++round) {
            std::ifstream in(raw, std::ios::binary);
            for (int f = 0; f < kFileFrames; ++f) {
                in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
                writer->WriteVideoFrame(frame, kWidth * 3);
            }
        }
        if (writer->Finish() != kv::media::MediaStatus::Ok) state.SkipWithError("encoding failed");
    }
    state.SetItemsProcessed(state.iterations() * kFileFrames * kRounds);
    state.SetLabel(Encoder(state));
}

void BM_EncodeFramesFfmpeg(benchmark::State& state) {
    const std::string command =
        "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgr24 -s 640x480 -r 25 -stream_loop " +
        std::to_string(kRounds - 1) + " -i " + RawFrames().string() + " -c:v " + Encoder(state) + " " +
        (Folder() / "ffmpeg.avi").string();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.SetItemsProcessed(state.iterations() * kFileFrames * kRounds);
    state.SetLabel(Encoder(state));
}

void BM_SongToMp3Ours(benchmark::State& state) {
    const std::vector<std::int16_t>& pcm = SongPcm();
    for (auto _ : state) {
        kv::media::OutputSettings s;
        s.path = (Folder() / "ours.mp3").string();
        s.audio = kv::media::AudioSettings{44100, 2, "libmp3lame", 0};
        std::string error;
        auto writer = kv::media::MediaWriter::Open(s, error);
        if (!writer || writer->WriteAudio(pcm) != kv::media::MediaStatus::Ok ||
            writer->Finish() != kv::media::MediaStatus::Ok) {
            state.SkipWithError("encoding failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(pcm.size() * 2));
}

void BM_SongToMp3Ffmpeg(benchmark::State& state) {
    const std::string command = "ffmpeg -nostdin -v error -y -f s16le -ar 44100 -ac 2 -i " + SongFile().string() +
                                " -c:a libmp3lame " + (Folder() / "ffmpeg.mp3").string();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SongPcm().size() * 2));
}

BENCHMARK(BM_EncodeFramesOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeFramesFfmpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SongToMp3Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SongToMp3Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
