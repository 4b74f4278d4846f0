#include "bridge/audio/RenderWavWriter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>

#include "common/WavFile.h"

namespace System {

namespace {

constexpr std::uint32_t kBytesPerFrame = 4;
// The size fields are 32-bit: never declare more data than they can hold.
constexpr std::int64_t kMaxFrames = kv::WavWriter::kMaxDeclaredData / kBytesPerFrame;

std::atomic<CancelCheck> g_cancel{nullptr};

const char* const kCannotCreate = "System::WAVWriter - cannot create file";
const char* const kWriteFailed = "System::WAVWriter::Write - output to file has failed";

bool Cancelled() {
    CancelCheck check = g_cancel.load(std::memory_order_acquire);
    // Asked twice so that one stale key state does not abort a render.
    return check != nullptr && check() && check();
}

}  // namespace

void SetCancelCheck(CancelCheck check) { g_cancel.store(check, std::memory_order_release); }

void WAVWriter(RenderNode* root, double rate, std::int64_t frames, const char* path, double tempo, double divisor) {
    if (path == nullptr) throw kCannotCreate;
    // Written beside the target and renamed over it once complete and synced,
    // so that a crash or a power loss never leaves a half-written file under
    // the user's name.
    const std::uint32_t intRate = rate > 0.0 && rate < 4.0e9 ? std::uint32_t(rate) : 0;
    kv::WavWriter file(path, 2, intRate);
    if (!file.Open()) throw file.CreateFailed() ? kCannotCreate : kWriteFailed;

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
            if (!file.Write({pcm.data(), std::size_t(2 * m)})) throw kWriteFailed;
            remaining -= m;
            c.reset = false;
            if (Cancelled()) break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A shorter file (a cancel, a failing chain) is still a valid one and
    // replaces the target; a file the disk did not take whole never does.
    const bool closed = file.Close();
    if (failure) std::rethrow_exception(failure);
    if (!closed) throw file.RenameFailed() ? kCannotCreate : kWriteFailed;
}

}  // namespace System
