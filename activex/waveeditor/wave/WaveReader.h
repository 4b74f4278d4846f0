#pragma once
// Reads a range of an edit list, segment by segment, straight from the
// sources' images into a caller's buffer: 16-bit frames, or added into 32-bit
// stereo sums for mixing; looping over the range when asked. Saving,
// processing edits and playback all read through it.
//
// The list may change between two reads (edits while a voice plays): a
// reader that sees a new generation of its list finds its place again by
// position and clamps its range to the new length, so it never uses a
// segment that is gone.

#include <cstdint>

#include "activex/waveeditor/wave/WaveEditList.h"

namespace kv::waveeditor {

class CWaveReader {
public:
    CWaveReader() = default;
    virtual ~CWaveReader() = default;

    void SetList(const CWaveEditList* list);
    void SetRange(std::int64_t start, std::int64_t end);
    // Nothing on an empty list.
    void Seek(std::int64_t frame);
    void SetLoop(bool on) { loop_ = on; }
    void SetGain(float gain) { gain_ = gain; }

    // Frames into out: stereo when the list is stereo or widen is set, else
    // mono. Past the range end without loop, fill zeroes the rest and counts
    // it; otherwise the read stops there. The frames delivered.
    std::int64_t Read(std::int16_t* out, std::int64_t frames, bool widen, bool fill);
    // Frames added into stereo sums (two per frame); the frames delivered.
    std::int64_t Accumulate(std::int32_t* sums, std::int64_t frames);

    std::int64_t Total() const { return total_; }
    virtual std::int64_t Position() { return position_; }
    std::int64_t RangeStart() const { return rangeStart_; }
    std::int64_t RangeEnd() const { return rangeEnd_; }
    bool Loop() const { return loop_; }
    const CWaveEditList* List() const { return list_; }

protected:
    std::int64_t total_ = 0;
    std::int64_t position_ = 0;
    std::int64_t rangeStart_ = 0;
    std::int64_t rangeEnd_ = 0;

private:
    enum class Out { Mono, Stereo, Sums };
    std::int64_t ReadAny(void* out, std::int64_t frames, Out how, bool fill);
    // Back in step with the list after it changed.
    void Resync();

    const CWaveEditList* list_ = nullptr;
    std::uint64_t generation_ = 0;
    int segment_ = 0;
    bool loop_ = false;
    float gain_ = 1.0f;
};

}  // namespace kv::waveeditor
