// The start-up intro of the real program on a private X desktop, fresh
// home: the desktop behind it (a coloured root window) half darkened with the
// logo in the middle, the logo sound at the sound output, MAIN once the cover
// is gone; and with Shift held at the start, none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "skin/engine/IntroPicture.h"
#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {

constexpr uint32_t kRootColour = 0x4080C0;

// The logo of the level the program reads, and where the intro centres it.
struct Logo {
    Picture picture;
    int32_t left = 0, top = 0;
    // Up to count points where the logo lights a pixel, spread over it.
    std::vector<std::pair<int32_t, int32_t>> LitPoints(size_t count) const {
        std::vector<std::pair<int32_t, int32_t>> points;
        for (int32_t y = picture.height / 8; y < picture.height && points.size() < count; y += picture.height / 4)
            for (int32_t x = picture.width / 8; x < picture.width && points.size() < count; x += picture.width / 4)
                if (picture.At(x, y) != 0) points.push_back({x, y});
        return points;
    }
};

Logo LogoOf(ProgramDesktop& run) {
    Logo logo;
    logo.picture =
        ReadBmp(run.Skin().folder / "pics" /
                fs::path(run.Skin().db->GetGrafikstring().substr(0, run.Skin().db->GetGrafikstring().size() - 1)) /
                "kuvo34.bmp");
    logo.left = kv::skin::CentredOffset(run.Width(), logo.picture.width);
    logo.top = kv::skin::CentredOffset(run.Height(), logo.picture.height);
    return logo;
}

// The screen shows the intro's checkerboard over the root's colour in the
// 4 x 2 pixels from (x, y): the pixels where x + y is odd darkened, in rows
// that alternate. The block is read in one request, a snapshot of one moment.
// Two pixels read one after the other took a window being mapped for the
// intro: the root's colour at the first read, the new window's unpainted
// black at the second, although no intro was shown.
bool Checkerboard(kv::test::XDesktop& desk, int32_t x, int32_t y) {
    constexpr int32_t kColumns = 4, kRows = 2;
    const std::vector<uint32_t> block = desk.GetArea(x, y, kColumns, kRows);
    if (block.size() != size_t(kColumns * kRows)) return false;
    for (int32_t row = 0; row < kRows; ++row)
        for (int32_t column = 0; column < kColumns; ++column) {
            const bool kept = (x + column + y + row) % 2 == 0;
            if (block[size_t(row * kColumns + column)] != (kept ? kRootColour : 0u)) return false;
        }
    return true;
}

size_t FirstHeard(const std::vector<int>& levels) {
    // -30 dBFS of full scale.
    const auto it = std::find_if(levels.begin(), levels.end(), [](int v) { return v > 1036; });
    return static_cast<size_t>(it - levels.begin());
}

TEST(IntroDesktop, TheLogoShowsOnTheHalfDarkScreenWithItsSoundUntilMainShows) {
    ProgramDesktop run({.name = "intro"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    desk.PaintRoot(kRootColour);
    const Logo logo = LogoOf(run);
    ASSERT_GT(logo.picture.width, 0);
    const auto lit = logo.LitPoints(6);
    ASSERT_FALSE(lit.empty());

    run.Launch();
    const auto logoShown = [&] {
        return std::all_of(lit.begin(), lit.end(), [&](const auto& p) {
            return desk.GetPixel(logo.left + p.first, logo.top + p.second) == logo.picture.At(p.first, p.second);
        });
    };
    ASSERT_TRUE(ProgramDesktop::WaitFor("the logo in the middle of the screen", logoShown));
    EXPECT_TRUE(run.Grab("logo"));
    // Around it the desktop, every other pixel darkened (near the corners and
    // beside the logo).
    for (const auto& [x, y] : std::vector<std::pair<int32_t, int32_t>>{
             {10, 10}, {run.Width() - 20, run.Height() - 20}, {logo.left - 12, logo.top + 3}})
        EXPECT_TRUE(Checkerboard(desk, x, y)) << x << "," << y;

    // MAIN comes once the cover is gone: the checkerboard with it.
    ASSERT_TRUE(ProgramDesktop::WaitFor("MAIN's arranger button lit",
                                        [&] { return run.ShowsElement("MA_MAIN", run.MainX(), run.MainY(), true); }));
    EXPECT_FALSE(Checkerboard(desk, 10, 10));
    EXPECT_TRUE(run.Grab("main"));

    // The logo sound was heard within its first second.
    ASSERT_TRUE(run.SoundRises(0));
    EXPECT_LT(FirstHeard(run.SoundLevels()), 100u);
    EXPECT_TRUE(run.Terminate());
}

TEST(IntroDesktop, ShiftHeldAtTheStartShowsNoIntroAndPlaysNoSound) {
    ProgramDesktop run({.name = "intro-skip"});
    KV_SKIP_UNLESS_RUNNING(run);
    kv::test::XDesktop& desk = run.Desk();
    desk.PaintRoot(kRootColour);
    desk.KeyDown("Shift_L");
    // The test's own premise: the X server has Shift down before the program
    // starts and asks it.
    ASSERT_TRUE(ProgramDesktop::WaitFor("Shift held at the X server", [&] { return desk.KeyHeld("Shift_L"); }));
    run.Launch();
    bool checkerboardSeen = false;
    const bool mainShown = ProgramDesktop::Wait([&] {
        checkerboardSeen = checkerboardSeen || Checkerboard(desk, 10, 10);
        return run.ShowsElement("MA_MAIN", run.MainX(), run.MainY(), true);
    });
    desk.KeyUp("Shift_L");
    ASSERT_TRUE(mainShown);
    EXPECT_TRUE(run.Grab("main"));
    EXPECT_FALSE(checkerboardSeen);
    const std::vector<int> levels = run.SoundLevels();
    EXPECT_EQ(FirstHeard(levels), levels.size()) << "a sound was heard at the start";
    EXPECT_TRUE(run.Terminate());
}

}  // namespace
}  // namespace kv::shell::test
