// The chord generator through its exports: stroke arguments, the effect
// switch, the preview's transport and the four-bar WAV it saves.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bridge/audio/tests/PackedTestData.h"
#include "bridge/tests/SoundgateLib.h"
#include "common/WavFile.h"
#include "testing/FileBytes.h"
#include "testing/OtherThread.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHeader = 44;
constexpr std::size_t kSavedFrames = 302400;

class Chord : public BridgeTest {
protected:
    // A mono ramp: frame i holds i + 1, so the direction it plays shows.
    std::string WriteRamp(const char* name, int frames) {
        const std::string path = tmp_.File(name);
        kv::WavWriter w(path, 1, 44100);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
        if (!w.Open() || !w.Write(samples) || !w.Close()) throw std::runtime_error("cannot write " + path);
        return path;
    }
    // The left samples of a saved pattern (a canonical 16-bit stereo WAV).
    std::vector<std::int16_t> SavedLeft(const std::string& path) {
        const std::vector<std::uint8_t> bytes = kv::test::ReadFileBytes(path);
        EXPECT_EQ(bytes.size(), kHeader + kSavedFrames * 4);
        std::vector<std::int16_t> left;
        for (std::size_t i = kHeader; i + 4 <= bytes.size(); i += 4)
            left.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                     static_cast<unsigned char>(bytes[i + 1]) << 8));
        return left;
    }
    std::string Save(const char* name) {
        const std::string path = tmp_.File(name);
        EXPECT_EQ(sg.Call<int>("ChordSave", path.c_str()), 0);
        return path;
    }
    kv::test::TempFolder tmp_{"kv-bridge-chord"};
};

TEST_F(Chord, StrokeArgumentsOutsideThePatternAreRefused) {
    StartBridge();
    const struct {
        int key, position, length, result;
    } cases[] = {
        {12, 0, 4, 0},  {0, 0, 1, 0},   {26, 0, 1, -1}, {0, 65, 1, -1},
        {25, 64, 1, 0}, {-1, 0, 1, -1}, {0, -1, 1, -1}, {0, 0, -1, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sg.Call<int>("ChordCreateStroke", c.key, c.position, c.length), c.result)
            << c.key << " " << c.position << " " << c.length;
    // The grid of the base stays empty; asking beyond it writes nothing.
    std::vector<std::int32_t> words(25 * 16, -7);
    ASSERT_EQ(sg.Call<int>("ChordGetMatrixState", words.data(), 25, 16), 0);
    for (std::int32_t w : words) EXPECT_EQ(w, 0);
    EXPECT_EQ(sg.Call<int>("ChordGetMatrixState", words.data(), 26, 16), -1);
}

// A stroke at key 12 plays the sound at its own pitch from beat 0 for one
// beat (18900 frames), then fades; a stroke at step 8 starts it again at
// beat 2. Volume 0.5 halves the samples.
TEST_F(Chord, SaveRendersFourBarsOfTheStrokes) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("ChordSetSound", WriteRamp("ramp.wav", 30000).c_str(), 1, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, 0, 4), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, 8, 4), 0);
    const std::vector<std::int16_t> left = SavedLeft(Save("plain.wav"));
    ASSERT_EQ(left.size(), kSavedFrames);
    EXPECT_NEAR(left[1000], 1001 / 2, 2);
    EXPECT_NEAR(left[18000], 18001 / 2, 2);
    EXPECT_LT(std::abs(left[33000]), 2);  // the first stroke has faded
    EXPECT_NEAR(left[37800 + 1000], 1001 / 2, 2);
    EXPECT_LT(std::abs(left[200000]), 2);

    // A path the writer cannot create, or none, is a failure.
    EXPECT_EQ(sg.Call<int>("ChordSave", (tmp_.Path() / "missing" / "x.wav").string().c_str()), -1);
    EXPECT_EQ(sg.Call<int>("ChordSave", ""), -1);
    EXPECT_FALSE(fs::exists(tmp_.Path() / "missing"));
    EXPECT_EQ(sg.Call<int>("ChordSetSound", (tmp_.Path() / "none.wav").string().c_str(), 1, 0, 0, 0, 0, 1), -1);
}

// Reverse is the effect that shows in the saved samples: a reversed ramp
// starts with its loudest frames.
TEST_F(Chord, EffectSwitchSelectsOneAtATimeAndReverseReachesNewSounds) {
    StartBridge();
    const std::string ramp = WriteRamp("ramp.wav", 30000);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", ramp.c_str(), 1, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, 0, 4), 0);
    auto reversed = [&](const char* name) { return SavedLeft(Save(name))[100] > 1000; };
    EXPECT_FALSE(reversed("a.wav"));
    ASSERT_EQ(sg.Call<int>("ChordSetEffect", 2), 0);
    EXPECT_TRUE(reversed("b.wav"));
    ASSERT_EQ(sg.Call<int>("ChordSetEffect", 2), 0);  // the same again: none
    EXPECT_FALSE(reversed("c.wav"));
    ASSERT_EQ(sg.Call<int>("ChordSetEffect", 2), 0);
    ASSERT_EQ(sg.Call<int>("ChordSetEffect", 4), 0);  // another one replaces it
    EXPECT_FALSE(reversed("d.wav"));
    ASSERT_EQ(sg.Call<int>("ChordSetEffect", 2), 0);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", ramp.c_str(), 1, 0, 0, 0, 0, 1), 0);
    EXPECT_TRUE(reversed("e.wav"));
    EXPECT_EQ(sg.Call<int>("ChordSetEffect", 5), -1);
    EXPECT_EQ(sg.Call<int>("ChordSetEffect", -1), -1);
    EXPECT_TRUE(reversed("f.wav"));
    // A new clip has no sound and no strokes: silence.
    ASSERT_EQ(sg.Call<int>("ChordCreateNewClip"), 0);
    const std::vector<std::int16_t> left = SavedLeft(Save("g.wav"));
    ASSERT_EQ(left.size(), kSavedFrames);
    EXPECT_EQ(left[100], 0);
}

TEST_F(Chord, PreviewPlaysFromTheStartAndKeepsItsPositionWhenStopped) {
    StartBridge();
    // Without a sound the preview does not start.
    ASSERT_EQ(sg.Call<int>("ChordPlay", 1), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sg.Call<double>("GetChordPlayPos"), 0.0);
    ASSERT_EQ(sg.Call<int>("ChordPlay", 0), 0);

    ASSERT_EQ(sg.Call<int>("ChordSetSound", WriteRamp("ramp.wav", 30000).c_str(), 1, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, 0, 22), 0);  // ends at beat 5.5: a loop of two bars
    ASSERT_EQ(sg.Call<int>("ChordLoop", 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordPlay", 1), 0);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (sg.Call<double>("GetChordPlayPos") <= 0.5 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(sg.Call<int>("ChordPlay", 0), 0);
    const double stopped = sg.Call<double>("GetChordPlayPos");
    EXPECT_GT(stopped, 0.5);
    EXPECT_LT(stopped, 8.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(sg.Call<double>("GetChordPlayPos"), stopped);
}

// A sample of a block file is decoded at once, as many bars long as asked.
TEST_F(Chord, BlockSampleIsDecodedAtOnce) {
    StartBridge();
    std::vector<std::int16_t> ramp(30000);
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>(i + 1);
    const std::string block = (tmp_.Path() / "samples.blk").string();
    const std::vector<std::uint8_t> chunk = packedtest::Encode(ramp, "ramp");
    const std::vector<packedtest::Placed> at = packedtest::WriteBlock(block, {chunk});
    // What the codec makes of the chunk, at the chord player's volume of one half.
    const std::vector<std::int16_t> decoded = packedtest::Reference(chunk);
    ASSERT_GT(decoded.size(), 18000u);
    const auto offset = static_cast<int>(at[0].offset), size = static_cast<int>(at[0].size);
    // No length, no left channel, or a file that is no block: no sound.
    EXPECT_EQ(sg.Call<int>("ChordSetSound", block.c_str(), 0, offset, size, 0, 0, 0), -1);
    EXPECT_EQ(sg.Call<int>("ChordSetSound", block.c_str(), 0, offset, 0, 0, 0, 1), -1);
    EXPECT_EQ(sg.Call<int>("ChordSetSound", (tmp_.Path() / "none.blk").string().c_str(), 0, offset, size, 0, 0, 1), -1);
    ASSERT_EQ(sg.Call<int>("ChordSetSound", block.c_str(), 0, offset, size, 0, 0, 1), 0);
    ASSERT_EQ(sg.Call<int>("ChordCreateStroke", 12, 0, 4), 0);
    const std::vector<std::int16_t> left = SavedLeft(Save("block.wav"));
    ASSERT_EQ(left.size(), kSavedFrames);
    for (std::size_t k : {1000u, 9000u, 18000u}) EXPECT_NEAR(left[k], decoded[k] / 2, 2) << k;
    EXPECT_LT(std::abs(left[33000]), 2);
}

}  // namespace

// The generator is not guarded against other threads: a call from elsewhere
// races the user-interface thread's edits of the pattern, and one from the
// preview's feeder would wait for the render lock it renders under. The
// Debug build stops at the call instead.
TEST_F(Chord, CallsOffTheUserInterfaceThreadStopTheDebugBuild) {
#if defined(KV_THREAD_CHECKS)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartBridge();
    ASSERT_EQ(sg.Call<int>("ChordSetEffect", 0), 0);  // this thread is the user-interface thread
    const struct {
        const char* name;
        std::function<void()> call;
    } cases[] = {
        {"ChordCreateStroke", [&] { sg.Call<int>("ChordCreateStroke", 12, 0, 4); }},
        {"ChordCreateNewClip", [&] { sg.Call<int>("ChordCreateNewClip"); }},
        {"ChordSetEffect", [&] { sg.Call<int>("ChordSetEffect", 2); }},
        {"ChordPlay", [&] { sg.Call<int>("ChordPlay", 1); }},
    };
    for (const auto& c : cases) EXPECT_DEATH(kv::test::OnOtherThread(c.call), "off the ui_ thread") << c.name;
#else
    GTEST_SKIP() << "thread checks are compiled in Debug builds only";
#endif
}
