// The animator's colour table over small fixture files: the formula at its
// corners, the text it answers, values held to their ranges, and files of
// the wrong length.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/scenes/animator/kv_Color.h"
#include "testing/TempFolder.h"

namespace kv::shell::test {
namespace {

namespace fs = std::filesystem;

// A table whose entry i is (i, 255 - i, i / 2), with entry 5 = (200, 55, 30)
// and entry 7 = (255, 8, 0).
std::vector<uint8_t> FixtureBytes(size_t size = 768) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) {
        const size_t entry = i / 3, channel = i % 3;
        bytes[i] = static_cast<uint8_t>(channel == 0 ? entry : channel == 1 ? 255 - entry : entry / 2);
    }
    auto put = [&](size_t entry, uint8_t r, uint8_t g, uint8_t b) {
        if (3 * entry + 2 >= size) return;
        bytes[3 * entry] = r;
        bytes[3 * entry + 1] = g;
        bytes[3 * entry + 2] = b;
    };
    put(5, 200, 55, 30);
    put(7, 255, 8, 0);
    return bytes;
}

class ColorFile : public ::testing::Test {
protected:
    kv::test::TempFolder temp{"kv_color"};
    fs::path folder = temp.Path();
    std::string Folder() const { return folder.string() + "/"; }
    void Write(const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder / kv_Color::kFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
};

struct ColourCase {
    int32_t index, intensity, brightness;
    int32_t red, green, blue;
    const char* text;
};

TEST_F(ColorFile, TheFormulaGivesTheFileColourBlackWhiteAndRoundsHalvesToEven) {
    Write(FixtureBytes());
    kv_Color colors;
    colors.InitColors(Folder());
    const ColourCase cases[] = {
        // Full intensity and brightness: the bytes of the file.
        {5, 100, 100, 200, 55, 30, "&H1E37C8"},
        // Brightness 0 is black, 200 white, whatever the rest.
        {5, 100, 0, 0, 0, 0, "&H000000"},
        {99, 37, 0, 0, 0, 0, "&H000000"},
        {5, 100, 200, 255, 255, 255, "&HFFFFFF"},
        {0, 0, 200, 255, 255, 255, "&HFFFFFF"},
        // Intensity 0: every channel at the base level, the smallest channel.
        {5, 0, 100, 30, 30, 30, "&H1E1E1E"},
        // 150 on 55: 50 x 2 + 55; 142.5 and 227.5 to the even neighbours;
        // 50 on 55 is 27.5, to the even 28.
        {5, 100, 150, 228, 155, 142, "&H8E9BE4"},
        {5, 100, 50, 100, 28, 15, "&H0F1C64"},
        // Single digits are padded.
        {7, 100, 100, 255, 8, 0, "&H0008FF"},
    };
    for (const ColourCase& c : cases) {
        int32_t r = -1, g = -1, b = -1;
        EXPECT_EQ(colors.ChangeColor(c.index, c.intensity, c.brightness, r, g, b), c.text)
            << c.index << "/" << c.intensity << "/" << c.brightness;
        EXPECT_EQ(r, c.red);
        EXPECT_EQ(g, c.green);
        EXPECT_EQ(b, c.blue);
    }
}

TEST(Color, FiveAtHalfBrightnessRoundsTheHalfDown) {
    // One entry of (5, 5, 5): 2.5 goes to the even 2.
    std::vector<uint8_t> bytes(768, 0);
    bytes[15] = bytes[16] = bytes[17] = 5;
    kv_Color colors;
    colors.SetTable(bytes.data(), bytes.size());
    int32_t r = 0, g = 0, b = 0;
    colors.ChangeColor(5, 100, 50, r, g, b);
    EXPECT_EQ(r, 2);
    EXPECT_EQ(g, 2);
    EXPECT_EQ(b, 2);
}

TEST(Color, ValuesOutOfTheirRangesAreHeldToTheNearestEnd) {
    const std::vector<uint8_t> bytes = FixtureBytes();
    kv_Color colors;
    colors.SetTable(bytes.data(), bytes.size());
    struct Values {
        int32_t index, intensity, brightness;
    };
    struct Held {
        Values given, same;
    };
    const Held cases[] = {
        {{300, 100, 100}, {255, 100, 100}},   {{-4, 100, 100}, {0, 100, 100}}, {{5, 250, 100}, {5, 100, 100}},
        {{5, -20, 100}, {5, 0, 100}},         {{5, 100, 400}, {5, 100, 200}},  {{5, 100, -1}, {5, 100, 0}},
        {{9, 1000000, -100000}, {9, 100, 0}},
    };
    for (const Held& h : cases) {
        int32_t r1 = 0, g1 = 0, b1 = 0, r2 = 0, g2 = 0, b2 = 0;
        const std::string got = colors.ChangeColor(h.given.index, h.given.intensity, h.given.brightness, r1, g1, b1);
        EXPECT_EQ(got, colors.ChangeColor(h.same.index, h.same.intensity, h.same.brightness, r2, g2, b2))
            << h.given.index << "/" << h.given.intensity << "/" << h.given.brightness;
        EXPECT_EQ((std::vector<int32_t>{r1, g1, b1}), (std::vector<int32_t>{r2, g2, b2}));
        for (int32_t v : {r1, g1, b1}) {
            EXPECT_GE(v, 0);
            EXPECT_LE(v, 255);
        }
    }
}

TEST_F(ColorFile, AShortFileLeavesTheRestBlackALongOneIsReadToTheTableAndNoFileIsAllBlack) {
    int32_t r = 0, g = 0, b = 0;
    {
        // Entries 0..5 whole, entry 6 cut after its red: 6 and on stay black.
        Write(FixtureBytes(19));
        kv_Color colors;
        colors.InitColors(Folder());
        EXPECT_EQ(colors.ChangeColor(5, 100, 100, r, g, b), "&H1E37C8");
        EXPECT_EQ(colors.ChangeColor(6, 100, 100, r, g, b), "&H000000");
        EXPECT_EQ(colors.ChangeColor(255, 100, 100, r, g, b), "&H000000");
    }
    {
        std::vector<uint8_t> bytes = FixtureBytes(1000);
        Write(bytes);
        kv_Color colors;
        colors.InitColors(Folder());
        EXPECT_EQ(colors.ChangeColor(255, 100, 100, r, g, b), "&H7F00FF");
    }
    {
        fs::remove(folder / kv_Color::kFileName);
        kv_Color colors;
        colors.InitColors(Folder());
        EXPECT_EQ(colors.ChangeColor(5, 100, 100, r, g, b), "&H000000");
        EXPECT_EQ(colors.GetEntry(5).base, 0);
    }
}

}  // namespace
}  // namespace kv::shell::test
