/*
 * Exercises recording at two levels: VoiceRecorder alone, fed with bytes directly, and the engine
 * driven by text commands while a null sound device is moved on by hand. The recorder cases
 * compare the finished file with one put together from the same input through WavHeader or
 * PackedCapture. The engine cases choose a voice, open a file, alternate device time with engine
 * cycles and then close the take, so a failure there may lie in the engine's feeding rather than
 * in the recorder. Files are read back only after the recording has ended, because the target does
 * not exist before that.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "legacy/codec/ZrkCodec.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/PackedCapture.h"
#include "legacy/engine/VoiceRecorder.h"
#include "legacy/engine/WavHeader.h"
#include "legacy/tests/EngineRig.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;

namespace {

// A file that cannot be opened reads as an empty string, so a missing recording shows up as a
// wrong size and not as an exception.
std::string RecordSlurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The i / 256 term makes neighbouring 256-byte pages differ: byte 0 is 0 and byte 256 is 1792 + 1,
// which is 1 in eight bits. Without it the pattern would repeat every 256 bytes and data shifted
// by a page would still compare equal.
std::vector<std::uint8_t> RecordRamp(std::size_t bytes) {
    std::vector<std::uint8_t> b(bytes);
    for (std::size_t i = 0; i < bytes; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return b;
}

// Commands carry text as an integer holding the address of its characters. The address is good
// only while the string lives unchanged, so callers pass a named local and not a temporary.
std::uintptr_t Text(const std::string& s) { return reinterpret_cast<std::uintptr_t>(s.c_str()); }

}  // namespace

// A voice's samples land behind a header of the voice's layout, cut to whole
// units; the mix voice's stream is kept as it came, without a header.
TEST(VoiceRecorder, KeepsWholeUnitsBehindAHeaderOfTheVoicesLayout) {
    kv::test::TempFolder dir;
    struct Case {
        int voice, channels;
        std::size_t bytes;
        std::int64_t unit, kept;
    };
    // Kept is the byte count cut down to a multiple of the unit: 1000 bytes hold two units of 400,
    // so 800 stay; 1200 fits exactly; 399 is one byte short and leaves a bare header.
    const Case cases[] = {
        {4, 1, 1000, 400, 800}, {3, 2, 1000, 400, 800}, {12, 1, 1200, 400, 1200},
        {4, 1, 399, 400, 0},    {4, 1, 0, 400, 0},
    };
    for (const Case& c : cases) {
        const auto path = dir.Path() / "take.wav";
        // The cases share one path, so the previous take has to go or the check after Begin would
        // find it.
        std::filesystem::remove(path);
        VoiceRecorder r;
        ASSERT_TRUE(r.Begin(path.string(), c.voice, c.channels));
        EXPECT_FALSE(std::filesystem::exists(path));  // only once it is whole
        const auto bytes = RecordRamp(c.bytes);
        // Two pieces, as two feeding passes write them.
        r.Append(std::span(bytes).first(c.bytes / 3));
        // For 1000 bytes the split is at 333, in the middle of a 16-bit sample, so the pieces have
        // to join byte for byte.
        r.Append(std::span(bytes).subspan(c.bytes / 3));
        EXPECT_EQ(r.Count(), static_cast<std::int64_t>(c.bytes));
        // Count above is what was appended, before the cut; Finish answers the length after it,
        // with the 44 header bytes included.
        EXPECT_EQ(r.Finish(c.unit), c.kept + 44) << c.voice << " " << c.bytes;
        const std::string file = RecordSlurp(path);
        ASSERT_EQ(file.size(), static_cast<std::size_t>(c.kept) + 44) << c.voice << " " << c.bytes;
        EXPECT_EQ(file.substr(0, 44), WavHeader(c.channels, static_cast<std::uint32_t>(c.kept)));
        EXPECT_EQ(file.substr(44), std::string(bytes.begin(), bytes.begin() + c.kept));
        EXPECT_FALSE(r.IsOpen());
        EXPECT_EQ(r.Finish(c.unit), -1);  // nothing open any more
    }
}

TEST(VoiceRecorder, TheMixVoiceIsAPackedStreamWhateverTheWritesSplit) {
    kv::test::TempFolder dir;
    std::vector<std::int16_t> frames;
    for (int i = 0; i < 1001; ++i) {  // an odd frame count: the last one waits
        frames.push_back(static_cast<std::int16_t>(i * 50));
        frames.push_back(static_cast<std::int16_t>(-i * 20));
    }
    // One Encode call over the whole input is the reference for the pieces below.
    PackedCapture whole;
    std::vector<std::uint8_t> expected;
    whole.Encode(frames, expected);
    const auto path = dir.Path() / "mix.zrk";
    VoiceRecorder r;
    ASSERT_TRUE(r.Begin(path.string(), VoiceRecorder::kMixVoice, 2));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(frames.data());
    // Pieces of one, three and many frames.
    const std::size_t cuts[] = {0, 4, 16, 1000, frames.size() * 2};
    // The cuts are byte offsets and a stereo frame has 4 bytes, so the pieces hold 1, 3, 246 and
    // 751 frames. The odd counts make a leftover frame wait for the next Append.
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) r.Append(std::span(bytes + cuts[i], cuts[i + 1] - cuts[i]));
    // The answer still follows the unit rule, zero whole units plus 44, although this stream has
    // neither header nor cut. Its real length is checked against the reference below.
    EXPECT_EQ(r.Finish(151200), 44);  // 4004 bytes are no whole unit
    const std::string file = RecordSlurp(path);
    ASSERT_EQ(file.size(), expected.size());
    EXPECT_EQ(std::memcmp(file.data(), expected.data(), expected.size()), 0);
}

TEST(VoiceRecorder, AFileThatCannotBeMadeRecordsNothing) {
    kv::test::TempFolder dir;
    VoiceRecorder r;
    EXPECT_FALSE(r.Begin((dir.Path() / "no" / "such" / "take.wav").string(), 4, 1));
    EXPECT_FALSE(r.Begin("", 4, 1));
    // Append must tolerate a recorder whose Begin failed; Finish then answers -1, as it does after
    // a completed take.
    r.Append(RecordRamp(100));
    EXPECT_EQ(r.Finish(10), -1);
}

// "RecordAn" names the voice, the record file command opens its file and
// "RecordAus" finishes it: the file holds what the voice copied from its
// source, never the silence after it, in whole two-beat lengths.
TEST(RecordVoice, AFileVoiceIsRecordedAsItPlays) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const std::int64_t twoBeats = e.Notes().twoBeatBytes;
    // The 50000 extra bytes do not fill a second two-beat length, so the take must keep exactly
    // one and drop the rest.
    const auto source = RecordRamp(static_cast<std::size_t>(twoBeats) + 50000);
    const auto raw = tmp.Path() / "pad.raw";
    std::ofstream(raw, std::ios::binary)
        .write(reinterpret_cast<const char*>(source.data()), static_cast<std::streamsize>(source.size()));
    const std::string take = (tmp.Path() / "take.wav").string();
    EXPECT_EQ(e.Effect("RecordAn", 12), 1);
    EXPECT_EQ(e.Effect("RecordFile", static_cast<std::intptr_t>(Text(take))), 1);
    EXPECT_EQ(e.Wave().recordVoice, 12);
    ASSERT_EQ(e.PlayFile(raw.string().c_str(), false, 12), 1);
    // The limit of 200 turns makes a voice that does not end fail the check below and not hang the
    // test.
    for (int i = 0; i < 200 && e.Voices()->Created(12); ++i) {
        device.Advance(4410);
        e.RunCycle();
    }
    EXPECT_FALSE(e.Voices()->Created(12));  // played out, silence behind it
    EXPECT_EQ(e.Effect("RecordAus", 0), 1);
    EXPECT_EQ(e.Wave().recordVoice, 0);
    const std::string file = RecordSlurp(take);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(twoBeats) + 44);
    EXPECT_EQ(file.substr(0, 44), WavHeader(1, static_cast<std::uint32_t>(twoBeats)));
    EXPECT_EQ(std::memcmp(file.data() + 44, source.data(), static_cast<std::size_t>(twoBeats)), 0);
    // Finishing again without a record voice touches nothing.
    std::filesystem::remove(take);
    EXPECT_EQ(e.Effect("RecordAus", 0), 1);
    EXPECT_FALSE(std::filesystem::exists(take));
    e.End();
}

TEST(RecordVoice, TheMixIsRecordedAsAPackedStreamWithoutHeader) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const std::string take = (tmp.Path() / "mix.zrk").string();
    e.Effect("RecordAn", 1);
    e.Effect("RecordFile", static_cast<std::intptr_t>(Text(take)));
    const auto wav = tmp.Path() / "tone.wav";
    // A constant level gives the decoder below one known value to settle on.
    std::vector<std::int16_t> tone(88200, 3000);
    kv::test::WriteWav(wav.string(), tone, 1);
    e.QueuePart(test::Part(wav.string(), 0), 0, 0);
    e.SetParam(50, 1);
    e.Start(3 * 176400);
    ASSERT_TRUE(rig.Drive([&] { return e.Started(); }));
    for (int i = 0; i < 20; ++i) {
        device.Advance(4410);
        e.RunCycle();
        e.MixStep();
    }
    e.Effect("RecordAus", 0);
    const std::string file = RecordSlurp(take);
    // The decoding loop reads the first 1000 bytes, so the file has to be longer than that.
    ASSERT_GT(file.size(), 1000u);
    EXPECT_NE(file.substr(0, 4), "RIFF");
    // Following the deltas gives the tone's level (1500 a channel) back at a
    // quarter of its scale.
    const ZrkTables& tables = ZrkBuildTables();
    // Bytes alternate left and right, and each one moves its channel from the level before it.
    // Decoding therefore has to start at the first byte with both levels at 0.
    std::int16_t l = 0;
    std::int16_t r = 0;
    for (std::size_t k = 0; k + 1 < 1000; k += 2) {
        l = ZrkStep(l, tables.delta[static_cast<std::uint8_t>(file[k])]);
        r = ZrkStep(r, tables.delta[static_cast<std::uint8_t>(file[k + 1])]);
    }
    // The decoded level should settle near 375, and 4 * 375 = 1500. The tolerance of 60 is 15
    // steps on the decoded scale.
    EXPECT_NEAR(4 * l, 1500, 60);
    EXPECT_NEAR(4 * r, 1500, 60);
    e.End();
}

// Ending the engine finishes a recording the host left open.
TEST(RecordVoice, EndKeepsARecordingLeftOpen) {
    kv::test::TempFolder tmp;
    kv::sound::NullSoundDevice device;
    test::EngineRig rig(tmp.Path() / "cache", &device);
    Engine& e = *rig.engine;
    e.Init();
    const std::string take = (tmp.Path() / "open.wav").string();
    e.Effect("RecordAn", 4);
    e.Effect("RecordFile", static_cast<std::intptr_t>(Text(take)));
    EXPECT_FALSE(std::filesystem::exists(take));
    e.End();
    // Nothing was played, so the finished file is a mono header with a data length of 0.
    EXPECT_EQ(RecordSlurp(take), WavHeader(1, 0));
}
