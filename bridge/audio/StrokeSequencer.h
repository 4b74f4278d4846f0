#pragma once
// The last node of the chord player's chain: a cursor walks the strokes of a
// track's clips in position order, each stroke starts a sample voice at the
// exact frame where it falls, and every voice plays the clip's sound,
// resampled by the stroke's pitch, for the stroke's length and then fades out.
//
// Thread rule: everything here runs on the feeder thread, with the track's
// lock held when the track has one. Nothing allocates while rendering: voices
// come from a pool made at construction.

#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

#include "bridge/audio/RenderContext.h"
#include "common/WavFile.h"

class CLocalArrangeObj;
class EffectNode;

// What a new voice needs of its stroke and its sound.
struct StrokeView {
    std::int32_t soundRate = 0;  // 0: the output rate
    std::int32_t channels = 1;   // 2 is stereo, anything else mono
    double length = 0.0;         // beats; 0 plays the sound to its end
    double offset = 0.0;         // beats into the sound
    kv::Pcm16Ptr data;
    std::int32_t frames = 0;
    double accent = 1.0;
    double pitch = 1.0;
};

class ClipCursor {
public:
    void Attach(const CLocalArrangeObj* clip) {
        clip_ = clip;
        index_ = 0;
    }
    // The first stroke whose end (position + length) is not before t.
    void Seek(double t);
    void Next() { ++index_; }
    bool AtEnd() const;
    int Index() const { return index_; }
    const CLocalArrangeObj* Clip() const { return clip_; }

private:
    const CLocalArrangeObj* clip_ = nullptr;
    int index_ = 0;
};

class TrackCursor {
public:
    void SetTrack(const CLocalArrangeObj* track, EffectNode* staccatoOwner) {
        track_ = track;
        staccato_ = staccatoOwner;
        clipIndex_ = 0;
        strokes_.Attach(nullptr);
    }
    // Steps to the next stroke and starts the staccato level again.
    // at: the frame of the block at which the stroke just started sounds.
    void Next(const StereoFrame* at = nullptr);
    // Event time of the current stroke in beats (clip position + stroke position).
    double CurrentTime() const;
    StrokeView Current() const;
    void Seek(double t);
    // The first stroke, in order, that comes after `after` and has not ended by t.
    void SeekAfter(double after, double t);
    bool AtEnd() const;

private:
    const CLocalArrangeObj* ClipAt(int index) const;
    void SkipEmptyClips();

    const CLocalArrangeObj* track_ = nullptr;
    EffectNode* staccato_ = nullptr;
    int clipIndex_ = 0;
    ClipCursor strokes_;
};

class Voice {
public:
    static constexpr std::uint32_t kUnity = 0x10000;  // 16.16 step of 1.0
    static constexpr std::uint32_t kNever = 0xFFFFFFFFu;
    static constexpr float kFadeInFactor = 0.995f;
    static constexpr float kFadeOutFactor = 0.997f;
    static constexpr float kInaudible = 0.00001f;

    void Setup(double eventTime, const StrokeView& view, const RenderContext& c);
    // Renders n frames into out; returns the frames produced (0 once finished).
    int Render(StereoFrame* out, int n);
    bool Finished() const { return pos_ >= limit_ || gain_ < kInaudible; }

    std::uint32_t Step() const { return step_; }
    std::uint32_t Remaining() const { return remaining_; }
    float Gain() const { return gain_; }

    // List links, owned by the voice list.
    Voice* prev = nullptr;
    Voice* next = nullptr;

private:
    void Read(StereoFrame* out, int n);

    kv::Pcm16Ptr data_;
    bool stereo_ = false;
    std::int64_t pos_ = 0;    // frame read next
    std::int64_t limit_ = 0;  // reading stops here, one frame before the end
    std::uint32_t step_ = kUnity;
    std::uint32_t fraction_ = 0;
    std::uint32_t remaining_ = kNever;
    float gain_ = 1.0f;
    float fadeIn_ = 0.0f;
};

class VoiceList {
public:
    // Voices sounding at once; a stroke beyond this takes the oldest voice.
    static constexpr int kMaxVoices = 128;
    // Frames mixed at a time; larger blocks are mixed in parts.
    static constexpr int kScratchFrames = 4096;

    VoiceList();
    void Clear();
    Voice& Append();
    void Render(RenderContext& c);
    int Count() const { return count_; }
    const Voice* First() const { return head_; }

private:
    void Unlink(Voice* v);
    void RenderPart(StereoFrame* begin, int n, bool& any, StereoFrame*& end);

    std::vector<Voice> pool_;
    std::vector<Voice*> free_;
    std::vector<StereoFrame> scratch_;
    Voice* head_ = nullptr;
    Voice* tail_ = nullptr;
    int count_ = 0;
};

class SequencerNode : public RenderNode {
public:
    void SetTrack(const CLocalArrangeObj* track, EffectNode* staccatoOwner);
    void Process(RenderContext& context) override;
    // The next block positions the cursor again.
    void Recheck() { recheck_.store(true, std::memory_order_release); }
    const VoiceList& Voices() const { return voices_; }

private:
    void FollowChanges(double blockStart);

    const CLocalArrangeObj* track_ = nullptr;
    TrackCursor cursor_;
    VoiceList voices_;
    std::atomic<bool> recheck_{true};
    // Event time of the last stroke started since the cursor was positioned.
    double lastStarted_ = -std::numeric_limits<double>::infinity();
    std::uint64_t seenChanges_ = 0;
    std::uint64_t seenCuts_ = 0;
};
