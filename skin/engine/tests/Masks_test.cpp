/*
 * Checks how a scene window gets its shape from a mask, given either as a file of outline points
 * or as a bitmap that the region library converts to such points. ResolveSceneMask uses a sound
 * point file that is not older than its bitmap; otherwise it converts the bitmap into the cache
 * folder and reads the points from there. The outline is then fitted to the window's size, and the
 * tests count or probe the covered pixels. File times decide which source wins, so the tests set
 * them by hand.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "skin/engine/SceneMasks.h"
#include "skin/engine/tests/EngineFixture.h"
#include "testing/TempFolder.h"

using namespace kv::skin;
using namespace kv::skin::test;
namespace fs = std::filesystem;

namespace {

// Writes x and then y of each point as four bytes, lowest first, eight bytes a point. cutBytes
// drops bytes from the end to leave a broken last point: the four points of kSquare make 32 bytes,
// and a cut of 3 leaves 29. It must not exceed the bytes written.
void WritePoints(const fs::path& p, const std::vector<std::pair<int32_t, int32_t>>& pts, size_t cutBytes = 0) {
    std::string bytes;
    for (auto [x, y] : pts)
        for (int32_t v : {x, y})
            for (int k = 0; k < 4; ++k) bytes.push_back(char((uint32_t(v) >> (8 * k)) & 0xFF));
    bytes.resize(bytes.size() - cutBytes);
    std::ofstream(p, std::ios::binary) << bytes;
}

// Dates p five seconds after the other file, so that which one is newer does not hang on how fast
// the two were written.
void TouchLater(const fs::path& p, const fs::path& than) {
    fs::last_write_time(p, fs::last_write_time(than) + std::chrono::seconds(5));
}

const std::vector<std::pair<int32_t, int32_t>> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

// Loaded once, at the first call, and shared by the tests.
const RegionLibrary& Library() {
    static const RegionLibrary lib = LoadRegionLibrary(KV_REGION_LIBRARY);
    return lib;
}

// The library with its conversion replaced.
RegionLibrary WithConverter(MaskConverter convert) {
    // Works on a copy, so a replaced converter does not leak into other tests. An empty one keeps
    // the library's own conversion.
    RegionLibrary lib = Library();
    if (convert) lib.convert = std::move(convert);
    return lib;
}

}  // namespace

TEST_F(EngineFixture, SceneMasksComeFromPointFilesAndBitmaps) {
    ASSERT_EQ(InitSkin(), ZkAppMaster2::kInitDone);
    // The pool's points, drawn for 100 x 50, stretched to 200 x 100: the cut
    // corner moves with the right edge.
    const auto pool = engine->GetSceneWindowHwnd(5);
    ASSERT_NE(layer->Shape(pool), nullptr);
    EXPECT_TRUE(layer->Covers(pool, 100, 50));
    EXPECT_TRUE(layer->Covers(pool, 170, 2));
    EXPECT_FALSE(layer->Covers(pool, 198, 2));
    EXPECT_TRUE(layer->Covers(pool, 198, 98));
    // The dialog's bitmap mask, a diamond.
    const auto dialog = engine->GetSceneWindowHwnd(4);
    ASSERT_NE(layer->Shape(dialog), nullptr);
    EXPECT_TRUE(layer->Covers(dialog, 100, 50));
    EXPECT_FALSE(layer->Covers(dialog, 2, 2));
    // A diamond fills half of its rectangle, 10000 of 20000 pixels; the 300 leave room for its
    // stepped edges.
    EXPECT_NEAR(double(layer->Shape(dialog)->Count()), 200 * 100 / 2.0, 300);
    EXPECT_EQ(layer->Shape(engine->GetSceneWindowHwnd(1)), nullptr);
}

TEST_F(EngineFixture, DamagedOrStalePointFilesAreNotTrusted) {
    const fs::path dir = scratch / "skin";
    fs::create_directories(dir);
    // The bitmap: a filled 20 x 20 square at the top left of a 40 x 40 mask.
    {
        const int w = 40, h = 40;
        std::string px;
        // Bitmap rows are stored from the bottom up, so the loop starts at the last one. A row is
        // 40 * 3 = 120 bytes, a multiple of four, and needs no padding.
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x) {
                const char v = (x < 20 && y < 20) ? char(0xFF) : 0;
                px += std::string{v, v, v};
            }
        std::string file = "BM";
        auto le = [&](uint32_t v, int n) {
            for (int k = 0; k < n; ++k) file.push_back(char((v >> (8 * k)) & 0xFF));
        };
        // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
        le(uint32_t(54 + px.size()), 4), le(0, 4), le(54, 4);
        le(40, 4), le(w, 4), le(h, 4), le(1, 2), le(24, 2), le(0, 4), le(uint32_t(px.size()), 4), le(0, 4), le(0, 4),
            le(0, 4), le(0, 4);
        std::ofstream(dir / "m.bmp", std::ios::binary) << file << px;
    }
    const std::string base = (dir / "m").string();
    const fs::path cache = scratch / "masks";
    ASSERT_TRUE(Library()) << KV_REGION_LIBRARY;
    // Bits set in a 40 x 40 window; -1 no shape: the window stays rectangular
    // (there is no second route that would read the bitmap itself).
    const struct {
        const char* what;
        std::function<void()> prepare;
        MaskConverter converter;
        int64_t expectCount;
    } cases[] = {
        {"sound point file",
         [&] {
             // The 10 x 10 outline is stretched to the 40 x 40 window, hence 1600 pixels.
             WritePoints(dir / "m.msk", kSquare);
             TouchLater(dir / "m.msk", dir / "m.bmp");
         },
         {},
         1600},
        {"short point file",
         [&] {
             WritePoints(dir / "m.msk", kSquare, 3);
             TouchLater(dir / "m.msk", dir / "m.bmp");
         },
         {},
         -2},
        {"too few points",
         [&] {
             WritePoints(dir / "m.msk", {{0, 0}, {5, 5}});
             TouchLater(dir / "m.msk", dir / "m.bmp");
         },
         {},
         -2},
        {"coordinate out of range",
         [&] {
             WritePoints(dir / "m.msk", {{0, 0}, {70000, 0}, {9, 9}});
             TouchLater(dir / "m.msk", dir / "m.bmp");
         },
         {},
         -2},
        {"older than its bitmap",
         [&] {
             // The points themselves are sound here; only the newer bitmap rules them out.
             WritePoints(dir / "m.msk", kSquare);
             TouchLater(dir / "m.bmp", dir / "m.msk");
         },
         {},
         -2},
        {"converter writes garbage",
         [&] {
             // The cases run in order and build on each other: from here on no point file lies
             // beside the bitmap, and the converter alone decides.
             fs::remove(dir / "m.msk");
             fs::remove_all(cache);
         },
         [](const std::string&, const std::string& out) {
             // Reports success over three bytes of rubbish, so the written file has to be checked,
             // not just the return value.
             std::ofstream(out, std::ios::binary) << "xyz";
             return 0;
         },
         -1},
        {"converter fails", [&] { fs::remove_all(cache); }, [](const std::string&, const std::string&) { return -3; },
         -1},
        {"converter result cached",
         [&] {
             fs::remove_all(cache);
             // Puts the bitmap a minute back, so that the points converted now are the newer file
             // and can be used again after the loop.
             fs::last_write_time(dir / "m.bmp", fs::file_time_type::clock::now() - std::chrono::seconds(60));
         },
         [](const std::string&, const std::string& out) {
             WritePoints(out, {{0, 0}, {5, 0}, {5, 5}, {0, 5}});
             return 0;
         },
         1600},
    };
    for (const auto& c : cases) {
        c.prepare();
        // Each case starts without cached points, or an earlier conversion could answer for it.
        fs::remove_all(cache);
        const SceneMaskResult r = ResolveSceneMask(base, 40, 40, cache, WithConverter(c.converter));
        if (c.expectCount == -1) {
            EXPECT_FALSE(r.shape.has_value()) << c.what;
            continue;
        }
        ASSERT_TRUE(r.shape.has_value()) << c.what;
        // -2: the library's conversion of the bitmap, its 20 x 20 square
        // stretched to the window as every point file is.
        if (c.expectCount == -2) {
            EXPECT_EQ(r.shape->Count(), 1600) << c.what << " from " << r.source;
            // The source has to lie in the cache: the count alone would be 1600 for the rejected
            // square as well.
            EXPECT_EQ(fs::path(r.source).parent_path(), cache) << c.what;
            continue;
        }
        EXPECT_EQ(r.shape->Count(), c.expectCount) << c.what << " from " << r.source;
        if (fs::exists(cache))
            for (const auto& e : fs::directory_iterator(cache))
                if (e.path().extension() == ".tmp") ADD_FAILURE() << "temporary file left: " << e.path();
    }
    // The cached point file is used again while it is not older than the bitmap.
    RegionLibrary noConversion = Library();
    // A converter that can only fail: the shape must come from the points the last case left in
    // the cache.
    noConversion.convert = [](const std::string&, const std::string&) { return -1; };
    const SceneMaskResult again = ResolveSceneMask(base, 40, 40, cache, noConversion);
    EXPECT_EQ(again.shape->Count(), 1600);
    EXPECT_EQ(fs::path(again.source).parent_path(), cache);
}

TEST(RegionPoints, ResizeMovesThePointsBeyondTheMiddle) {
    // A 100 x 50 outline with a cut corner, drawn at 200 x 100: the corner
    // moves with the right edge, the left part stays.
    const kv::test::TempFolder folder("kv-region");
    const fs::path& dir = folder.Path();
    // Points beyond the middle move by the difference in size, 100 and 50: (80, 0) goes to (180,
    // 0) and (100, 20) to (200, 20), while (0, 0) stays. Plain scaling would run the cut from
    // (160, 0) to (200, 40) and lose (170, 2), which is why that pixel is tested.
    WritePoints(dir / "p.msk", {{0, 0}, {80, 0}, {100, 20}, {100, 50}, {0, 50}});
    const SceneMaskResult r = ResolveSceneMask((dir / "p").string(), 200, 100, dir / "cache", Library());
    ASSERT_TRUE(r.shape.has_value());
    EXPECT_TRUE(r.shape->Test(10, 90));
    EXPECT_TRUE(r.shape->Test(170, 2));
    EXPECT_FALSE(r.shape->Test(195, 3));
    EXPECT_TRUE(r.shape->Test(198, 98));
}

TEST(RegionPoints, TheSameMaskTakesTheSameShapeWhetherConvertedNowOrReadFromTheCache) {
    const kv::test::TempFolder folder("kv-region-again");
    const fs::path& dir = folder.Path();
    const std::string base = SkinFolder() + "/pics/grafiki/dlgmask";
    // The cache folder starts empty, so the first call has to convert and the second can read what
    // it left. The shapes must agree pixel for pixel.
    const SceneMaskResult first = ResolveSceneMask(base, 200, 100, dir, Library());
    const SceneMaskResult second = ResolveSceneMask(base, 200, 100, dir, Library());
    ASSERT_TRUE(first.shape.has_value());
    ASSERT_TRUE(second.shape.has_value());
    EXPECT_EQ(*first.shape, *second.shape);
}
