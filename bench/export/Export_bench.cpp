// Encoding as the video and audio exports do, beside the ffmpeg program on
// the same input with the same encoder: 10 s of 640 x 480 frames at 25 fps
// (a raw BGR24 file of 2 s read five times over) into an AVI file, and a
// 3-minute song's PCM into MP3. Our time over ffmpeg's is the figure, and
// the peak memory of each job run alone in a child process beside ffmpeg's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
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

const char* EncoderOf(int64_t kind) { return kind == 0 ? "mjpeg" : "mpeg4"; }
const char* Encoder(const benchmark::State& state) { return EncoderOf(state.range(0)); }

// The frames file read five times over into an AVI file; the error, if any.
std::string EncodeFrames(const char* encoder) {
    std::vector<std::uint8_t> frame(kFrameBytes);
    kv::media::OutputSettings s;
    s.path = (Folder() / "ours.avi").string();
    s.container = "avi";
    s.video = kv::media::VideoSettings{kWidth, kHeight, kFps, encoder, 0};
    std::string error;
    auto writer = kv::media::MediaWriter::Open(s, error);
    if (!writer) return error.empty() ? "no writer" : error;
    for (int round = 0; round < kRounds; ++round) {
        std::ifstream in(RawFrames(), std::ios::binary);
        for (int f = 0; f < kFileFrames; ++f) {
            in.read(reinterpret_cast<char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
            writer->WriteVideoFrame(frame, kWidth * 3);
        }
    }
    return writer->Finish() == kv::media::MediaStatus::Ok ? "" : "encoding failed";
}

std::string FramesCommand(const char* encoder) {
    return "ffmpeg -nostdin -v error -y -f rawvideo -pix_fmt bgr24 -s 640x480 -r 25 -stream_loop " +
           std::to_string(kRounds - 1) + " -i " + RawFrames().string() + " -c:v " + encoder + " " +
           (Folder() / "ffmpeg.avi").string();
}

// The song's PCM into an MP3 file; the error, if any.
std::string EncodeSong() {
    kv::media::OutputSettings s;
    s.path = (Folder() / "ours.mp3").string();
    s.audio = kv::media::AudioSettings{44100, 2, "libmp3lame", 0};
    std::string error;
    auto writer = kv::media::MediaWriter::Open(s, error);
    if (!writer || writer->WriteAudio(SongPcm()) != kv::media::MediaStatus::Ok ||
        writer->Finish() != kv::media::MediaStatus::Ok)
        return "encoding failed";
    return "";
}

std::string SongCommand() {
    return "ffmpeg -nostdin -v error -y -f s16le -ar 44100 -ac 2 -i " + SongFile().string() + " -c:a libmp3lame " +
           (Folder() / "ffmpeg.mp3").string();
}

void BM_EncodeFramesOurs(benchmark::State& state) {
    for (auto _ : state)
        if (const std::string error = EncodeFrames(Encoder(state)); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    state.SetItemsProcessed(state.iterations() * kFileFrames * kRounds);
    state.SetLabel(Encoder(state));
}

void BM_EncodeFramesFfmpeg(benchmark::State& state) {
    const std::string command = FramesCommand(Encoder(state));
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.SetItemsProcessed(state.iterations() * kFileFrames * kRounds);
    state.SetLabel(Encoder(state));
}

void BM_SongToMp3Ours(benchmark::State& state) {
    for (auto _ : state)
        if (const std::string error = EncodeSong(); !error.empty()) {
            state.SkipWithError(error.c_str());
            return;
        }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SongPcm().size() * 2));
}

void BM_SongToMp3Ffmpeg(benchmark::State& state) {
    const std::string command = SongCommand();
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(SongPcm().size() * 2));
}

// ---- peak memory
// A job run alone in a child process: its peak resident size in KiB, or -1
// when it failed. A forked child starts from the bench's own anonymous
// memory at the fork (base_kib, an idle child's peak): our job adds to it,
// while ffmpeg's figure is the larger of it and ffmpeg's own peak. Run this
// benchmark alone (--benchmark_filter=PeakMemory) to keep the base small.
long PeakKib(const std::function<bool()>& job) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) ::_exit(job() ? 0 : 1);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    return usage.ru_maxrss;
}

long PeakKibOfCommand(const std::string& command) {
    return PeakKib([&] {
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        return false;
    });
}

// Arg 0: mjpeg frames, 1: mpeg4 frames, 2: the song to MP3; ours beside
// ffmpeg's as counters.
void BM_PeakMemory(benchmark::State& state) {
    const int64_t kind = state.range(0);
    if (kind < 2)
        RawFrames();
    else
        SongFile();
    long ours = -1, ffmpeg = -1;
    const long base = PeakKib([] { return true; });
    for (auto _ : state) {
        ours = PeakKib([&] { return (kind < 2 ? EncodeFrames(EncoderOf(kind)) : EncodeSong()).empty(); });
        ffmpeg = PeakKibOfCommand(kind < 2 ? FramesCommand(EncoderOf(kind)) : SongCommand());
        if (ours < 0 || ffmpeg < 0) {
            state.SkipWithError("a job failed");
            return;
        }
    }
    state.counters["ours_kib"] = static_cast<double>(ours);
    state.counters["ffmpeg_kib"] = static_cast<double>(ffmpeg);
    state.counters["base_kib"] = static_cast<double>(base);
    state.SetLabel(kind < 2 ? EncoderOf(kind) : "mp3");
}

BENCHMARK(BM_EncodeFramesOurs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeFramesFfmpeg)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SongToMp3Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SongToMp3Ffmpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PeakMemory)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
