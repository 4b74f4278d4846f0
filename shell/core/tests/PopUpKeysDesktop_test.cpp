// MAIN's keys that pop something up, in the real program on a private X
// desktop, as a new user meets them: Vol and BPM pressed, held and dragged
// to the left end of the slider they pop up, and let go (the value box
// follows, the slider goes away; the song then plays at the new tempo for as
// long as that tempo makes it), and "@" pressed (its menu opens below it).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
namespace {
using namespace std::chrono_literals;

constexpr int32_t kPopUpLookStep = 2;

// Ticks of the sound output that carried the tone (above -30 dBFS).
size_t LoudTicks(const std::vector<int>& levels, size_t from) {
    size_t n = 0;
    for (size_t i = from; i < levels.size(); ++i)
        if (levels[i] > 1036) ++n;
    return n;
}

class PopUpKeysDesktop : public ::testing::Test {
protected:
    ProgramDesktop run{{.width = 1280, .height = 1024, .name = "popupkeys"}};
    kv::test::XDesktop& Desk() { return run.Desk(); }

    // Space plays the song to its end: the ticks of the sound output that
    // carried it.
    size_t PlayedTicks() {
        const Place display = run.PlaceOf("MA_DISPLAY_NAME");
        Desk().MoveTo(display.Cx(), display.Cy());
        const size_t from = run.SoundLevels().size();
        Desk().GetKey("space");
        EXPECT_TRUE(run.SoundRises(from, 10s)) << "the song was not heard";
        EXPECT_TRUE(run.SoundFalls(60s)) << "the song did not end";
        return LoudTicks(run.SoundLevels(), from);
    }

    // Presses a key and holds it until the slider it pops up shows; moves the
    // pointer in steps to beyond the slider's left end and lets go. A step
    // not seen fails the test with the key's name.
    void PressDragRelease(const std::string& key, const std::string& slider, const std::string& valueBox) {
        const Place k = run.PlaceOf(key), s = run.PlaceOf(slider), v = run.PlaceOf(valueBox);
        const std::vector<uint32_t> hidden = Sample(Desk(), s, kPopUpLookStep),
                                    value = Sample(Desk(), v, kPopUpLookStep);
        Desk().MoveTo(k.Cx(), k.Cy());
        EXPECT_TRUE(run.WaitTakenIn(key + ": the pointer on the key"));
        Desk().Press(1);
        const bool shown = ProgramDesktop::Wait([&] { return Sample(Desk(), s, kPopUpLookStep) != hidden; });
        run.Grab(key + "-popped");
        EXPECT_TRUE(shown) << key << ": holding the key popped no slider up";
        // The program put the pointer on the slider's head; the drag goes
        // from there to beyond the track's left end.
        for (int step = 1; step <= 10; ++step) {
            Desk().MoveTo(s.x + s.w / 2 - step * (s.w / 2 + 20) / 10, s.Cy());
            EXPECT_TRUE(run.WaitTakenIn(key + ": step " + std::to_string(step) + " of the drag"));
        }
        const bool followed = ProgramDesktop::Wait([&] { return Sample(Desk(), v, kPopUpLookStep) != value; });
        run.Grab(key + "-dragged");
        EXPECT_TRUE(followed) << key << ": the value box did not follow the drag";
        Desk().Release(1);
        EXPECT_TRUE(ProgramDesktop::WaitFor(key + ": the slider down after the button was let go",
                                            [&] { return Sample(Desk(), s, kPopUpLookStep) == hidden; }));
        const std::vector<uint32_t> after = Sample(Desk(), v, kPopUpLookStep);
        EXPECT_NE(after, value) << key << ": the value went back on release";
        run.Grab(key + "-released");
    }
};

TEST_F(PopUpKeysDesktop, VolAndBpmPopTheirSlidersAndTheSongFollowsTheTempo) {
    KV_SKIP_UNLESS_RUNNING(run);
    // Two bars of a steady tone: 8 beats, 3.4 s at the base tempo of 140.
    fs::create_directories(run.Data() / "Mix");
    ASSERT_TRUE(WriteToneSong(ProgramDesktop::ProgramFolder(), run.Data() / "Mix" / "start.mix"));
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    ASSERT_TRUE(run.WaitSongNameShown(kPopUpLookStep));
    const size_t atBase = PlayedTicks();

    struct Key {
        const char* key;
        const char* slider;
        const char* valueBox;
    };
    for (const Key& k :
         {Key{"MA_VOLUME", "MA_VOLUME_SCROLL", "MA_VOLUME_TEXT"}, Key{"MA_PITCH", "MA_PITCH_SCROLL", "MA_PITCH_TEXT"}})
        PressDragRelease(k.key, k.slider, k.valueBox);

    // The tempo's left end is 60 BPM: the song sounds more than twice as long
    // as at 140 (the sound output's ticks are 10 ms of sound each).
    const size_t atSixty = PlayedTicks();
    std::printf("ticks of sound: %zu at 140 BPM, %zu after the tempo was dragged to 60\n", atBase, atSixty);
    EXPECT_GT(double(atSixty), 1.8 * double(atBase)) << "the song did not slow down";
}

TEST_F(PopUpKeysDesktop, TheWebKeyOpensItsMenu) {
    KV_SKIP_UNLESS_RUNNING(run);
    ASSERT_TRUE(run.Start()) << "MAIN did not show";
    const Place key = run.PlaceOf("MA_WWW");
    // The menu opens below the keys at the right; the pointer rests beside it.
    const Place below{key.x - 160, key.y + key.h + 4, 220, 60};
    Desk().MoveTo(2, 2);
    const std::vector<uint32_t> closed = Sample(Desk(), below, kPopUpLookStep);
    run.Click(key);
    Desk().MoveTo(2, 2);
    EXPECT_TRUE(ProgramDesktop::WaitFor("a menu below the web key",
                                        [&] { return Sample(Desk(), below, kPopUpLookStep) != closed; }));
    run.Grab("www-menu");
    Desk().GetKey("Escape");
    EXPECT_TRUE(
        ProgramDesktop::WaitFor("the menu closed", [&] { return Sample(Desk(), below, kPopUpLookStep) == closed; }));
}

}  // namespace
}  // namespace kv::shell::test
