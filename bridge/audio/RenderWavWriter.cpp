#include "audio/RenderWavWriter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

namespace System {

namespace {

constexpr std::uint32_t kHeaderBytesAfterRiffSize = 36;
constexpr std::uint32_t kBytesPerFrame = 4;
constexpr long kRiffSizeOffset = 4;
constexpr long kDataSizeOffset = 40;
// The size fields are 32-bit: never declare more data than they can hold.
constexpr std::int64_t kMaxFrames = (0xFFFFFFFFll - kHeaderBytesAfterRiffSize) / kBytesPerFrame;

std::atomic<CancelCheck> g_cancel{nullptr};

const char* const kCannotCreate = "System::WAVWriter - cannot create file";
const char* const kWriteFailed = "System::WAVWriter::Write - output to file has failed";

void PutU16(unsigned char*& p, std::uint16_t v) {
    *p++ = std::uint8_t(v);
    *p++ = std::uint8_t(v >> 8);
}
void PutU32(unsigned char*& p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) *p++ = std::uint8_t(v >> (8 * i));
}
void PutId(unsigned char*& p, const char* id) {
    for (int i = 0; i < 4; ++i) *p++ = std::uint8_t(id[i]);
}

bool Cancelled() {
    CancelCheck check = g_cancel.load(std::memory_order_acquire);
    // Asked twice so that one stale key state does not abort a render.
    return check != nullptr && check() && check();
}

// Writes the two size fields for `written` frames; false when that fails.
bool PatchSizes(std::FILE* f, std::int64_t written) {
    unsigned char buf[4];
    unsigned char* p = buf;
    const std::uint32_t dataBytes = std::uint32_t(written) * kBytesPerFrame;
    PutU32(p, dataBytes + kHeaderBytesAfterRiffSize);
    bool ok = std::fseek(f, kRiffSizeOffset, SEEK_SET) == 0 && std::fwrite(buf, 1, 4, f) == 4;
    p = buf;
    PutU32(p, dataBytes);
    ok = ok && std::fseek(f, kDataSizeOffset, SEEK_SET) == 0 && std::fwrite(buf, 1, 4, f) == 4;
    return ok;
}

}  // namespace

void SetCancelCheck(CancelCheck check) { g_cancel.store(check, std::memory_order_release); }

void WAVWriter(RenderNode* root, double rate, std::int64_t frames, const char* path, double tempo, double divisor) {
    if (path == nullptr) throw kCannotCreate;
    // Written beside the target and renamed over it once complete, so that a
    // crash never leaves a half-written file under the user's name.
    const std::string target(path);
    const std::string temp = target + ".part";
    std::FILE* f = std::fopen(temp.c_str(), "w+b");
    if (f == nullptr) throw kCannotCreate;

    const std::uint32_t intRate = rate > 0.0 && rate < 4.0e9 ? std::uint32_t(rate) : 0;
    std::array<unsigned char, 44> header{};
    unsigned char* p = header.data();
    PutId(p, "RIFF");
    PutU32(p, 0);
    PutId(p, "WAVE");
    PutId(p, "fmt ");
    PutU32(p, 16);
    PutU16(p, 1);  // PCM
    PutU16(p, 2);  // channels
    PutU32(p, intRate);
    PutU32(p, intRate * kBytesPerFrame);
    PutU16(p, kBytesPerFrame);
    PutU16(p, 16);
    PutId(p, "data");
    PutU32(p, 0);
    if (std::fwrite(header.data(), 1, header.size(), f) != header.size()) {
        std::fclose(f);
        std::remove(temp.c_str());
        throw kWriteFailed;
    }

    std::int64_t written = 0;
    bool diskFailed = false;
    std::exception_ptr failure;
    try {
        RenderContext c;
        c.SetTempo(tempo);
        c.sampleRate = rate / (divisor > 0.0 ? divisor : 1.0);
        c.reset = true;
        std::array<StereoFrame, kWavBlockFrames> block;
        std::array<std::int16_t, 2 * kWavBlockFrames> pcm;
        std::int64_t remaining = std::clamp<std::int64_t>(frames, 0, kMaxFrames);
        while (remaining > 0) {
            const std::int64_t m = std::min<std::int64_t>(remaining, kWavBlockFrames);
            c.begin = block.data();
            c.end = block.data() + m;
            if (root != nullptr) root->Process(c);
            StereoFrame* end = std::clamp(c.end, block.data(), block.data() + m);
            std::fill(end, block.data() + m, StereoFrame{0.0f, 0.0f});
            ConvertToPcm16(block.data(), m, pcm.data());
            const std::size_t got = std::fwrite(pcm.data(), kBytesPerFrame, std::size_t(m), f);
            written += std::int64_t(got);
            if (got < std::size_t(m)) {
                diskFailed = true;
                throw kWriteFailed;
            }
            remaining -= m;
            c.reset = false;
            if (Cancelled()) break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // After a refused write the frames counted may not all be on disk, so the
    // sizes cannot be trusted.
    const bool patched = !diskFailed && PatchSizes(f, written);
    const bool closed = std::fclose(f) == 0;
    // A shorter file (a cancel, a failing chain) is still a valid one and
    // replaces the target; a file the disk did not take whole never does.
    const bool renamed = patched && closed && std::rename(temp.c_str(), target.c_str()) == 0;
    if (!renamed) std::remove(temp.c_str());
    if (failure) std::rethrow_exception(failure);
    if (!patched || !closed) throw kWriteFailed;
    if (!renamed) throw kCannotCreate;
}

}  // namespace System
