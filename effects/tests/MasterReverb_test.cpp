#include "effects/effectbay/MasterReverb.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "effects/dsp/Random.h"
#include "effects/tests/PatternFixture.h"
#include "effects/tests/TestUtil.h"
#include "testing/TempFolder.h"

using kv::rack::MasterReverb;

TEST(MasterReverb, LoadPatternOnce) {
    MasterReverb r;
    EXPECT_EQ(r.LoadPattern("/nonexistent/reverb.pattern"), 0);
    EXPECT_EQ(r.LoadPattern(nullptr), 0);
    EXPECT_FALSE(r.Present());
    // A copy that disappears after the load proves the third call reads nothing.
    const kv::test::TempFolder folder("effectbay");
    const std::string copy = folder.File("once.pattern");
    std::filesystem::copy_file(kv::test::DefaultPatternPath(), copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(r.LoadPattern(copy.c_str()), 1);
    std::filesystem::remove(copy);
    EXPECT_EQ(r.LoadPattern(copy.c_str()), 1);
    EXPECT_TRUE(r.Present());
    EXPECT_EQ(r.Switch(), 0);
}

TEST(MasterReverb, RefusedFilesLeaveNoReverb) {
    const kv::test::TempFolder folder("effectbay");
    const std::string path = folder.File("bad.pattern");
    for (const char* text : {"", "3 2 3 5 1 2 1 0 0 1 lonely 1 1 0 0 1 1", "5 2 3"}) {
        std::ofstream(path) << text;
        MasterReverb r;
        EXPECT_EQ(r.LoadPattern(path.c_str()), 0) << text;
        EXPECT_FALSE(r.Present());
        EXPECT_EQ(r.SetColor(1), 0);
    }
}

TEST(MasterReverb, EverythingIsIgnoredWithoutAReverb) {
    MasterReverb r;
    for (int c : {-1, 0, 2, 4, 5}) EXPECT_EQ(r.SetColor(c), 0) << c;
    const std::int32_t on = 1;
    r.Enable(&on);
    EXPECT_EQ(r.Switch(), 0);
    std::vector<float> buf(16, 1.0f), out(16, 2.0f);
    EXPECT_FALSE(r.Process(buf.data(), out.data(), 16));
    EXPECT_EQ(out, std::vector<float>(16, 2.0f));
}

TEST(MasterReverb, ColourRangeAndTheSwitchRunOnlyOnExactlyOne) {
    MasterReverb r;
    ASSERT_EQ(r.LoadPattern(kv::test::DefaultPatternPath().c_str()), 1);
    EXPECT_EQ(r.SetColor(5), 0);
    EXPECT_EQ(r.SetColor(-1), 0);
    EXPECT_EQ(r.SetColor(65536 + 5), 0);
    std::vector<float> in(256, 100.0f), out(256, 0.0f);
    const std::int32_t two = 2, one = 1;
    r.Enable(&two);
    EXPECT_EQ(r.Switch(), 2);
    EXPECT_FALSE(r.Process(in.data(), out.data(), 256));
    r.Enable(&one);
    EXPECT_TRUE(r.Process(in.data(), out.data(), 256));
}

TEST(MasterReverb, RebuildRunsWithTheStageOffAndDropsCallsMeanwhile) {
    kv::SeedRand(1);
    MasterReverb r;
    ASSERT_EQ(r.LoadPattern(kv::test::DefaultPatternPath().c_str()), 1);
    const std::int32_t one = 1;
    r.Enable(&one);
    r.SetFXVolume(700);
    ASSERT_FLOAT_EQ(r.Unit()->Wet(), 1.4f);
    // Feed the reverb so its memories are not empty.
    std::vector<float> in = kv::test::Sine(300.0, 8000.0, 4096), out(4096);
    ASSERT_TRUE(r.Process(in.data(), out.data(), 4096));

    std::vector<float> silent(4096, 0.0f);
    {
        // Holding the stage keeps the rebuild from finishing while we look.
        std::lock_guard<std::mutex> hold(r.StageLockForTests());
        ASSERT_EQ(r.SetColor(3), 1);
        while (r.Switch() != 0) std::this_thread::yield();
        EXPECT_TRUE(r.Rebuilding());
        EXPECT_EQ(r.SetColor(2), 0);  // a second colour while the first is built
        r.SetFXVolume(100);           // dropped, not queued
        r.Enable(&one);
        EXPECT_EQ(r.Switch(), 0);
    }
    r.WaitIdle();
    EXPECT_FALSE(r.Rebuilding());
    EXPECT_EQ(r.Switch(), 1);  // back on, from cleared memories
    EXPECT_FLOAT_EQ(r.Unit()->Wet(), 1.4f);
    EXPECT_EQ(r.Unit()->Settings().room, 3);
    // Cleared: silence in gives silence out.
    ASSERT_TRUE(r.Process(silent.data(), out.data(), 4096));
    EXPECT_EQ(out, silent);
}

TEST(MasterReverb, RebuildWithTheSwitchOffKeepsItOffAndTheMemories) {
    kv::SeedRand(1);
    MasterReverb r;
    ASSERT_EQ(r.LoadPattern(kv::test::DefaultPatternPath().c_str()), 1);
    const std::int32_t one = 1, zero = 0;
    r.Enable(&one);
    r.SetPredelay(1000);  // the pre-delay ring keeps what went in before the rebuild
    std::vector<float> in = kv::test::Sine(300.0, 8000.0, 4096), out(4096);
    ASSERT_TRUE(r.Process(in.data(), out.data(), 4096));
    r.Enable(&zero);
    ASSERT_EQ(r.SetColor(4), 1);
    r.WaitIdle();
    EXPECT_EQ(r.Switch(), 0);
    std::vector<float> silent(512, 0.0f), tail(512);
    r.Unit()->Process(silent.data(), tail.data(), 512);
    EXPECT_GT(kv::test::Rms(tail), 1.0);  // not cleared
}

TEST(MasterReverb, RenderAndRebuildFromTwoThreads) {
    // A render loop on one thread while colours are rebuilt from another: the
    // render never waits for a rebuild and never sees a half-built network.
    kv::SeedRand(1);
    MasterReverb r;
    ASSERT_EQ(r.LoadPattern(kv::test::DefaultPatternPath().c_str()), 1);
    const std::int32_t one = 1;
    r.Enable(&one);
    std::atomic<bool> stop{false};
    std::atomic<int> skipped{0}, ran{0};
    std::thread render([&] {
        std::vector<float> in = kv::test::Sine(200.0, 8000.0, 512), out(512);
        while (!stop.load()) {
            if (r.Process(in.data(), out.data(), 512)) {
                ++ran;
                for (float v : out) ASSERT_TRUE(std::isfinite(v));
            } else {
                ++skipped;
            }
        }
    });
    for (int c = 0; c < 10; ++c) {
        while (r.SetColor(c % 5) == 0) std::this_thread::yield();
        r.WaitIdle();
    }
    stop = true;
    render.join();
    EXPECT_EQ(r.Switch(), 1);
    EXPECT_GT(ran.load(), 0);
}
