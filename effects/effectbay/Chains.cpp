/*
 * Runs 16-bit sound through switchable effect stages in a fixed order, one chain for mono and one
 * for interleaved stereo. SetBufferLen must first accept a length above zero, or Render returns 0.
 * Each chain passes the sound between two sets of work buffers and changes between integer and
 * float form when the next stage needs it. A level, saturation to 16 bits and an optional pitch
 * change come last.
 */
#include "effects/effectbay/Chains.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace kv::rack {
namespace {

constexpr std::int32_t kLevelShift = 7;  // a level of 128 is unity

// Saturates instead of wrapping, so 40000 becomes 32767 and not a negative sample.
std::int16_t Limit16(std::int64_t v) { return static_cast<std::int16_t>(std::clamp<std::int64_t>(v, -32768, 32767)); }

// The target must already hold n elements; SetBufferLen sizes both sides.
void ToFloats(const std::vector<std::int32_t>& from, std::vector<float>& to, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i)
        to[static_cast<std::size_t>(i)] = static_cast<float>(from[static_cast<std::size_t>(i)]);
}

void ToInts(const std::vector<float>& from, std::vector<std::int32_t>& to, std::int32_t n) {
    for (std::int32_t i = 0; i < n; ++i) to[static_cast<std::size_t>(i)] = ToInt(from[static_cast<std::size_t>(i)]);
}

}  // namespace

std::int32_t ToInt(float v) {
    // NaN is the one value that differs from itself. It needs its own case because converting it
    // to an integer is undefined.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31. Anything above it would not fit, and casting it
    // would be undefined.
    if (v >= 2147483520.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    // The cast drops the fraction towards zero: -1.7 becomes -1.
    return static_cast<std::int32_t>(v);
}

// ---------------------------------------------------------------- mono chain

int MonoChain::SetBufferLen(const std::int32_t* n) {
    // Cleared first, so after any early return Render does nothing until a length is accepted.
    length_ = 0;
    // A null pointer counts as -1 and takes the same path as an invalid length. A length of 0 is
    // accepted, though Render then returns 0.
    const std::int32_t want = n != nullptr ? *n : -1;
    if (want < 0 || want > kMaxBufferLen) {
        // Swapping with an empty vector gives the memory back; resizing to zero would keep the
        // capacity.
        for (auto& v : ints_) std::vector<std::int32_t>().swap(v);
        for (auto& v : floats_) std::vector<float>().swap(v);
        return 0;
    }
    try {
        // Capacity stays when a block is no longer than before, so a length call
        // per block does not allocate on the render thread.
        for (auto& v : ints_) v.resize(static_cast<std::size_t>(want));
        for (auto& v : floats_) v.resize(static_cast<std::size_t>(want));
        packed_.resize(static_cast<std::size_t>(want));
        reverb_.Reserve(want);
    } catch (const std::bad_alloc&) {
        for (auto& v : ints_) std::vector<std::int32_t>().swap(v);
        for (auto& v : floats_) std::vector<float>().swap(v);
        return 0;
    }
    // Set only once every buffer has been sized, so Render can index up to length_.
    length_ = want;
    return 1;
}

void MonoChain::Clear() {
    eq.Clear();
    multiTap.Reset();
    reverb_.Clear();
    sweep.ClearHistory();
    exciter.Reset();
}

int MonoChain::Render(const std::int16_t* in, std::int16_t* out) {
    const std::int32_t n = length_;
    if (n == 0 || in == nullptr || out == nullptr) return 0;
    // cur names the buffer that holds the sound, and floats tells whether its float or its integer
    // form is current.
    int cur = 0;
    bool floats = false;
    // The input is read completely before out is written, so both may be the same buffer.
    for (std::int32_t i = 0; i < n; ++i) ints_[0][static_cast<std::size_t>(i)] = in[i];

    // Converts only when the form changes, so neighbouring float stages keep their fractions.
    auto needFloats = [&] {
        if (!floats) ToFloats(ints_[cur], floats_[cur], n);
        floats = true;
    };
    auto needInts = [&] {
        if (floats) ToInts(floats_[cur], ints_[cur], n);
        floats = false;
    };

    if (eqOn) {
        needFloats();
        // The equaliser works in place, so cur stays. The chorus below writes to the other buffer,
        // and cur flips.
        eq.Process(floats_[cur].data(), nullptr, n);
    }
    if (chorusOn) {
        needInts();
        chorus.Process(ints_[cur].data(), ints_[1 - cur].data(), n);
        cur = 1 - cur;
    }
    if (multiTapOn) {
        needInts();
        multiTap.Process(ints_[cur].data(), ints_[1 - cur].data(), n);
        cur = 1 - cur;
    }
    if (reverb_.Present() && reverb_.Switch() == 1) {
        needFloats();
        // The buffers flip only when the reverb reports success; otherwise the next stage gets the
        // sound as it was.
        if (reverb_.Process(floats_[cur].data(), floats_[1 - cur].data(), n)) cur = 1 - cur;
    }
    if (sweepOn) {
        needFloats();
        sweep.Process(floats_[cur].data(), floats_[1 - cur].data(), n);
        cur = 1 - cur;
    }
    if (exciterOn) {
        needInts();
        exciter.Process(ints_[cur].data(), nullptr, ints_[1 - cur].data(), nullptr, n);
        cur = 1 - cur;
    }
    needInts();

    // The product is formed in 64 bits, because a 32-bit sample times the level could overflow. At
    // level 64, a sample of 1000 becomes 64000 >> 7 = 500.
    const std::int64_t lvl = level;
    const std::int32_t* x = ints_[cur].data();
    for (std::int32_t i = 0; i < n; ++i)
        packed_[static_cast<std::size_t>(i)] = Limit16(std::int64_t{(x[i] * lvl) >> kLevelShift});

    if (pitchOn)
        pitch.ResampleMono(packed_.data(), n, out);
    else
        std::memcpy(out, packed_.data(), static_cast<std::size_t>(n) * sizeof(std::int16_t));
    return 1;
}

// -------------------------------------------------------------- stereo chain

int StereoChain::SetBufferLen(const std::int32_t* n) {
    // As in the mono chain, a failed call leaves the length at 0. The length counts the samples of
    // both channels together.
    length_ = 0;
    const std::int32_t want = n != nullptr ? *n : -1;
    auto release = [&] {
        for (auto& p : pairs_) {
            std::vector<std::int32_t>().swap(p.il);
            std::vector<std::int32_t>().swap(p.ir);
            std::vector<float>().swap(p.fl);
            std::vector<float>().swap(p.fr);
        }
    };
    if (want < 0 || want > kMaxBufferLen) {
        release();
        return 0;
    }
    // An odd length leaves one last sample outside the frames: 7 samples make 3 frames. Render
    // treats that sample separately.
    const auto frames = static_cast<std::size_t>(want >> 1);
    try {
        for (auto& p : pairs_) {
            p.il.resize(frames);
            p.ir.resize(frames);
            p.fl.resize(frames);
            p.fr.resize(frames);
        }
        // Holds a whole interleaved block, for when the pitch stage's source and destination
        // overlap.
        copy_.resize(static_cast<std::size_t>(want));
    } catch (const std::bad_alloc&) {
        release();
        return 0;
    }
    length_ = want;
    return 1;
}

void StereoChain::Clear() {
    eq.Clear();
    compressor.Clear();
    width.Clear();
}

int StereoChain::Render(std::int16_t* s, std::int16_t* d) {
    const std::int32_t n = length_;
    if (n == 0 || s == nullptr || d == nullptr) return 0;
    const std::int32_t frames = n >> 1;
    int cur = 0;
    // split says that the pairs hold the sound, floats which form is current, and ran whether the
    // pairs must be written back at the end.
    bool split = false, floats = false, ran = false;

    auto splitInts = [&] {
        Pair& p = pairs_[0];
        for (std::int32_t i = 0; i < frames; ++i) {
            p.il[static_cast<std::size_t>(i)] = s[2 * i];
            p.ir[static_cast<std::size_t>(i)] = s[2 * i + 1];
        }
        cur = 0;
        split = true;
        floats = false;
    };
    auto needInts = [&] {
        if (!floats) return;
        Pair& p = pairs_[cur];
        ToInts(p.fl, p.il, frames);
        ToInts(p.fr, p.ir, frames);
        floats = false;
    };

    if (eqOn) {
        // The equaliser needs floats, so the samples are separated straight into them without an
        // integer step.
        Pair& p = pairs_[0];
        for (std::int32_t i = 0; i < frames; ++i) {
            p.fl[static_cast<std::size_t>(i)] = s[2 * i];
            p.fr[static_cast<std::size_t>(i)] = s[2 * i + 1];
        }
        split = floats = ran = true;
        eq.Process(p.fl.data(), p.fr.data(), frames);
    }
    if (compressorOn) {
        // This does nothing when no stage has run yet; splitInts then fills pair 0. Either way the
        // compressor finds integers in pair 0.
        needInts();
        if (!split) splitInts();
        compressor.Process(pairs_[0].il.data(), pairs_[0].ir.data(), pairs_[1].il.data(), pairs_[1].ir.data(), frames);
        cur = 1;
        ran = true;
    }
    if (widthOn) {
        if (!split)
            splitInts();
        else
            needInts();
        // The sound is in pair 1 after the compressor and in pair 0 otherwise, so the target is
        // whichever is free.
        Pair& from = pairs_[cur];
        Pair& to = pairs_[1 - cur];
        width.Process(from.il.data(), from.ir.data(), to.il.data(), to.ir.data(), frames);
        cur = 1 - cur;
        ran = true;
    }
    // The master level scales what the stages leave, as the mono chain's
    // level does; at unity (128) the samples stay exactly as they were.
    const std::int64_t lvl = std::clamp<std::int64_t>(masterLevel, 0, 255);
    const bool scale = lvl != (std::int64_t{1} << kLevelShift);
    auto level = [lvl](std::int64_t v) { return Limit16((v * lvl) >> kLevelShift); };
    // Results go back into s, so the caller's source buffer changes. It stays untouched only if no
    // stage ran and the level is unity.
    if (ran) {
        const Pair& p = pairs_[cur];
        for (std::int32_t i = 0; i < frames; ++i) {
            const auto k = static_cast<std::size_t>(i);
            // Floats are still current here only when the equaliser was the last stage to run.
            if (floats) {
                s[2 * i] = level(ToInt(p.fl[k]));
                s[2 * i + 1] = level(ToInt(p.fr[k]));
            } else {
                s[2 * i] = level(p.il[k]);
                s[2 * i + 1] = level(p.ir[k]);
            }
        }
        // The odd last sample is in no pair, so it skips the stages and gets the level alone.
        if ((n & 1) != 0 && scale) s[n - 1] = level(s[n - 1]);
    } else if (scale) {
        for (std::int32_t i = 0; i < n; ++i) s[i] = level(s[i]);
    }
    if (pitchOn) {
        // The pitch stage may give a different number of samples than n, so d needs room for this
        // length.
        const std::int32_t out = pitch.NewLength(n);
        const std::int16_t* from = s;
        // An overlapping destination would overwrite samples still to be read.
        if (d < s + n && s < d + out) {
            std::memcpy(copy_.data(), s, static_cast<std::size_t>(n) * sizeof(std::int16_t));
            from = copy_.data();
        }
        pitch.ResampleStereo(from, n, d);
    } else if (d != s) {
        // memmove allows d to overlap s partly, which memcpy does not.
        std::memmove(d, s, static_cast<std::size_t>(n) * sizeof(std::int16_t));
    }
    return 1;
}

}  // namespace kv::rack
