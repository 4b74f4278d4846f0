// The mix step: the output ring is cleared ahead, one track is mixed into it
// per step, centred tracks are copied from the left channel to the right,
// and the position up to which the ring is final goes to voice 1 or the
// export file.
#include <algorithm>
#include <cstring>
#include <limits>

#include "legacy/engine/Engine.h"

namespace kv::legacy {

namespace {

// Positions and sizes are bytes of 16-bit stereo at 44100 Hz, 176400 a second: clearing leads by
// up to five seconds, and the prebuffer is four.
constexpr std::int32_t kClearAhead = 882000;
constexpr std::int32_t kClearPiece = 250000;
constexpr std::int32_t kClearMargin = 8192;
constexpr std::int32_t kMixLead = 16384;
constexpr std::int32_t kMixTail = 120;
constexpr std::int32_t kLargestChunk = 163840;
constexpr std::int32_t kStreamMargin = 12;
constexpr std::int32_t kDuplicateMin = 8256;
constexpr std::int32_t kDuplicateBack = 64;
constexpr std::int32_t kDuplicatePiece = 150000;
constexpr std::int32_t kPrebuffer = 705600;
constexpr std::int32_t kRingEndGuard = 36;
constexpr std::int32_t kWrapBytes = 64;

std::int16_t AddSaturated(std::int16_t out, std::int32_t add) {
    return static_cast<std::int16_t>(std::clamp(out + add, -32768, 32767));
}

// Clamping before the shift makes a product too large for 32 bits saturate instead of wrapping
// round to the other sign.
std::int32_t UpperHalf(std::int64_t v) {
    v = std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(v) >> 16;
}

}  // namespace

// The stages run in this order because each opens room for the next: clearing moves cleared_,
// mixing moves the track positions, the centre copy moves stereoReady_, and FinalLimit takes the
// least of them. A call mixes at most one piece of one track, so it has to be repeated to keep
// ahead of the clock.
std::uint16_t Engine::MixStep() {
    if (!Initialised()) return status_;
    // The mix reads what the stream step writes into the track buffers, and
    // the host may run it on its own thread: the stream lock comes first,
    // in the order a part start takes both.
    std::lock_guard stream(streamLock_);
    std::lock_guard mix(mixLock_);
    if (!playing_) {
        clock_ = 0;
        clockMs_ = 0;
        return 1;
    }
    // While exporting nothing plays: the clock is what the file has taken, so
    // the ring is cleared and mixed on behind it whether a groove runs or not.
    if (Exporting())
        clock_ = exportWritten_;
    else if (!started_)
        clock_ = 0;
    else if (!simulation_)
        clock_ = MainVoicePosition();
    // 882 bytes last 5 ms, so 176400 gives 1000. Dividing first keeps the product small and lets
    // the time move in steps of 5 ms.
    clockMs_ = clock_ / 882 * 5;
    ClearAhead();
    MixOneTrack();
    DuplicateCentre();
    UpdatePlayLimit();
    playLimit_ = FinalLimit();
    if (Exporting()) {
        OverlayGroove();
        WriteExport();
    }
    if (!started_ && PrebufferComplete()) {
        started_ = true;
        if (!Exporting()) playStatus_ = 1;
        if (params_[50] == 1 && !Exporting()) StartMainVoice();
    }
    // StartMainVoice moves duplexArmed_ from 1 to 2 once voice 1 plays, so recording starts after
    // the playback; 3 keeps later steps from starting it again.
    if (duplexArmed_ == 2) {
        RecInit();
        RecStart();
        duplexArmed_ = 3;
    }
    return status_;
}

// Playback may begin once the ring is cleared and copied up to the target and each busy track is
// mixed past it. An idle track holds the start back only if the part at the head of its queue
// begins at or before the target.
bool Engine::PrebufferComplete() const {
    // A render limit short of the prebuffer makes the limit the target: a
    // short arrangement plays too.
    std::int32_t target = kPrebuffer;
    // A render limit of 100000 gives a target of 100000 - 8256 - 64 = 91680; a very short one is
    // raised to 0 below.
    if (renderLimit_ > 0) target = std::min(target, renderLimit_.load() - kDuplicateMin - kDuplicateBack);
    target = std::max(target, 0);
    if (cleared_ < target || stereoReady_ < target) return false;
    for (int i = 0; i < trackCount_; ++i) {
        const Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.state == Idle) {
            if (!t.QueueEmpty() && t.queue[static_cast<std::size_t>(t.queueRead)].start <= target) return false;
        } else if (t.position <= target) {
            return false;
        }
    }
    return true;
}

void Engine::ClearAhead() {
    std::int32_t target = started_ ? clock_ + kClearAhead : ringBytes_ - 2;
    target = std::min(target, stereoReady_ + kClearAhead);
    // Clearing waits until it gains at least 8192 bytes: with cleared_ at 100000, the target must
    // reach 108192. Once started, a call clears at most kClearPiece, which bounds the time a step
    // takes.
    if (target - kClearMargin < cleared_) return;
    if (started_) target = std::min(target, cleared_ + kClearPiece);
    std::int32_t from = cleared_;
    while (from < target) {
        const std::int32_t at = from % ringBytes_;
        const std::int32_t n = std::min(target - from, ringBytes_ - at);
        const std::size_t first = static_cast<std::size_t>(at / 2);
        // Each piece is zeroed 64 bytes past its end, as far as the storage reaches. cleared_ does
        // not count these bytes, so the next piece zeroes them again and nothing mixed there would
        // last.
        const std::size_t last = std::min(ring_.size(), static_cast<std::size_t>((at + n + kWrapBytes) / 2));
        std::fill(ring_.begin() + static_cast<std::ptrdiff_t>(first), ring_.begin() + static_cast<std::ptrdiff_t>(last),
                  std::int16_t{0});
        from += n;
    }
    cleared_ = target;
}

// Chooses the track that is furthest behind, since the lowest position is what holds FinalLimit
// back. On a tie the lower track number wins.
void Engine::MixOneTrack() {
    Track* best = nullptr;
    std::int32_t bestLimit = 0;
    for (int i = 0; i < trackCount_; ++i) {
        Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.state == Idle) continue;
        // A centred track writes only the left channel and needs no more than a cleared ring.
        // Others must stay behind stereoReady_: ahead of it, DuplicateCentre would copy their left
        // samples to the right and overwrite their right ones.
        const std::int32_t limit = t.panCode != 0 ? stereoReady_ : cleared_;
        // A streaming track holds back its last 12 bytes as input, so more than 16 unread leaves
        // at least 5 to use.
        const bool enough = t.state < 0 ? t.Unread() > 16 : t.Unread() > 0;
        // Once the limit has reached the render limit nothing comes after it:
        // the last piece is mixed whole instead of waiting for a lead that
        // will never open.
        const std::int32_t lead = AtRenderEnd(limit) ? 1 : kMixLead;
        if (t.position > limit - lead || t.position >= t.endPosition || !enough) continue;
        if (best == nullptr || t.position < best->position) {
            best = &t;
            bestLimit = limit;
        }
    }
    if (best == nullptr) return;
    Track& t = *best;
    // A packed code can emit eleven samples, 44 bytes of ring, and so run past the end of its
    // chunk. The tail keeps that overrun short of the limit, where the next clear or centre copy
    // would destroy it.
    const std::int32_t tail = AtRenderEnd(bestLimit) ? 0 : kMixTail;
    t.chunk = std::min({bestLimit - t.position - tail, kLargestChunk, t.endPosition - t.position});
    t.inputEnd = t.fill - (t.state < 0 ? kStreamMargin : 0);
    MixPass(t);
    t.position += t.produced;
    // A remainder of up to three bytes is dropped. An odd last byte of 16-bit input, for one, can
    // never be used, and the track would stay active and hold the final limit back for good.
    if (t.state > 0 && t.Unread() <= 3) {
        t.state = Idle;
        t.fill = 0;
    }
}

bool Engine::AtRenderEnd(std::int32_t limit) const {
    const std::int32_t end = renderLimit_;
    return end > 0 && limit >= end;
}

// Makes one pass from the current position towards t.seek. It does not look at cleared_ or
// stereoReady_ as MixOneTrack does; produced is 0 when the seek point is reached or no usable
// input is left.
void Engine::RenderSeek(Track& t) {
    t.chunk = t.seek - t.position;
    t.inputEnd = t.state < 0 ? t.fill - kStreamMargin : t.fill;
    if (t.chunk <= 0 || t.readOffset >= t.inputEnd) {
        t.produced = 0;
        return;
    }
    MixPass(t);
    t.position += t.produced;
}

void Engine::MixPass(Track& t) {
    // The track level is 16.16 and the part level counts in 256ths: 0x10000 with a part level of
    // 128 gives 0x8000, half volume.
    const std::int32_t base = static_cast<std::int32_t>(static_cast<std::int64_t>(t.level) * t.partLevel / 256);
    const int code = t.panCode;
    if (code >= 0 && code <= 2) {
        if (t.flags == kFlagPacked)
            MixPacked(t, t.patternsA, code, base);
        else
            MixPcm(t, code, base);
        return;
    }
    const PassLevels levels = PanPassLevels(code);
    const std::int32_t readOffset = t.readOffset;
    const std::int16_t decoder = t.decoderValue;
    const bool first = t.firstSample;
    // The left pass reads the same input; the record keeps the right pass's
    // results.
    const std::int32_t left = static_cast<std::int32_t>(static_cast<std::int64_t>(base) * levels.left / 256);
    const std::int32_t right = static_cast<std::int32_t>(static_cast<std::int64_t>(base) * levels.right / 256);
    // Each pass has its own pattern table because the input redefines patterns as it goes. With
    // one table, the right pass would play early codes with the definitions the left pass met
    // later.
    if (t.flags == kFlagPacked)
        MixPacked(t, t.patternsB, 1, left);
    else
        MixPcm(t, 1, left);
    // All three go back together: without firstSample the right channel would miss its opening
    // sample and run one frame ahead of the left.
    t.readOffset = readOffset;
    t.decoderValue = decoder;
    t.firstSample = first;
    if (t.flags == kFlagPacked)
        MixPacked(t, t.patternsA, 2, right);
    else
        MixPcm(t, 2, right);
}

void Engine::MixPcm(Track& t, int channelCode, std::int32_t passLevel) {
    std::int32_t out = (t.position % ringBytes_) & ~3;
    if (channelCode == 2) out += 2;
    const std::int32_t outStart = out;
    // The pass stops at the ring's end. Position advances only by what was produced, so a later
    // step goes on from the ring's start.
    const std::int32_t outEnd = std::min(out + t.chunk, ringBytes_);
    const bool eightBit = (t.flags & kFlag8Bit) != 0;
    const std::int32_t sampleBytes = eightBit ? 1 : 2;
    // A stereo source is stepped over by whole frames, so only its first channel is heard.
    const std::int32_t stride = sampleBytes * ((t.flags & kFlagStereo) != 0 ? 2 : 1);
    // Lower rates are brought to 44100 Hz by repeating samples: one at 11025 Hz fills four output
    // frames.
    const int repeat = (t.flags & kFlag11k) != 0 ? 4 : (t.flags & kFlag22k) != 0 ? 2 : 1;
    std::int32_t in = t.readOffset;
    const std::int32_t inEnd = std::min(t.inputEnd, static_cast<std::int32_t>(t.buffer.size()));
    if (out >= outEnd || in >= inEnd) {
        t.produced = 0;
        return;
    }
    const std::uint8_t* buf = t.buffer.data();
    while (out < outEnd && in + sampleBytes <= inEnd) {
        const std::int32_t s = eightBit
                                   ? (static_cast<std::int32_t>(buf[in]) - 128) * 256
                                   : static_cast<std::int16_t>(static_cast<std::uint16_t>(buf[in] | buf[in + 1] << 8));
        // The sample is halved before the level is applied: 20000 at full level 0x10000 adds
        // 10000.
        const std::int32_t add = UpperHalf(static_cast<std::int64_t>(s >> 1) * passLevel);
        for (int r = 0; r < repeat && out < outEnd; ++r) {
            std::int16_t& o = ring_[static_cast<std::size_t>(out / 2)];
            o = AddSaturated(o, add);
            out += 4;
        }
        in += stride;
    }
    t.readOffset = std::min(in, inEnd);
    t.produced = out - outStart;
}

void Engine::MixPacked(Track& t, PatternTable& patterns, int channelCode, std::int32_t passLevel) {
    std::int32_t out = t.position % ringBytes_;
    if (channelCode == 2) out += 2;
    const std::int32_t outStart = out;
    std::int32_t outEnd = out + t.chunk;
    // A code may write a few samples past the output end: near the ring end
    // they go into the slack behind it and are folded back to the ring start.
    const bool nearEnd = outEnd > ringBytes_ - kRingEndGuard;
    std::array<std::int16_t, kWrapBytes / 2> saved{};
    if (nearEnd) {
        // The ring's first 64 bytes are copied behind its end before mixing, so that samples
        // running over are added to what is already mixed there. Copying them back afterwards then
        // loses nothing.
        std::copy_n(ring_.begin(), saved.size(), ring_.begin() + ringBytes_ / 2);
        outEnd = std::min(outEnd, ringBytes_);
    }
    const std::int32_t hardEnd = static_cast<std::int32_t>(ring_.size()) * 2 - 2;
    std::int32_t in = t.readOffset;
    const std::int32_t inEnd = std::min(t.inputEnd, static_cast<std::int32_t>(t.buffer.size()));
    std::int16_t q = t.decoderValue;
    const std::uint8_t* buf = t.buffer.data();
    auto emit = [&] {
        if (out > hardEnd) return;
        std::int16_t& o = ring_[static_cast<std::size_t>(out / 2)];
        const std::int64_t v = static_cast<std::int64_t>(q) * passLevel;
        o = AddSaturated(o, std::clamp<std::int32_t>(UpperHalf(v), -32768, 32767));
        out += 4;
    };
    // The sum wraps at 16 bits instead of saturating, and each later sample builds on the wrapped
    // value.
    auto step = [&](int delta) { q = static_cast<std::int16_t>(static_cast<std::uint16_t>(q + delta)); };
    if (in < inEnd && out < outEnd) {
        // The decoder's starting value is a sample of its own and goes out before any code is
        // applied.
        if (t.firstSample) {
            emit();
            t.firstSample = false;
        }
        while (out < outEnd && in < inEnd) {
            const int c = buf[in];
            int pattern = c;
            // Codes 244 to 254 define a pattern of 1 to 11 steps and play it at once. Code 246
            // takes five bytes: itself, the pattern number and three step indexes.
            if (c >= 244 && c <= 254) {
                const int count = c - 243;
                if (in + 2 + count > inEnd) break;  // a definition cut off: wait for the rest
                pattern = buf[in + 1];
                std::int16_t* p = &patterns[static_cast<std::size_t>(pattern * kPatternEntries)];
                for (int k = 0; k < count; ++k) p[k] = steps_[buf[in + 2 + k]];
                p[count] = kPatternEnd;
                in += 2 + count;
            } else if (c == 255) {
                if (in + 2 > inEnd) break;
                step(steps_[buf[in + 1]]);
                emit();
                in += 2;
                continue;
            } else {
                in += 1;
            }
            const std::int16_t* p = &patterns[static_cast<std::size_t>(pattern * kPatternEntries)];
            for (int k = 0; k < kPatternEntries && p[k] != kPatternEnd; ++k) {
                step(p[k]);
                emit();
            }
        }
    }
    if (nearEnd) {
        const std::size_t at = static_cast<std::size_t>(ringBytes_ / 2);
        for (std::size_t i = 0; i < saved.size(); ++i) ring_[i] = ring_[at + i];
    }
    t.readOffset = in;
    t.decoderValue = q;
    // This can exceed the chunk by a few samples, or fall short when the input runs out; the
    // position follows it either way.
    t.produced = out - outStart;
}

// The copy may go only as far as no centred track will write any more: the least of their
// positions and of the starts at the head of their queues. Moving stereoReady_ then lets the
// panned tracks follow.
void Engine::DuplicateCentre() {
    std::int32_t a = kNoEnd;
    for (int i = 0; i < trackCount_; ++i) {
        const Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.panCode != 0) continue;
        if (t.state != Idle) a = std::min(a, t.position);
        if (!t.QueueEmpty()) a = std::min(a, t.queue[static_cast<std::size_t>(t.queueRead)].start);
    }
    a = std::min({a, cleared_, renderLimit_.load()});
    // At the render limit everything before it is final: the last piece is
    // copied whole, so the arrangement's end plays in both channels.
    const bool atEnd = a == renderLimit_ && a > stereoReady_;
    if (!atEnd) {
        // With stereoReady_ at 0 and a at 20000, the copy runs to 19936; below 8256 it waits.
        if (a < stereoReady_ + kDuplicateMin) return;
        a -= kDuplicateBack;
    }
    a = std::min(a, stereoReady_ + kDuplicatePiece);
    // stereoReady_ may fall inside a frame. Starting there would copy right samples into the left
    // channel of the next frame.
    std::int32_t from = stereoReady_ & ~3;
    while (from < a) {
        const std::int32_t at = from % ringBytes_;
        const std::int32_t n = std::min(a - from, ringBytes_ - at);
        for (std::int32_t b = at; b < at + n; b += 4)
            ring_[static_cast<std::size_t>(b / 2 + 1)] = ring_[static_cast<std::size_t>(b / 2)];
        from += n;
    }
    stereoReady_ = a;
}

// Nothing before the returned position will be mixed, cleared or copied again, so the voice and
// the export may take it. An active track counts with its position, a waiting part with its start.
std::int32_t Engine::FinalLimit() const {
    std::int32_t a = std::min({cleared_, renderLimit_.load(), stereoReady_});
    for (int i = 0; i < trackCount_; ++i) {
        const Track& t = tracks_[static_cast<std::size_t>(i)];
        if (t.state != Idle) a = std::min(a, t.position);
        if (!t.QueueEmpty()) a = std::min(a, t.queue[static_cast<std::size_t>(t.queueRead)].start);
    }
    return a;
}

// mainTotal_ bounds what FeedMainVoice takes from the ring. Before the start it is left alone, as
// StartMainVoice sets its first value.
void Engine::UpdatePlayLimit() {
    if (voices_ == nullptr || Exporting() || !started_) return;
    mainTotal_ = FinalLimit();
}

}  // namespace kv::legacy
