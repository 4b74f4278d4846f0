/*
 * Pins the engine's conversion functions, effect coefficients, WAV header and packed capture to
 * exact numbers, without building an Engine. The conversion tests walk tables of inputs, many of
 * them on either side of a threshold. Other tests carry state along: the coefficients are derived
 * several times into one object, and the packed stream is decoded by stepping from the previous
 * sample. The last two tests both rest on the delta table from ZrkBuildTables, so a change there
 * shows up in each.
 */
#include "legacy/engine/EngineTables.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "legacy/codec/ZrkCodec.h"
#include "legacy/engine/EffectCoefficients.h"
#include "legacy/engine/PackedCapture.h"
#include "legacy/engine/WavHeader.h"
#include "testing/GoldenFile.h"

using namespace kv::legacy;

TEST(EngineTables, TempoClassesChooseRingTracksAndNotes) {
    struct Case {
        int tempoClass, ring, tracks, sixteenth, beat, bar;
    };
    // A beat is four sixteenths and a bar four beats, in bytes of 16-bit stereo at 44100 Hz: 75600
    // bytes last 3/7 of a second, which is 140 BPM. Class 99 gets the same values as class 0.
    const Case cases[] = {
        {0, 907200, 32, 18900, 75600, 302400},   {10, 940800, 32, 29400, 117600, 470400},
        {20, 907200, 48, 18900, 75600, 302400},  {40, 1016064, 48, 21168, 84672, 338688},
        {80, 940800, 48, 29400, 117600, 470400}, {99, 907200, 32, 18900, 75600, 302400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OutputRingBytesFor(c.tempoClass), c.ring) << c.tempoClass;
        EXPECT_EQ(TrackCountFor(c.tempoClass), c.tracks) << c.tempoClass;
        const NoteLengths n = NoteLengthsFor(c.tempoClass);
        EXPECT_EQ(n.sixteenthBytes, c.sixteenth) << c.tempoClass;
        EXPECT_EQ(n.beatBytes, c.beat) << c.tempoClass;
        EXPECT_EQ(n.barBytes, c.bar) << c.tempoClass;
        // The ring must hold whole sixteenths, or a note would straddle its wrap: 1016064 / 21168
        // = 48.
        EXPECT_EQ(OutputRingBytesFor(c.tempoClass) % n.sixteenthBytes, 0) << c.tempoClass;
    }
}

TEST(EngineTables, PanCodes) {
    // The pairs mark the edges of the bands: low codes become 1, those around the centre 0 and the
    // highest 2, while codes from 15 to 116 and from 140 to 240 are kept.
    const std::pair<int, int> stored[] = {{0, 1},   {14, 1},    {15, 15},   {64, 64},   {116, 116}, {117, 0}, {128, 0},
                                          {139, 0}, {140, 140}, {200, 200}, {240, 240}, {241, 2},   {255, 2}};
    for (auto [host, code] : stored) EXPECT_EQ(PanCodeFromHost(host), code) << host;
    // Between the bands the pan is (code - 127) * 49, so 64 gives -63 * 49 = -3087. Codes 120 to
    // 136 snap to the centre, and both ends jump to the full 10000.
    const std::pair<int, int> voicePans[] = {{0, -10000}, {9, -10000}, {10, -5733},  {64, -3087},
                                             {119, -392}, {120, 0},    {136, 0},     {137, 490},
                                             {200, 3577}, {245, 5782}, {246, 10000}, {255, 10000}};
    for (auto [code, pan] : voicePans) EXPECT_EQ(PanCodeToVoicePan(code), pan) << code;
    // One side stays at 256 while the other falls: code 64 gives 2 * 64 = 128 on the right, code
    // 200 gives 2 * (256 - 200) = 112 on the left.
    const PassLevels left = PanPassLevels(64);
    EXPECT_EQ(left.left, 256);
    EXPECT_EQ(left.right, 128);
    const PassLevels right = PanPassLevels(200);
    EXPECT_EQ(right.left, 112);
    EXPECT_EQ(right.right, 256);
}

TEST(EngineTables, FaderTrackLevelRecordLimitAndOutputVolume) {
    // The curve breaks off at 30000, dropping from -1525 to -4000 in one step.
    const std::pair<int, int> faders[] = {{0, 0},         {9, 0},         {10, 0},       {20, -1},
                                          {29999, -1525}, {30000, -4000}, {90000, -4000}};
    for (auto [fader, cb] : faders) EXPECT_EQ(FaderToCentibel(fader), cb) << fader;
    // 24636 and 24637 lie on either side of 65536, so a level cut to 16 bits would fail on the
    // second.
    const std::pair<int, int> levels[] = {{24636, 65533}, {24637, 65537}, {32767, 154182}, {0, 0}};
    for (auto [value, level] : levels) EXPECT_EQ(TrackLevelFromParam(value), level) << value;
    // In units of 1048576 bytes, 8 and more give the free space less 5, so 100 gives 95. 5 and 7
    // give -5, a limit below zero, yet 0 gives 55.
    const std::pair<int, std::int64_t> limits[] = {{0, 57671680}, {5, -5242880},   {7, -5242880},
                                                   {8, 3145728},  {100, 99614720}, {2000, 1567621120}};
    for (auto [mb, limit] : limits) EXPECT_EQ(RecordLimitBytes(mb), limit) << mb;
    const std::pair<int, int> volumes[] = {{0, 6}, {16384, 40795}, {32768, 65535}, {40000, 65535}};
    for (auto [level, volume] : volumes) EXPECT_EQ(OutputVolumeFromLevel(level), volume) << level;
}

TEST(EngineTables, WavHeaderBytes) {
    // The RIFF size is the data size plus 36: 1000 + 36 = 0x040C. The rate 44100 is 0xAC44, and
    // mono takes 88200 bytes a second, 0x15888.
    const std::string mono = WavHeader(1, 1000);
    const unsigned char expected[44] = {
        'R',  'I',  'F', 'F', 0x0C, 0x04, 0,    0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16,   0,    0, 0, 1, 0, 1, 0,
        0x44, 0xAC, 0,   0,   0x88, 0x58, 0x01, 0, 2,   0,   16,  0,   'd', 'a', 't', 'a', 0xE8, 0x03, 0, 0};
    EXPECT_EQ(mono, std::string(reinterpret_cast<const char*>(expected), 44));
    const std::string stereo = WavHeader(2, 0);
    EXPECT_EQ(stereo.size(), 44u);
    EXPECT_EQ(static_cast<unsigned char>(stereo[22]), 2);
    EXPECT_EQ(static_cast<unsigned char>(stereo[28]) | static_cast<unsigned char>(stereo[29]) << 8 |
                  static_cast<unsigned char>(stereo[30]) << 16,
              176400);
    EXPECT_EQ(static_cast<unsigned char>(stereo[32]), 4);
    EXPECT_EQ(static_cast<unsigned char>(stereo[4]), 36);
}

TEST(EffectCoefficients, EdgesOfTheParameterMapping) {
    std::vector<std::int32_t> p(299, 0);
    p[19] = 32767;
    EffectCoefficients c;
    p[20] = 32767;  // full cut-off: 1.3 cubed times the scale is 250, not 249
    DeriveEffectCoefficients(p, 75600, c);
    EXPECT_EQ(c.smoothLength, 250);
    // Both divisions are integer ones: 65 + 124 = 189.
    EXPECT_EQ(c.smoothGain, 16384 / 250 + 249 / 2);
    EXPECT_EQ(c.echoDelay, 37798);  // echo time 0 at 140 BPM: half a beat less 2
    EXPECT_EQ(c.limitHigh, 519984);
    EXPECT_EQ(c.volumeGain, 4096);
    p[24] = 32767;
    DeriveEffectCoefficients(p, 75600, c);
    EXPECT_EQ(c.echoDelay, 1181);  // a 64th of the beat
    p[20] = 0;
    DeriveEffectCoefficients(p, 75600, c);
    EXPECT_EQ(c.smoothLength, 1);
    // Without a full scale nothing changes.
    p[19] = 0;
    // This cut-off gave a length of 250 above; the 1 left by the previous call shows that c was
    // not touched.
    p[20] = 32767;
    DeriveEffectCoefficients(p, 75600, c);
    EXPECT_EQ(c.smoothLength, 1);
    EXPECT_EQ(c.echoDelay, 1181);
}

TEST(PackedCapture, HalvesTheRateAndCodesEachChannel) {
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 400; ++i) {
        frames.push_back(static_cast<std::int16_t>(i * 60));
        frames.push_back(static_cast<std::int16_t>(-i * 30));
    }
    frames.push_back(32767);  // an extreme pair: quantised to the top value
    frames.push_back(-32768);
    frames.push_back(32767);
    frames.push_back(-32768);
    PackedCapture capture;
    std::vector<std::uint8_t> stream;
    capture.Encode(frames, stream);
    ASSERT_EQ(stream.size(), 402u);  // two bytes per two frames
    // Following the deltas gives each channel back at a quarter of its scale.
    const ZrkTables& tables = ZrkBuildTables();
    std::int16_t l = 0;
    std::int16_t r = 0;
    for (std::size_t k = 0; k < 200; ++k) {
        l = ZrkStep(l, tables.delta[stream[2 * k]]);
        r = ZrkStep(r, tables.delta[stream[2 * k + 1]]);
        const int frame = static_cast<int>(2 * k);
        // Each code follows the mean of two frames: for k = 1, frames 2 and 3 hold 120 and 180 on
        // the left, so 4 * l should lie near 150. The loop stops before the extreme pair, whose
        // bytes the golden file covers.
        EXPECT_NEAR(4 * l, (frame * 60 + (frame + 1) * 60) / 2, 260) << k;
        EXPECT_NEAR(4 * r, -(frame * 30 + (frame + 1) * 30) / 2, 260) << k;
    }
    EXPECT_TRUE(kv::test::MatchesGoldenFile(std::filesystem::path("data") / "capture_stream.bin", stream));
    // The encoder starts afresh after Reset, so the same frames must give the same bytes.
    capture.Reset();
    std::vector<std::uint8_t> again;
    capture.Encode(frames, again);
    EXPECT_EQ(again, stream);
}

TEST(EngineTables, PlaybackStepsAreTwiceTheCodecDeltas) {
    // The step table as the engine's reset builds it from its two constants.
    std::array<int, 256> steps{};
    double b = 2.2;
    double c = 1.0565;
    // The first five steps add 1 each, giving 1 to 5 at indices 129 to 133. At i = 6, b has grown
    // to about 2.89, and 2.89 - 0.52 is cut to 2, so index 134 holds 7. The order of the two
    // updates matters, as b is multiplied by c before c shrinks.
    for (int i = 1; i <= 127; ++i) {
        steps[static_cast<std::size_t>(128 + i)] =
            steps[static_cast<std::size_t>(127 + i)] + (i > 5 ? static_cast<int>(b - 0.52) : 1);
        b *= c;
        c -= 0.00022;
    }
    // Mirrors the upper half about 128, so index 122 holds -7. The mirror ends at index 1, and
    // index 0 has no partner and stays 0.
    for (int j = 1; j <= 127; ++j) steps[static_cast<std::size_t>(128 - j)] = -steps[static_cast<std::size_t>(128 + j)];
    steps[0] = 0;
    const ZrkTables& tables = ZrkBuildTables();
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(2 * steps[static_cast<std::size_t>(i)], 2 * tables.delta[static_cast<std::size_t>(i)]) << i;
}
