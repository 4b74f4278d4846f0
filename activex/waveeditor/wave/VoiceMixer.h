#pragma once
// Plays voices of an edit list into the host's buffers of 16-bit stereo
// frames. One voice writes straight into the buffer; several are summed in
// 32 bits and clipped once, in pieces of at most one mix block, so a long
// request never overruns the mix buffer. After its first use a stream call
// allocates nothing.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "activex/waveeditor/wave/PlayVoice.h"
#include "common/ThreadCheck.h"

namespace kv::waveeditor {

class CVoiceMixer {
public:
    static constexpr std::int64_t kBlockFrames = 4096;

    CVoiceMixer(const CWaveEditList& list, MillisecondClock clock = SteadyMilliseconds);

    // A new voice on the list (gain 1, no loop); its id, never reused.
    int AddVoice();
    CPlayVoice* GetVoice(int id);
    void RemoveVoice(int id);
    void RemoveAll();
    int VoiceCount() const { return static_cast<int>(voices_.size()); }
    void SetCorrectPlayLine(bool on);
    // Every voice's frame counter starts again.
    void RestartAll();

    // Writes the voices' frames into stereo (frames x 2 samples); the frames
    // written (one voice: what it produced, padded past a non-looping end).
    // Without voices the buffer keeps what it holds.
    std::int64_t Mix(std::span<std::int16_t> stereo);
    // Zeroes the buffer, then mixes into it.
    std::int64_t Stream(std::span<std::int16_t> stereo);
    // Moves the voices on by frames without output.
    void StreamToNowhere(std::int64_t frames);

    // Each voice's line drawn at toPixel(its shown position), or nowhere
    // once a non-looping voice reached its end.
    void DrawPlayLines(const std::function<int(std::int64_t)>& toPixel, std::vector<PlayLineChange>& changed);
    void ErasePlayLines(std::vector<PlayLineChange>& changed);

private:
    ThreadRole ui_;
    const CWaveEditList& list_;
    MillisecondClock clock_;
    std::map<int, std::unique_ptr<CPlayVoice>> voices_;
    int nextId_ = 0;
    bool correctPlayLine_ = true;
    std::vector<std::int32_t> sums_;
    std::vector<std::int16_t> scratch_;
};

}  // namespace kv::waveeditor
