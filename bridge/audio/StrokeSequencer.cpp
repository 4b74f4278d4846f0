/*
 * Plays a track's strokes as resampled sample voices, each started on its own frame.
 * SequencerNode::Process asks the track cursor for the next stroke, renders the sounding voices up
 * to that frame, adds a voice set up from the stroke, and repeats until no stroke is left in the
 * block. The cursor works on two levels, a clip in the track and a stroke in the clip. The change
 * and cut counts of the track's lock tell the sequencer when its cursor or its voices are out of
 * date.
 */
#include "bridge/audio/StrokeSequencer.h"

#include <algorithm>
#include <cmath>

#include "bridge/audio/LocalArrangeObj.h"
#include "bridge/audio/RenderEffects.h"
#include "bridge/audio/WaveFile.h"
#include "common/ThreadCheck.h"

namespace {

constexpr int kPitchParam = 0;
constexpr int kAccentParam = 1;
// Maps 16-bit samples to floats from -1.0 to just under 1.0.
constexpr float kSampleScale = 1.0f / 32768.0f;
// Largest 16.16 step that cannot overflow the fraction: 32767 source frames
// per output frame.
constexpr std::uint32_t kMaxStep = 0x7FFF0000u;

double ParamOr(IArrangeObj* obj, int index, double fallback) {
    if (obj == nullptr || obj->GetParamType(index) != PT_DOUBLE) return fallback;
    // Filled with the fallback first, so a read that leaves it untouched still gives a usable
    // value.
    UNIPARAM v = UniDouble(fallback);
    obj->GetParamByIndex(index, v);
    return v.dVal;
}

double EntryEnd(const ChildEntry& e) { return e.position + e.length; }

// First entry of the object whose end is not before t: a bisection over the
// entries in position order.
int FirstEndingAtOrAfter(const CLocalArrangeObj& obj, double t) {
    // With ends 1, 2, 3 and t = 2 the result is index 1, as an end equal to t counts; with t = 3.5
    // it is 3, the entry count, which the cursors read as their end. The ends must ascend like the
    // positions.
    int lo = 0, hi = obj.EntryCount();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (EntryEnd(obj.EntryAt(mid)) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

}  // namespace

// ---- cursors

void ClipCursor::Seek(double t) { index_ = clip_ != nullptr ? FirstEndingAtOrAfter(*clip_, t) : 0; }

bool ClipCursor::AtEnd() const { return clip_ == nullptr || index_ >= clip_->EntryCount(); }

const CLocalArrangeObj* TrackCursor::ClipAt(int index) const {
    if (track_ == nullptr || index >= track_->EntryCount()) return nullptr;
    return CLocalArrangeObj::FromInterface(track_->EntryAt(index).object);
}

bool TrackCursor::AtEnd() const { return track_ == nullptr || clipIndex_ >= track_->EntryCount() || strokes_.AtEnd(); }

void TrackCursor::SkipEmptyClips() {
    // A clip without strokes left hands over to the next clip, from its start.
    while (strokes_.AtEnd() && track_ != nullptr && clipIndex_ < track_->EntryCount()) {
        // Past the last clip ClipAt gives null, so the cursor is left detached and AtEnd holds.
        ++clipIndex_;
        strokes_.Attach(ClipAt(clipIndex_));
        strokes_.Seek(0.0);
    }
}

void TrackCursor::Seek(double t) {
    clipIndex_ = track_ != nullptr ? FirstEndingAtOrAfter(*track_, t) : 0;
    strokes_.Attach(ClipAt(clipIndex_));
    // Strokes are placed relative to their clip: with a clip at 4, a seek to 5.5 looks for 1.5
    // inside it. The null test also keeps an index past the last clip away from EntryAt.
    if (strokes_.Clip() != nullptr) strokes_.Seek(t - track_->EntryAt(clipIndex_).position);
    SkipEmptyClips();
}

// Scans from the first clip because indices kept from before a change may point at other entries.
// The strict comparison with `after` keeps the stroke already started from starting again.
void TrackCursor::SeekAfter(double after, double t) {
    const int clips = track_ != nullptr ? track_->EntryCount() : 0;
    for (clipIndex_ = 0; clipIndex_ < clips; ++clipIndex_) {
        const CLocalArrangeObj* clip = ClipAt(clipIndex_);
        strokes_.Attach(clip);
        if (clip == nullptr) continue;
        const double clipPos = track_->EntryAt(clipIndex_).position;
        for (int i = 0; i < clip->EntryCount(); ++i) {
            const ChildEntry& s = clip->EntryAt(i);
            if (clipPos + s.position > after && clipPos + EntryEnd(s) >= t) {
                // Nothing ends before minus infinity, so this stands on stroke 0 and i steps lead
                // to stroke i, without touching the staccato as TrackCursor::Next would.
                strokes_.Seek(-std::numeric_limits<double>::infinity());
                for (int j = 0; j < i; ++j) strokes_.Next();
                return;
            }
        }
    }
    // Nothing found: a detached cursor reports its end.
    strokes_.Attach(nullptr);
}

void TrackCursor::Next(const StereoFrame* at) {
    strokes_.Next();
    SkipEmptyClips();
    if (staccato_ == nullptr) return;
    if (at != nullptr)
        staccato_->RestartStaccatoAt(at);
    else
        staccato_->RestartStaccato();
}

// Valid only while AtEnd is false, like Current: both index the lists unchecked.
double TrackCursor::CurrentTime() const {
    return track_->EntryAt(clipIndex_).position + strokes_.Clip()->EntryAt(strokes_.Index()).position;
}

StrokeView TrackCursor::Current() const {
    StrokeView v;
    const CLocalArrangeObj* clip = strokes_.Clip();
    const ChildEntry& stroke = clip->EntryAt(strokes_.Index());
    v.length = stroke.length;
    v.offset = stroke.offset;
    v.pitch = ParamOr(stroke.object, kPitchParam, 1.0);
    v.accent = ParamOr(stroke.object, kAccentParam, 1.0);
    // Without a sound the view keeps its null data, and Setup leaves the voice finished.
    if (const WaveFile* sound = clip->PlayedSound()) {
        v.data = sound->Data();
        v.frames = sound->Frames();
        v.soundRate = sound->SampleRate();
        v.channels = sound->Channels();
    }
    return v;
}

// ---- voice

void Voice::Setup(double eventTime, const StrokeView& view, const RenderContext& c) {
    // Each early return here leaves pos_ and limit_ at 0 in a fresh voice, which Finished reports
    // as done.
    if (!(c.tempo > 0.0) || !(c.sampleRate > 0.0)) return;
    const double srcRate = view.soundRate != 0 ? double(view.soundRate) : c.sampleRate;
    stereo_ = view.channels == 2;
    const double late = c.beats - eventTime;

    // A stroke of 2 beats entered 0.5 beats late at 2 beats per second and 44100 Hz has 1.5 / 2 *
    // 44100 = 33075 frames left. The cap below stays under kNever, so a very long stroke is not
    // mistaken for an endless one.
    const double frames = (view.length - late) / c.tempo * c.sampleRate;
    std::uint32_t remaining = 0;
    if (std::isfinite(frames) && frames > 0.0)
        remaining = std::uint32_t(std::min(frames + kFrameTolerance, double(kNever - 1)));
    // On time, 0 frames means a stroke without a length, which becomes kNever below and plays the
    // sound to its end.
    if (remaining == 0 && late != 0.0) return;  // already over: nothing to play

    const double start = srcRate * (late + view.offset) / c.tempo;
    // A negative or non-finite start falls back to frame 0; the cap keeps the cast within 64 bits.
    const std::int64_t startFrame = std::isfinite(start) && start > 0.0 ? std::int64_t(std::min(start, 9.0e18)) : 0;

    const double ratio = view.pitch * srcRate / c.sampleRate;
    // A pitch of 0, negative or NaN would hold the voice on one frame forever.
    if (!(ratio > 0.0) || !std::isfinite(ratio)) return;
    // A 22050 Hz sound at pitch 1 on a 44100 Hz output gives ratio 0.5 and step 0x8000. The lower
    // bound of 1 keeps a tiny ratio from becoming a step of 0.
    step_ = std::uint32_t(std::clamp(ratio * double(kUnity), 1.0, double(kMaxStep)));

    if (view.data == nullptr || view.frames < 1) return;
    data_ = view.data;
    pos_ = startFrame;
    // Interpolation reads the frame after the current one, so a 100-frame sound stops at 99, with
    // frame 98 the last one read as current.
    limit_ = pos_ == view.frames ? view.frames : view.frames - 1;
    fraction_ = 0;
    remaining_ = remaining != 0 ? remaining : kNever;
    gain_ = float(view.accent);
    // Entering a sound past its first frame would click, so the voice rises from silence.
    fadeIn_ = startFrame != 0 ? 1.0f : 0.0f;
}

void Voice::Read(StereoFrame* out, int n) {
    const int channels = stereo_ ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        // Past the limit the rest is filled with zeros, so all n frames are written.
        if (pos_ >= limit_) {
            out[i] = {0.0f, 0.0f};
            continue;
        }
        const kv::Pcm16Ptr cur = data_ + pos_ * channels;
        std::int32_t l, r;
        if (step_ == kUnity) {
            l = cur[0];
            r = stereo_ ? cur[1] : l;
            ++pos_;
        } else {
            const kv::Pcm16Ptr nxt = cur + channels;
            const std::int32_t w = std::int32_t(fraction_);
            // The two weights add up to 0xFFFF. Halfway between 100 and 200, w is 32768 and inv
            // 32767, giving 100 + 49 = 149. Even -32768 * 65535 fits in 32 bits.
            const std::int32_t inv = std::int32_t(fraction_ ^ 0xFFFFu);
            l = ((nxt[0] * w) >> 16) + ((cur[0] * inv) >> 16);
            r = stereo_ ? ((nxt[1] * w) >> 16) + ((cur[1] * inv) >> 16) : l;
            fraction_ += step_;
            // The whole part moves the position and the low 16 bits carry over: fraction 0x8000
            // plus step 0x18000 is 0x20000, two frames on and fraction 0.
            pos_ += fraction_ >> 16;
            fraction_ &= 0xFFFFu;
        }
        out[i] = {float(l) * kSampleScale, float(r) * kSampleScale};
    }
}

int Voice::Render(StereoFrame* out, int n) {
    if (Finished() || n <= 0) return 0;
    Read(out, n);
    // fadeIn_ falls from 1 to kInaudible in about 2300 frames; a voice started at frame 0 has it
    // at 0 and skips the loop.
    for (int i = 0; i < n && fadeIn_ >= kInaudible; ++i) {
        fadeIn_ *= kFadeInFactor;
        const float g = 1.0f - fadeIn_;
        out[i].left *= g;
        out[i].right *= g;
    }
    // The stroke ends inside this call: full gain up to `hold`, then the fade. remaining_ stays 0
    // afterwards, so later calls come here with hold 0 and go on fading.
    if (remaining_ != kNever && remaining_ < std::uint32_t(n)) {
        const int hold = int(remaining_);
        if (gain_ != 1.0f)
            for (int i = 0; i < hold; ++i) out[i] = {out[i].left * gain_, out[i].right * gain_};
        remaining_ = 0;
        for (int i = hold; i < n; ++i) {
            // Ends on the frame it falls silent, wherever the block ends.
            if (gain_ < kInaudible) return i;
            // From gain 1 the fade lasts about 3800 frames. Frames after an early return still
            // hold unscaled samples, so callers may use only the count returned.
            out[i] = {out[i].left * gain_, out[i].right * gain_};
            gain_ *= kFadeOutFactor;
        }
    } else {
        if (gain_ != 1.0f)
            for (int i = 0; i < n; ++i) out[i] = {out[i].left * gain_, out[i].right * gain_};
        if (remaining_ != kNever) remaining_ -= std::uint32_t(n);
    }
    return n;
}

// ---- voice list

VoiceList::VoiceList() : pool_(kMaxVoices), scratch_(kScratchFrames) {
    // The free list can hold the whole pool, so returning a voice on the feeder thread does not
    // allocate. The pool is not resized, which keeps these pointers valid.
    free_.reserve(kMaxVoices);
    for (auto& v : pool_) free_.push_back(&v);
}

// The voice must be in the list; a missing neighbour means that head_ or tail_ moves instead.
void VoiceList::Unlink(Voice* v) {
    (v->prev != nullptr ? v->prev->next : head_) = v->next;
    (v->next != nullptr ? v->next->prev : tail_) = v->prev;
    v->prev = v->next = nullptr;
    --count_;
    free_.push_back(v);
}

void VoiceList::Clear() {
    while (head_ != nullptr) Unlink(head_);
}

Voice& VoiceList::Append() {
    // New voices join at the tail, so the head is the oldest; unlinking it puts it on the free
    // list for the next line.
    if (free_.empty()) Unlink(head_);  // the oldest voice makes room
    Voice* v = free_.back();
    free_.pop_back();
    *v = Voice{};
    v->prev = tail_;
    (tail_ != nullptr ? tail_->next : head_) = v;
    tail_ = v;
    ++count_;
    return *v;
}

void VoiceList::Render(RenderContext& c) {
    // Comes before the test for an empty block, so a reset takes effect even on a piece of 0
    // frames.
    if (c.reset) Clear();
    const std::int64_t n = c.Frames();
    if (count_ == 0 || n <= 0) {
        c.end = c.begin;
        return;
    }
    // A lone voice writes straight into the block. Once finished it stays linked and yields 0
    // frames, until the mix below drops it when another voice has joined.
    if (count_ == 1) {
        c.end = c.begin + head_->Render(c.begin, int(n));
        return;
    }
    FillRenderSilence(c.begin, c.end);
    for (std::int64_t done = 0; done < n;) {
        const int m = int(std::min<std::int64_t>(n - done, kScratchFrames));
        StereoFrame* part = c.begin + done;
        for (Voice* v = head_; v != nullptr;) {
            // Taken before rendering, because Unlink clears the links of v.
            Voice* next = v->next;
            const int produced = v->Render(scratch_.data(), m);
            for (int i = 0; i < produced; ++i) {
                part[i].left += scratch_[std::size_t(i)].left;
                part[i].right += scratch_[std::size_t(i)].right;
            }
            if (produced < m) Unlink(v);
            v = next;
        }
        done += m;
    }
}

// ---- sequencer

void SequencerNode::SetTrack(const CLocalArrangeObj* track, EffectNode* staccatoOwner) {
    track_ = track;
    cursor_.SetTrack(track, staccatoOwner);
    // SetTrack leaves the cursor detached; without this request the next block would find no
    // strokes.
    recheck_.store(true, std::memory_order_release);
}

void SequencerNode::FollowChanges(double blockStart) {
    const EventLock* lock = track_ != nullptr ? track_->Lock() : nullptr;
    if (lock == nullptr || lock->Changes() == seenChanges_) return;
    // What changed may have freed the sound the voices read.
    if (lock->Cuts() != seenCuts_) voices_.Clear();
    // With strokes at 0, 1 and 2, the last started at 1 and the block at 1.3, play goes on at 2. A
    // stroke of length 1 inserted at 1.2 is taken first and starts 0.1 beats late.
    cursor_.SeekAfter(lastStarted_, blockStart);
    seenChanges_ = lock->Changes();
    seenCuts_ = lock->Cuts();
}

void SequencerNode::Process(RenderContext& c) {
    // The walk below reads the track's lists and the counts of changes; the
    // owner changes them under the same lock.
    KV_ASSERT_RULE(track_ == nullptr || track_->Lock() == nullptr || track_->Lock()->HeldByThisThread(),
                   "the sequencer rendered without the track's render lock");
    RenderContext part = c;
    // The request is taken on every block: left pending behind a reset it
    // would seek again on the next block and start the sounding stroke twice.
    const bool recheck = recheck_.exchange(false, std::memory_order_acq_rel);
    if (part.reset || recheck) {
        cursor_.Seek(part.beats);
        lastStarted_ = -std::numeric_limits<double>::infinity();
        if (const EventLock* lock = track_ != nullptr ? track_->Lock() : nullptr) {
            // Taking over the counts here keeps FollowChanges from handling the same change again
            // on the next block.
            seenChanges_ = lock->Changes();
            if (lock->Cuts() != seenCuts_) voices_.Clear();
            seenCuts_ = lock->Cuts();
        }
    } else {
        FollowChanges(part.beats);
    }
    for (;;) {
        const std::int64_t n = part.Frames();
        if (!cursor_.AtEnd()) {
            const double event = cursor_.CurrentTime();
            // A stroke already under way when the cursor was positioned gets k = 0 and starts at
            // once. Strokes of a chord share one time, and each takes its own pass here.
            const double t = std::max(event, part.beats);
            const std::int64_t k = FramesUntil(t - part.beats, part);
            if (k < n) {
                RenderContext head = part;
                head.end = head.begin + k;
                // The head still carries a reset, so old voices are cleared before the new one is
                // added; `rest` drops the flag, or the new voice would be cut as well.
                voices_.Render(head);
                FillRenderSilence(head.end, part.begin + k);

                RenderContext rest = part;
                rest.begin = part.begin + k;
                // Set to the event time itself, not to a time counted in frames, so a stroke on
                // time reaches Setup with a lateness of exactly 0, which its test for strokes
                // without length needs.
                rest.SetBeats(t);
                rest.reset = false;
                // A stroke that began before this frame starts inside its sound.
                voices_.Append().Setup(event, cursor_.Current(), rest);
                lastStarted_ = event;
                // Comes after Current has been read, as it moves the cursor on; the staccato
                // restarts at the frame where the new voice begins.
                cursor_.Next(rest.begin);
                part = rest;
                continue;
            }
        }
        voices_.Render(part);
        // Passes on an end that the voices pulled in, so the caller knows where the sound stops.
        c.end = part.end;
        return;
    }
}
