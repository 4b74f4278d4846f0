/*
 * Separate steps for rendering sounds into a work file, none of which keeps state between calls.
 * DecodeToMono turns a file image into samples, PitchInstrument resamples them, GrooveCoefficients
 * turns effect settings into the integers the effect chain uses, and PadToSixteenths fits a sound
 * to the grid. The caller joins them as it needs.
 */
#include "legacy/engine/WorkRender.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "legacy/codec/ZrkCodec.h"
#include "legacy/convert/SampleView.h"
#include "legacy/engine/CoefficientMath.h"

namespace kv::legacy {

namespace {

// 1.4 cubed as written, a little above the product the live chain divides by.
constexpr double kRenderCube14 = 2.744;

std::int16_t ReadSample(const std::uint8_t* p) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}

}  // namespace

bool DecodeToMono(std::span<const std::uint8_t> image, std::vector<std::int16_t>& out) {
    out.clear();
    SampleView view;
    if (!view.Recognise(image)) return false;
    if (view.Kind() == SampleKind::Packed) return ZrkDecode(view.Image(), out) == ZrkStatus::Ok;
    if (view.NotPcm() || view.Bits() != 16 || view.Channels() < 1 || view.Rate() <= 0) return false;
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(view.Channels());
    // Rounded down, so an incomplete last frame is never read: 1003 stereo bytes hold 250 frames.
    const std::size_t frames = view.DataSize() / frameBytes;
    std::vector<std::int16_t> left(frames);
    for (std::size_t i = 0; i < frames; ++i) left[i] = ReadSample(view.Data() + i * frameBytes);
    if (view.Rate() == 44100) {
        out = std::move(left);
        return true;
    }
    // Other rates by linear interpolation onto 44100 Hz.
    const auto n = static_cast<std::size_t>(static_cast<double>(frames) * 44100.0 / view.Rate());
    out.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double at = static_cast<double>(i) * view.Rate() / 44100.0;
        const auto j = static_cast<std::size_t>(at);
        const double f = at - static_cast<double>(j);
        const double a = left[std::min(j, frames - 1)];
        // Past the last frame its value is held: sample 1999 of that example sits at 999.5 and
        // would otherwise read frame 1000.
        const double b = left[std::min(j + 1, frames - 1)];
        out[i] = static_cast<std::int16_t>(a + (b - a) * f);
    }
    return true;
}

std::vector<std::int16_t> PitchInstrument(std::span<const std::int16_t> in, std::int32_t pitch, bool reverse,
                                          std::size_t maxSamples) {
    // The step through the input per output sample, in 1/16384 of a frame. A rate of 32768 reads
    // every second frame and halves the length. It is also a divisor below, so the table entry has
    // to be above 0.
    const std::int64_t rate = SemitoneEntry(13 - ClampDrumPitch(pitch));
    const auto frames = static_cast<std::int64_t>(in.size());
    if (frames == 0) return {};
    const auto n =
        static_cast<std::size_t>(std::min<std::int64_t>(frames * 16384 / rate, static_cast<std::int64_t>(maxSamples)));
    std::vector<std::int16_t> out(n);
    auto at = [&](std::int64_t k) {
        // Clamped before mirroring, so k + 1 past the end repeats the last frame read in either
        // direction; reversed, that is in[0].
        k = std::clamp<std::int64_t>(k, 0, frames - 1);
        return std::int64_t{in[static_cast<std::size_t>(reverse ? frames - 1 - k : k)]};
    };
    std::int64_t position = 0;  // 14-bit fraction
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t k = position >> 14;
        const std::int64_t f = position & 16383;
        // With a rate of 24576, sample 1 has k = 1 and f = 8192, halfway to frame 2. The result
        // stays between its two neighbours, so it fits 16 bits.
        out[i] = static_cast<std::int16_t>(at(k) + (((at(k + 1) - at(k)) * f) >> 14));
        position += rate;
    }
    return out;
}

EffectCoefficients GrooveCoefficients(const GrooveSettings& g, std::int32_t beat) {
    auto q = [&](int i) { return static_cast<double>(g.effects[static_cast<std::size_t>(i)]) / kFullScale; };
    EffectCoefficients c;
    const double cut = (1.0 - q(0)) * 1.3;
    // The lower bound keeps the division on the next line defined when q(0) reaches 1 and cut
    // falls to 0.
    c.smoothLength = std::clamp(Whole(Cube(cut) * kSmoothScale), 1, 350);
    c.smoothGain = 16384 / c.smoothLength + (c.smoothLength - 1) / 2;
    const double d = 1.0 - q(1);
    const double e = 0.85 * d + 0.15;
    double h = 1.0 - Cube(1.4 * e) / kRenderCube14;
    if (h >= 1.0) h = kBelowOne;
    // For q(1) from 0 to 1, e falls from 1 to 0.15 and h rises from 0 to about 0.9966, so a runs
    // from -0.95 to about -0.9997 and stays short of -1.
    const double a = -0.0499 * h - 0.95;
    c.resonanceA = Whole(4096.0 * a);
    const double m = 0.285 * d + 0.5;
    double t = 1.0 - Cube(1.4 * m) / kRenderCube14;
    if (t >= 1.0) t = kBelowOne;
    c.resonanceB = Whole(4096.0 * (1.0 - a - (0.11 - 0.1 * t)));
    const double u = 0.5 * d * 8192.0;
    c.filterDry = Whole(u);
    const double mm = 1.0 - m;
    const double v = 1.6 * mm;
    // 1.6 cubed is 4.096, so the cubic term is 3 * mm cubed. For q(1) from 0 to 1 the divisor runs
    // from about 7.04 to 16.5, well away from 0.
    c.filterWet = Whole((8192.0 - u) / (14.0 * mm + 4.0 + 3.0 * Cube(v) / 4.096 + 6.0 * (1.0 - e)));
    const double echo = (beat / 2) * (static_cast<double>(g.effects[2]) / 32810.0);
    // In samples: a beat of 44100 bytes allows 689 to 22050, so an effect value of 0 still leaves
    // a short delay.
    c.echoDelay = Whole(std::clamp(echo, static_cast<double>(beat / 64), static_cast<double>(beat / 2)));
    const double fb = q(3);
    c.echoFeedback = Whole(988.0 * fb);
    c.echoLevel = Whole(714.0 * (0.5 * fb + 0.35));
    // This reduces to 0.56 * q(4), so curveMix grows with the square of q(4): about 472 at full
    // and 118 at half.
    const double f = 1.4 * (1.0 - (0.4 * (1.0 - q(4)) + 0.6));
    c.curveMix = Whole(f * f / 1.96 * 4096.0 * 0.72);
    c.filterOn = g.filterLed;
    c.echoOn = g.echoLed;
    c.distortionOn = g.distortionLed;
    c.volumeOn = 0;
    c.robotOn = 0;
    c.slopeAmount = 0;
    c.limitHigh = 519984;
    c.limitLow = -519984;
    return c;
}

void PadToSixteenths(std::vector<std::int16_t>& s, int sixteenthFrames) {
    if (s.empty() || sixteenthFrames <= 0) return;
    const std::size_t fade = std::min<std::size_t>(128, s.size());
    for (std::size_t j = 0; j < fade; ++j) {
        std::int16_t& v = s[s.size() - 1 - j];
        // j counts back from the end, so the last sample becomes 0 and the 128th from the end
        // keeps 127/128. In a sound of 64 samples even the first drops to 63/128.
        v = static_cast<std::int16_t>(v * static_cast<int>(j) / 128);
    }
    const auto step = static_cast<std::size_t>(sixteenthFrames);
    // The + 1 adds a sixteenth even after an exact fit: with a step of 5512, both 11024 and 12000
    // samples become 3 sixteenths, 16536 samples.
    const std::size_t count = std::min<std::size_t>(s.size() / step + 1, 16);
    s.resize(count * step, 0);
}

}  // namespace kv::legacy
