/*
 * Produces output frames from two positions: the read position, 16.16 fixed point moved by the
 * pitch step, and the time position, moved by the time ratio. Each read call picks one of four
 * loops by step and ratio. Except in the plain copy, every frame looks up the current period, may
 * start a jump with a crossfade, stops if either position has passed the end, then writes and
 * advances. Positions and fade live in the object, so a stream can be read in blocks of varying
 * size.
 */
#include "effects/dsp/PitchVoice.h"

#include <algorithm>
#include <cmath>

namespace kv::dsp {

void PitchVoice::Bind(const std::int16_t* samples, std::uint32_t size, const std::vector<std::int32_t>* marks,
                      bool stereo) {
    // A null source gets size 0. The rewind at the end is needed because cur_ indexes the previous
    // mark list.
    data_ = samples;
    size_ = samples == nullptr ? 0 : size;
    stereo_ = stereo;
    marks_ = marks;
    RewindTo(0);
}

void PitchVoice::RewindTo(std::uint32_t frame) {
    pos_ = secPos_ = frame;
    posFrac_ = secFrac_ = 0;
    timePos_ = frame;
    // Negative means no fade is running; 0 still counts as one.
    fade_ = -1.0;
    fadeStep_ = 1.0;
    // Period() only moves this index forward, so going back in the sample needs it reset.
    cur_ = 0;
}

void PitchVoice::SetPitch(double ratio) {
    // Written as a negated test so that NaN also becomes 1.
    if (!(ratio > 0.0) || !std::isfinite(ratio)) ratio = 1.0;
    // An octave tuned through a rounded twelfth lands a hair above 2: it is
    // still an octave, not a unison.
    if (ratio > 2.0 && ratio < 2.0 * (1.0 + 1e-6)) ratio = 2.0;
    while (ratio > 2.0) ratio *= 0.5;
    // 16.16 fixed point: 1.5 gives 98304, and the fold above keeps the step at or below 131072.
    step_ = static_cast<std::uint32_t>(ratio * 65536.0);
}

// Advances to the first mark at or after the read position and returns the gap to the next. With
// marks 100, 400, 710 and position 250 that is 710 - 400 = 310. Stopping two short of the end
// keeps cur_ + 1 valid, so past the last marks the final gap is used again. The index stays put
// after a backward jump.
std::int64_t PitchVoice::Period() {
    if (marks_ == nullptr || marks_->size() < 2) return 0;
    const std::vector<std::int32_t>& m = *marks_;
    while (cur_ + 2 < m.size() && m[cur_] < static_cast<std::int64_t>(pos_)) ++cur_;
    return static_cast<std::int64_t>(m[cur_ + 1]) - m[cur_];
}

// The old read carries on as the secondary while the primary jumps. Its weight falls from 1 by 2 /
// period a frame: a period of 400 gives 0.005, so about 200 frames. Callers ensure that period is
// above 0 and that a backward jump does not pass frame 0.
void PitchVoice::StartFade(std::int64_t period, std::int64_t jump) {
    secPos_ = pos_;
    secFrac_ = posFrac_;
    pos_ = static_cast<std::uint32_t>(static_cast<std::int64_t>(pos_) + jump);
    fade_ = 1.0;
    fadeStep_ = 2.0 / static_cast<double>(period);
}

// A frame past the end reads as the last one: interpolation and the end of a
// crossfade may look one frame ahead.
std::int16_t PitchVoice::At(std::int64_t frame, int channel) const {
    // Only the upper end is clamped, and size_ must not be 0; Read() checks that before any loop
    // runs.
    if (frame >= size_) frame = static_cast<std::int64_t>(size_) - 1;
    return data_[frame * (stereo_ ? 2 : 1) + channel];
}

std::int32_t PitchVoice::ReadMono(std::int16_t* out, std::int32_t count) {
    // A voice bound to the other layout yields no frames, since the channel count fixes both the
    // source stride and the size of out.
    if (stereo_) return 0;
    return Read<1>(out, count);
}

std::int32_t PitchVoice::ReadStereo(std::int16_t* out, std::int32_t count) {
    if (!stereo_) return 0;
    return Read<2>(out, count);
}

template <int Channels>
std::int32_t PitchVoice::Read(std::int16_t* out, std::int32_t count) {
    if (data_ == nullptr || size_ == 0 || count <= 0) return 0;
    // The step is tested first because ReadShifted also handles every time ratio; the other loops
    // move by whole frames and ignore the step.
    if (step_ != kUnityStep) return ReadShifted<Channels>(out, count);
    if (timeRatio_ > 1.0) return ReadFaster<Channels>(out, count);
    if (timeRatio_ < 1.0) return ReadSlower<Channels>(out, count);
    return Copy<Channels>(out, count);
}

template <int Channels>
std::int32_t PitchVoice::ReadShifted(std::int16_t* out, std::int32_t count) {
    const double size = size_;
    std::int32_t n = 0;
    for (; n < count; ++n) {
        const std::int64_t p = Period();
        // No new jump while a fade runs, as there is only one secondary read to fade from.
        if (fade_ < 0.0 && p > 0) {
            const std::int64_t pos = pos_;
            // Forward when the read lags by over a period. Back when it leads by over a period or
            // is within one of the end, which repeats the last periods until the time position
            // gets there too. The pos >= p test keeps the position from going below 0.
            if (static_cast<double>(pos + p) < timePos_) {
                StartFade(p, p);
            } else if ((timePos_ + static_cast<double>(p) < static_cast<double>(pos) ||
                        static_cast<std::int64_t>(size_) - p < pos) &&
                       pos >= p) {
                StartFade(p, -p);
            }
        }
        if (timePos_ >= size || pos_ >= size_) break;
        for (int ch = 0; ch < Channels; ++ch) {
            // The weights add up to 65535 against a divisor of 65536, so the result stays within
            // 16 bits.
            const std::int64_t primary = (At(pos_, ch) * static_cast<std::int64_t>(65535 - posFrac_) +
                                          At(pos_ + std::int64_t{1}, ch) * static_cast<std::int64_t>(posFrac_)) /
                                         65536;
            if (fade_ >= 0.0) {
                const std::int64_t secondary =
                    (At(secPos_, ch) * static_cast<std::int64_t>(65535 - secFrac_) +
                     At(secPos_ + std::int64_t{1}, ch) * static_cast<std::int64_t>(secFrac_)) /
                    65536;
                out[n * Channels + ch] = static_cast<std::int16_t>(
                    std::trunc(static_cast<double>(secondary) * fade_ + static_cast<double>(primary) * (1.0 - fade_)));
            } else {
                out[n * Channels + ch] = static_cast<std::int16_t>(primary);
            }
        }
        if (fade_ >= 0.0) {
            fade_ -= fadeStep_;
            // The fractions are added apart and their carry moves the whole part: step 1.5 at
            // fraction 32768 sums to 65536, so the position moves 1 + 1 frames and the fraction
            // becomes 0.
            const std::uint32_t f = secFrac_ + (step_ & 0xFFFF);
            secPos_ += (step_ >> 16) + (f >> 16);
            secFrac_ = static_cast<std::uint16_t>(f);
        }
        timePos_ += timeRatio_;
        const std::uint32_t f = posFrac_ + (step_ & 0xFFFF);
        pos_ += (step_ >> 16) + (f >> 16);
        posFrac_ = static_cast<std::uint16_t>(f);
    }
    return n;
}

// A whole frame at a time, the time position running faster or slower: the
// jump test decides where the read goes by a period.
template <int Channels, class Jump>
std::int32_t PitchVoice::ReadStepping(std::int16_t* out, std::int32_t count, Jump jump) {
    const double size = size_;
    std::int32_t n = 0;
    for (; n < count; ++n) {
        const std::int64_t p = Period();
        if (fade_ < 0.0 && p > 0) {
            // The jump is signed, and 0 means stay.
            if (const std::int64_t by = jump(p); by != 0) StartFade(p, by);
        }
        if (timePos_ >= size || pos_ >= size_) break;
        for (int ch = 0; ch < Channels; ++ch) {
            if (fade_ >= 0.0) {
                out[n * Channels + ch] =
                    static_cast<std::int16_t>(std::trunc(At(pos_, ch) * (1.0 - fade_) + At(secPos_, ch) * fade_));
            } else {
                out[n * Channels + ch] = At(pos_, ch);
            }
        }
        if (fade_ >= 0.0) {
            ++secPos_;
            fade_ -= fadeStep_;
        }
        timePos_ += timeRatio_;
        ++pos_;
    }
    return n;
}

template <int Channels>
std::int32_t PitchVoice::ReadFaster(std::int16_t* out, std::int32_t count) {
    // Forward by a period once the read falls a period behind the time.
    return ReadStepping<Channels>(out, count, [this](std::int64_t p) -> std::int64_t {
        // At ratio 2 and a steady period of 300 the time gains one frame per frame, so the first
        // jump comes after 301 frames.
        return static_cast<double>(static_cast<std::int64_t>(pos_) + p) < timePos_ ? p : 0;
    });
}

template <int Channels>
std::int32_t PitchVoice::ReadSlower(std::int16_t* out, std::int32_t count) {
    // Back by a period once the read runs a period ahead of the time, or
    // comes within a period of the end.
    return ReadStepping<Channels>(out, count, [this](std::int64_t p) -> std::int64_t {
        const std::int64_t pos = pos_;
        const bool ahead = timePos_ + static_cast<double>(p) < static_cast<double>(pos);
        return pos >= p && (ahead || static_cast<std::int64_t>(size_) - p < pos) ? -p : 0;
    });
}

template <int Channels>
std::int32_t PitchVoice::Copy(std::int16_t* out, std::int32_t count) {
    // Also keeps the unsigned size_ - pos_ below from wrapping.
    if (pos_ >= size_) return 0;
    const std::int32_t n =
        static_cast<std::int32_t>(std::min<std::uint32_t>(static_cast<std::uint32_t>(count), size_ - pos_));
    std::copy_n(data_ + static_cast<std::size_t>(pos_) * Channels, static_cast<std::size_t>(n) * Channels, out);
    pos_ += static_cast<std::uint32_t>(n);
    // Both positions move equally, so a later change of pitch or tempo starts without added drift.
    timePos_ += n;
    return n;
}

}  // namespace kv::dsp
