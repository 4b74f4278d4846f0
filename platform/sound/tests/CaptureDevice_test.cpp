// The capture device over SDL's disk driver, which reads a raw file in real
// time in place of a sound card. A program of its own: SDL picks its audio
// driver once per process.
#include "platform/sound/CaptureDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/TempFolder.h"

using namespace kv::sound;

TEST(CaptureDevice, NullBackendOpensAndStaysQuiet) {
    CaptureRing ring;
    CaptureDevice device(CaptureDevice::Backend::Null);
    std::string error;
    ASSERT_TRUE(device.Start(ring, error)) << error;
    EXPECT_EQ(device.Position(), 0);
    EXPECT_FALSE(ring.Done(0));
    device.Stop();
    EXPECT_EQ(device.Position(), std::nullopt);
}

TEST(CaptureDevice, SdlDiskDriverFillsTheRingWithTheInputFile) {
    kv::test::TempFolder folder("kv-capture");
    const std::string input = (folder.Path() / "in.raw").string();
    std::vector<std::int16_t> samples(3 * CaptureRing::kBlockBytes / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = std::int16_t((i * 37) % 20000 - 10000);
    {
        std::ofstream out(input, std::ios::binary);
        out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    }
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
    ::setenv("SDL_DISKAUDIOFILE", (folder.Path() / "out.raw").c_str(), 1);

    CaptureRing ring;
    CaptureDevice device(CaptureDevice::Backend::Sdl);
    std::string error;
    ASSERT_TRUE(device.Start(ring, error)) << error;
    // Waits for the state it needs; the bound only ends a broken run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ring.Done(1) && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    device.Stop();
    ASSERT_TRUE(ring.Done(0));
    ASSERT_TRUE(ring.Done(1));
    const auto first = ring.Recorded(0);
    ASSERT_EQ(first.size(), CaptureRing::kBlockBytes);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), reinterpret_cast<const std::uint8_t*>(samples.data())));
    EXPECT_GE(ring.Position(), std::int64_t(2 * CaptureRing::kBlockBytes));
}

TEST(CaptureDevice, AMissingSdlDeviceIsRefusedWithAReason) {
    CaptureRing ring;
    CaptureDevice device(CaptureDevice::Backend::Sdl, "no such capture device");
    std::string error;
    EXPECT_FALSE(device.Start(ring, error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(device.Position(), std::nullopt);
}
