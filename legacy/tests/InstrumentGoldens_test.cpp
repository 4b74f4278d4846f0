// Renders kept as golden files, so that any change to the arithmetic of the
// effect chain, the pitch shifter or the groove shows.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "legacy/engine/EffectCoefficients.h"
#include "legacy/engine/GrooveRenderer.h"
#include "legacy/engine/WavePlayer.h"
#include "testing/GoldenFile.h"

using namespace kv::legacy;

namespace {

std::vector<std::int16_t> TwoTones(std::size_t n) {
    std::vector<std::int16_t> s(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / 44100.0;
        // The two peaks add up to at most 13000, well inside 16 bits, so the input itself does not
        // clip.
        s[i] = static_cast<std::int16_t>(9000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * t) +
                                         4000.0 * std::sin(2.0 * std::numbers::pi * 1330.0 * t));
    }
    return s;
}

// The bytes are the raw samples in the host's byte order, two for each.
std::string AsBytes(const std::vector<std::int16_t>& s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

}  // namespace

TEST(InstrumentGoldens, WavePlayerWithEveryEffect) {
    std::array<std::int32_t, 37> p{};
    // Entry 19 is the full scale for the other entries; at 0 no new coefficients would be derived
    // from them.
    p[19] = 32767;
    const std::pair<int, int> values[] = {{20, 9000},  {21, 20000}, {22, 12000}, {23, 26000}, {24, 16000}, {25, 14000},
                                          {26, 20000}, {27, 24000}, {28, 18000}, {29, 10000}, {30, 1},     {31, 1},
                                          {32, 1},     {33, 1},     {34, 1},     {35, 8000},  {36, 22000}};
    for (auto [i, v] : values) p[static_cast<std::size_t>(i)] = v;
    EffectCoefficients c;
    DeriveEffectCoefficients(p, 75600, c);
    WavePlayer player(75600);
    player.Load(TwoTones(30000));
    WaveSettings s;
    s.loopMode = 1;
    // 16384 is the unchanged pitch, and 19479 / 16384 is about 1.189, the ratio of three
    // semitones.
    s.pitch = 19479;  // three semitones up
    player.Start(s);
    std::vector<std::int16_t> out;
    std::vector<std::int16_t> block(4096);
    for (int b = 0; b < 6; ++b) {
        // Positions are in bytes: 4096 samples are 8192 bytes, so each block follows the one
        // before without a gap.
        player.Render(block, static_cast<std::int64_t>(b) * 8192, s, c);
        out.insert(out.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::filesystem::path("data") / "wave_player_effects.raw", AsBytes(out)));
}

TEST(InstrumentGoldens, GrooveBarWithSwing) {
    const NoteLengths notes = NoteLengthsFor(10);
    GrooveRenderer r(notes);
    for (int n = 0; n < 3; ++n) {
        // A step at tempo class 10 is 7350 frames, so a hit of 9000 samples runs on into the next
        // block and the golden also covers sound carried across blocks. Each instrument is
        // quieter, higher and slower to decay than the one before.
        std::vector<std::int16_t> hit(9000);
        for (std::size_t i = 0; i < hit.size(); ++i)
            hit[i] =
                static_cast<std::int16_t>((8000 - 2000 * n) * std::exp(-static_cast<double>(i) / (900.0 * (n + 1))) *
                                          std::sin(static_cast<double>(i) * (0.05 + 0.1 * n)));
        r.SetInstrument(n, hit);
    }
    std::vector<std::uint16_t> patterns(kPatternRows * kPatternWords, 0);
    patterns[0] = 0x1111;  // kick on the beats
    patterns[1] = 0x4444;  // snare
    patterns[2] = 0xAAAA;  // hats on the odd steps, swung
    GrooveSettings g;
    g.swing = 1;
    // Only row 0 holds hits, and the loop flag makes the renderer stay on it.
    g.loop = 1;
    g.instruments[1].panCode = 100;
    g.instruments[2].panCode = 200;
    std::int32_t row = 0;
    std::vector<std::int16_t> bar;
    std::vector<std::int16_t> block(static_cast<std::size_t>(notes.sixteenthBytes / 2));
    for (int step = 0; step < 16; ++step) {
        // The row and the settings live outside the loop and go into each call, so the sixteen
        // blocks join into one bar of 16 * 29400 bytes.
        r.Render(block, std::int64_t{step} * notes.sixteenthBytes, patterns, {}, g, 10, row);
        bar.insert(bar.end(), block.begin(), block.end());
    }
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::filesystem::path("data") / "groove_bar_swing.raw", AsBytes(bar)));
}
