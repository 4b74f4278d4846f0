/*
 * Tests the groove renderer first alone, one sixteenth at a time, and then inside a running
 * engine. The pattern is a grid with one row per bar and one 16-bit word per instrument, where bit
 * n is a hit on step n. The helper struct keeps the grid, sections, settings and row beside the
 * renderer, because Render takes them on each call and changes some settings itself. The engine
 * tests call Init first, hand the grid over by keyword, drive the mix, and then look at voices or
 * exported bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "legacy/engine/Engine.h"
#include "legacy/engine/GrooveRenderer.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

namespace {

// A sample whose every value tells where in it it lies.
std::vector<std::int16_t> Numbered(std::size_t n) {
    std::vector<std::int16_t> s(n);
    // The modulo binds before the addition, so values run from 1 to 30000 and are never 0. A zero
    // in the output therefore means silence.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>(1 + i % 30000);
    return s;
}

// Members are initialised in declaration order, so notes has to stay above r, which is built from
// it.
struct Groove {
    explicit Groove(int tempoClass) : tempo(tempoClass), notes(NoteLengthsFor(tempoClass)), r(notes) {}
    // Renders step `step` (from the start) and answers its stereo frames.
    std::vector<std::int16_t> Step(std::int64_t step) {
        std::vector<std::int16_t> block(static_cast<std::size_t>(notes.sixteenthBytes / 2));
        r.Render(block, step * notes.sixteenthBytes, patterns, sections, g, tempo, row);
        return block;
    }
    int tempo;
    NoteLengths notes;
    GrooveRenderer r;
    std::vector<std::uint16_t> patterns = std::vector<std::uint16_t>(kPatternRows * kPatternWords, 0);
    std::vector<std::int32_t> sections;
    GrooveSettings g;
    std::int32_t row = 0;
};

}  // namespace

TEST(Groove, AStepZeroHitPlaysThroughTheBarAndOn) {
    Groove k(0);
    const int f = k.notes.sixteenthFrames;
    k.r.SetInstrument(0, Numbered(static_cast<std::size_t>(f) * 40));
    k.patterns[0 * kPatternWords] = 0x0001;  // row 0: step 0
    k.patterns[1 * kPatternWords] = 0x0100;  // row 1: step 8
    // The blocks between these steps are not rendered, yet the sample must be at the right place,
    // so its position has to follow from the byte position and not from a count of rendered
    // blocks.
    for (std::int64_t step : {0, 5, 15, 16, 20, 23}) {
        const auto b = k.Step(step);
        EXPECT_EQ(b[0], 1 + (step * f) % 30000) << step;  // left channel, first frame of the step
        EXPECT_EQ(b[1], b[0]) << step;                    // centred
    }
    const auto hit = k.Step(24);  // the next hit starts the sample again
    EXPECT_EQ(hit[0], 1);
}

TEST(Groove, OddHitWithSwingStartsLateAt90Bpm) {
    Groove k(10);
    k.g.swing = 1;
    k.r.SetInstrument(2, Numbered(20000));
    k.patterns[2] = 0x0002;  // instrument 2, step 1
    // A sixteenth is 7350 frames here and swing delays the hit by 3040. Frames are interleaved, so
    // index 2 * 3040 is the left value of the first sounding frame.
    const auto b = k.Step(1);
    EXPECT_EQ(b[2 * 3039], 0);
    EXPECT_EQ(b[2 * 3040], 1);
    EXPECT_EQ(b[2 * 3041], 2);
    // The step after continues the odd hit where the late start left it.
    const auto next = k.Step(2);
    // The step before played 7350 - 3040 = 4310 values, so this one opens with 4311.
    EXPECT_EQ(next[0], 1 + 7350 - 3040);
    EXPECT_EQ(SwingLengthsFor(10, false).offsetFrames, 0);
    EXPECT_EQ(SwingLengthsFor(40, true).offsetFrames, 2188);
}

TEST(Groove, LoopFlagSectionsAndRestart) {
    Groove k(0);
    const int f = k.notes.sixteenthFrames;
    const std::int64_t bar = 16;
    k.r.SetInstrument(0, std::vector<std::int16_t>(static_cast<std::size_t>(f) * 4, 100));
    k.r.SetInstrument(1, std::vector<std::int16_t>(static_cast<std::size_t>(f) * 4, 200));
    k.patterns[0 * kPatternWords + 0] = 0x0001;  // row 0: instrument 0
    k.patterns[1 * kPatternWords + 1] = 0x0001;  // row 1: instrument 1
    k.patterns[2 * kPatternWords + 1] = 0x0001;  // row 2: instrument 1
    // Without the loop flag bar k uses row first + k.
    EXPECT_EQ(k.Step(0)[0], 100);
    EXPECT_EQ(k.Step(bar)[0], 200);
    // With it the current row repeats.
    k.g.loop = 1;
    k.row = 0;
    k.g.startRow = 0;
    EXPECT_EQ(k.Step(bar)[0], 100);
    EXPECT_EQ(k.Step(3 * bar)[0], 100);
    k.g.loop = 0;
    // The next section becomes current once the position reaches it; a zero
    // entry never does. After the first section the rows start at loop-left - 1.
    k.sections.assign(kSections, 0);
    // Section entries are byte positions, here the start of bar 5. There firstRow becomes loopLeft
    // - 1 = 2, and row 2 holds instrument 1, hence 200.
    k.sections[1] = static_cast<std::int32_t>(5 * bar * k.notes.sixteenthBytes);
    k.g.loopLeft = 3;
    k.Step(4 * bar);
    EXPECT_EQ(k.r.SectionIndex(), 0);
    EXPECT_EQ(k.Step(5 * bar)[0], 200);  // section 1 from row 2
    EXPECT_EQ(k.r.SectionIndex(), 1);
    EXPECT_EQ(k.g.firstRow, 2);
    k.Step(40 * bar);
    EXPECT_EQ(k.r.SectionIndex(), 1);  // entry 2 is 0

    // A restart fades every sounding instrument over its next block.
    Groove r(0);
    // The sample lasts eight steps, so at step 1 it would still be at full level; the drop to 0
    // comes from the fade alone.
    r.r.SetInstrument(0, std::vector<std::int16_t>(static_cast<std::size_t>(f) * 8, 1000));
    r.patterns[0] = 0x0001;
    EXPECT_EQ(r.Step(0).back(), 1000);
    r.r.RequestRestart();
    const auto faded = r.Step(1);
    EXPECT_EQ(faded[0], 1000);
    EXPECT_EQ(faded[faded.size() - 2], 0);  // last frame, left
    EXPECT_EQ(r.r.State(0), 0);
}

TEST(Groove, PreloadedGrooveStartsTogetherWithVoiceOne) {
    kv::test::TempFolder tmp;
    test::EngineRig rig(tmp.Path() / "cache");
    Engine& e = *rig.engine;
    e.Init();
    std::vector<std::uint16_t> patterns(kPatternRows * kPatternWords, 0);
    patterns[0] = 0x1111;
    std::ofstream(e.InstrumentPath(0), std::ios::binary).write(std::string(20000, '\x10').data(), 20000);
    e.Drum("ADrum", reinterpret_cast<std::intptr_t>(patterns.data()), 0);
    e.Drum("Loop", 1, 0);
    e.Drum("DrumPreload", 0, 0);
    ASSERT_TRUE(e.DrumKitLoaded());
    VoiceMixer& m = *e.Voices();
    ASSERT_TRUE(m.Created(3));
    EXPECT_FALSE(m.IsPlaying(3));  // waits for the output

    const auto tone = tmp.Path() / "tone.wav";
    kv::test::WriteWav(tone.string(), std::vector<std::int16_t>(88200, 3000), 1);
    e.QueuePart(test::Part(tone.string(), 0), 0, 0);
    // With parameter 50 at 1 the engine starts voice 1 itself once the mix is ready, and the
    // prepared voice 3 has to start along with it.
    e.SetParam(50, 1);
    e.Start(3 * 176400);
    ASSERT_TRUE(rig.Drive([&] { return e.Started(); }));
    ASSERT_TRUE(m.IsPlaying(3));
    for (int i = 0; i < 4; ++i) {
        // Equal cursors on each pass show that the voices not only begin together but also advance
        // by the same number of bytes.
        EXPECT_EQ(m.GetCursors(3)->play, m.GetCursors(1)->play) << i;
        test::RenderFrames(*e.Voices(), 4410);
        e.RunCycle();
    }
    e.Drum("DrumPlayStop", 0, 0);
    EXPECT_FALSE(m.Created(3));
    e.End();
}

TEST(Groove, TheExportLaysTheGrooveOverTheMixUnlessMuted) {
    for (int mute : {0, 1}) {
        kv::test::TempFolder tmp;
        test::EngineRig rig(tmp.Path() / "cache");
        Engine& e = *rig.engine;
        e.Init();
        std::vector<std::uint16_t> patterns(kPatternRows * kPatternWords, 0);
        patterns[0] = 0x0001;  // instrument 0 on every bar's first 16th
        patterns[kPatternWords] = 0x0001;
        std::vector<std::int16_t> hit(4725, 1200);
        std::ofstream(e.InstrumentPath(0), std::ios::binary)
            .write(reinterpret_cast<const char*>(hit.data()), static_cast<std::streamsize>(hit.size() * 2));
        e.Drum("ADrum", reinterpret_cast<std::intptr_t>(patterns.data()), 0);
        e.Effect("DrumMute", mute);
        const auto wav = tmp.Path() / "quiet.wav";
        kv::test::WriteWav(wav.string(), std::vector<std::int16_t>(200000, 100), 1);
        e.QueuePart(test::Part(wav.string(), 0), 0, 0);
        const auto out = tmp.Path() / "mix.wav";
        const std::int32_t length = 2 * 302400;  // two bars
        e.Export(out.string(), length);
        e.Drum("DrumPlayStart", 0, 0);
        e.Start(length);
        ASSERT_TRUE(rig.Drive([&] { return e.ExportCount() >= length; }));
        e.Export("", 0);
        std::ifstream in(out, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        ASSERT_GE(bytes.size(), 44u + static_cast<std::size_t>(length));
        // Skips the 44 header bytes and 4 bytes per stereo frame, then reads the left value.
        auto at = [&](std::size_t frame) {
            std::int16_t v = 0;
            std::memcpy(&v, bytes.data() + 44 + frame * 4, 2);
            return v;
        };
        // The hit lasts 4725 frames and the next starts at 302400 / 4 = 75600, so frame 10000 lies
        // between them. Reading the level from the output keeps the test independent of the mix's
        // gain.
        const std::int16_t part = at(10000);  // between the hits: the part alone
        EXPECT_EQ(at(10), mute ? part : part + 1200) << mute;
        EXPECT_EQ(at(75600 + 10), mute ? part : part + 1200) << mute;  // the second bar's hit
        e.End();
    }
}

TEST(Groove, TheMetronomeTicksOnlyWithTheVoiceItAccompanies) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const auto click = tmp.Path() / "click.raw";
    std::ofstream(click, std::ios::binary).write(std::string(4000, '\x20').data(), 4000);
    const std::string name = click.string();
    e.Drum("Metronom", reinterpret_cast<std::intptr_t>(name.c_str()), 0);
    EXPECT_EQ(e.Groove().metronome, name);
    // There is no groove voice to accompany yet, so this call must leave voice 5 uncreated.
    e.Drum("MetroStart", 0, 0);
    ASSERT_NE(e.Voices(), nullptr);
    EXPECT_FALSE(e.Voices()->Created(5));  // no groove voice yet
    std::vector<std::uint16_t> patterns(kPatternRows * kPatternWords, 0);
    e.Drum("ADrum", reinterpret_cast<std::intptr_t>(patterns.data()), 0);
    e.Drum("DrumPlayStart", 0, 0);
    e.Drum("MetroStart", 0, 0);
    EXPECT_TRUE(e.Voices()->IsPlaying(5));
    e.Drum("MetroStop", 0, 0);
    EXPECT_FALSE(e.Voices()->Created(5));
    e.End();
}
