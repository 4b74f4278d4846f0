// The engine window exports: where the arranger shows the song.
#include <limits>
#include <string>

#include "bridge/Soundgate.h"
#include "bridge/tests/SoundgateLib.h"
#include "common/DocCommandInterpreter.h"

namespace {

class Windows : public BridgeTest {
protected:
    // Reads the value from the arranger module itself, so the tests check what reached the view
    // and not only what the export returned.
    double ArrangerDouble(const KVGUID& id) { return Arranger().Call<double>("TestArranger_ModuleDouble", &id); }
};

TEST_F(Windows, SeekToBarAndMixPositionScrollTheArranger) {
    StartBridge();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* call;
        double argument;
        int result;
        double shownBar;  // afterwards
    } cases[] = {
        {"SeekToBar", 2.5, 0, 2.5},      {"SeekToBar", -0.5, -1, 2.5},   {"SeekToBar", nan, -1, 2.5},
        {"SetMainMixPos", 12.0, 0, 3.0}, {"SetMainMixPos", 0.0, 0, 0.0}, {"SetMainMixPos", -4.0, -1, 0.0},
        {"SetMainMixPos", nan, -1, 0.0}, {"SeekToBar", 0.0, 0, 0.0},
    };
    // All rows run against one bridge, so their order matters: a refused row repeats the bar that
    // the row before it left. SeekToBar takes bars, while SetMainMixPos takes beats, so 12.0 shows
    // bar 12 / 4 = 3.
    for (const auto& c : cases) {
        EXPECT_EQ(sg.Call<int>(c.call, c.argument), c.result) << c.call << " " << c.argument;
        // A NaN that slipped through would fail here, since NaN equals nothing, itself included.
        EXPECT_EQ(ArrangerDouble(KvId::ViewShownBar), c.shownBar) << c.call << " " << c.argument;
    }
}

TEST_F(Windows, ArrangerScrollsAndShowsWhatItIsTold) {
    StartBridge();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* call;
        double argument;
        int result;
        KVGUID id;
        double value;  // of that arranger parameter afterwards
    } cases[] = {
        {"SetDisplayXPos", 1015.0, 0, KvId::ScrollPosX, 1.0}, {"SetDisplayXPos", -15.0, 0, KvId::ScrollPosX, 0.0},
        {"SetDisplayXPos", 500.0, 0, KvId::ScrollPosX, 0.5},  {"SetDisplayXPos", nan, -1, KvId::ScrollPosX, 0.5},
        {"SetDisplayYPos", 0.25, 0, KvId::ScrollPosY, 0.25},  {"SetDisplayYPos", nan, -1, KvId::ScrollPosY, 0.25},
    };
    // The horizontal position comes in thousandths and is held between 0 and 1: 500 gives 0.5,
    // 1015 would give 1.015 and stops at 1.0, and -15 stops at 0. The vertical one is passed on as
    // it is. Each refused NaN row expects the value set just before it, so the rows can't be
    // reordered freely.
    for (const auto& c : cases) {
        EXPECT_EQ(sg.Call<int>(c.call, c.argument), c.result) << c.call << " " << c.argument;
        EXPECT_DOUBLE_EQ(ArrangerDouble(c.id), c.value) << c.call << " " << c.argument;
    }
    ASSERT_EQ(sg.Call<int>("SeekToTrack", 7), 0);
    EXPECT_EQ(ArrangerDouble(KvId::ViewShownTrack), 7.0);
}

TEST_F(Windows, ArrangerWindowMovesRedrawsAndTakesABackground) {
    StartBridge();
    ASSERT_EQ(sg.Call<int>("MoveArranger", 5, 6, 700, 300), 0);
    // The four numbers must come back in the order MoveArranger took them. They differ from each
    // other and from the zero fill, so a swapped or missing one shows.
    int rect[4] = {};
    ASSERT_EQ(Arranger().Call<int>("TestArranger_WindowRect", rect), 0);
    EXPECT_EQ(rect[0], 5);
    EXPECT_EQ(rect[1], 6);
    EXPECT_EQ(rect[2], 700);
    EXPECT_EQ(rect[3], 300);
    // Earlier calls may have caused updates of their own, so only the difference from this count
    // is checked: one export call, one more update.
    const int updates = Arranger().Call<int>("TestArranger_WindowUpdates");
    EXPECT_EQ(sg.Call<int>("UpdateDisplayWindows"), 0);
    EXPECT_EQ(Arranger().Call<int>("TestArranger_WindowUpdates"), updates + 1);

    ASSERT_EQ(sg.Call<int>("SetBackground", "/skins/back.bmp", 0, 2.0, 3.0), 0);
    int realized = 0;
    EXPECT_EQ(std::string(Arranger().Call<const char*>("TestArranger_Background", &realized)), "/skins/back.bmp");
    EXPECT_EQ(realized, 1);
    EXPECT_EQ(ArrangerDouble(KvId::BackgroundRepeatsX_double), 2.0);
    EXPECT_EQ(ArrangerDouble(KvId::BackgroundRepeatsY_double), 3.0);
    // No archive view yet, and a path is needed.
    EXPECT_EQ(sg.Call<int>("SetBackground", "/skins/back.bmp", 1, 2.0, 3.0), -1);
    // The cast gives the call a null of type const char*, where a bare nullptr would have the type
    // std::nullptr_t.
    EXPECT_EQ(sg.Call<int>("SetBackground", static_cast<const char*>(nullptr), 0, 2.0, 3.0), -1);
    EXPECT_EQ(realized, 1);
}

// StartBridge is left out on purpose, as the refusal depends on the bridge not running yet.
TEST_F(Windows, UpdatesAreRefusedBeforeTheBridgeRuns) { EXPECT_EQ(sg.Call<int>("UpdateDisplayWindows"), -1); }

TEST_F(Windows, ExplorerFileIsTheLastOneDroppedOnTheArranger) {
    StartBridge();
    auto* controller =
        Arranger().Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
    ASSERT_NE(controller, nullptr);
    // The old text proves that the export writes an empty string when nothing has been dropped,
    // instead of leaving the buffer alone.
    char text[1024] = "stale";
    ASSERT_EQ(sg.Call<int>("GetExplorerFile", static_cast<char*>(text)), 0);
    EXPECT_STREQ(text, "");
    controller->ExplorerFileDropped(KvId::SentByArranger, "/home/u/loop.wav", 0, 0);
    // This drop is the later one, yet the text must stay loop.wav, because its sender is the
    // archive and not the arranger.
    controller->ExplorerFileDropped(KvId::SentByArchive, "/home/u/other.wav", 0, 0);
    ASSERT_EQ(sg.Call<int>("GetExplorerFile", static_cast<char*>(text)), 0);
    EXPECT_STREQ(text, "/home/u/loop.wav");
    // A text longer than the caller's buffer is cut with its terminating zero.
    const std::string longName(3000, 'a');
    controller->ExplorerFileDropped(KvId::SentByArranger, longName.c_str(), 0, 0);
    ASSERT_EQ(sg.Call<int>("GetExplorerFile", static_cast<char*>(text)), 0);
    // The buffer holds 1024 bytes, so 1023 of the 3000 characters fit in front of the terminating
    // zero.
    EXPECT_EQ(std::string(text), longName.substr(0, 1023));
    EXPECT_EQ(sg.Call<int>("GetExplorerFile", static_cast<char*>(nullptr)), -1);
}

// Each file dropped on the arranger raises the caller's flag and waits, with
// its point, until taken; several dropped at once come one by one. A drop the
// archive view reports, or one without a file, does not count.
TEST_F(Windows, FilesDroppedOnTheArrangerWaitWithTheirPointsUntilTaken) {
    StartBridge();
    auto* controller =
        Arranger().Call<CDocCommandInterpreter*>("TestArranger_Callback", &KvId::CDocCommandInterpreterAdresse);
    ASSERT_NE(controller, nullptr);
    std::int32_t flag = 0, x = -1, y = -1;
    char file[kSoundgateTextSize] = "stale";
    // The bridge keeps this address and writes through it at later drops, so the variable must
    // live until another flag, or null, is set.
    ASSERT_EQ(sg.Call<int>("SetExplorerDropFlag", &flag), 0);
    EXPECT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, &y), 0);

    controller->ExplorerFileDropped(KvId::SentByArchive, "/home/u/other.wav", 7, 8);
    controller->ExplorerFileDropped(KvId::SentByArranger, "", 9, 9);
    EXPECT_EQ(flag, 0);
    // Both drops arrive before either is taken, which shows that the second doesn't overwrite the
    // first and that they come out in the order they went in.
    controller->ExplorerFileDropped(KvId::SentByArranger, "/home/u/loop.wav", 120, 45);
    controller->ExplorerFileDropped(KvId::SentByArranger, "/home/u/kick.wav", 121, 80);
    // The flag is a signal and not a count: it is 1 after two drops.
    EXPECT_EQ(flag, 1);
    const struct {
        const char* file;
        std::int32_t x, y;
    } taken[] = {{"/home/u/loop.wav", 120, 45}, {"/home/u/kick.wav", 121, 80}};
    for (const auto& t : taken) {
        // The result tells three cases apart: 1 for a drop handed over, 0 for nothing waiting, and
        // -1 for a missing output pointer.
        ASSERT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, &y), 1);
        EXPECT_STREQ(file, t.file);
        EXPECT_EQ(x, t.x);
        EXPECT_EQ(y, t.y);
    }
    EXPECT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, &y), 0);
    EXPECT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, static_cast<std::int32_t*>(nullptr)), -1);

    // A name longer than the caller's buffer is cut with its terminating zero.
    const std::string longName(3000, 'a');
    controller->ExplorerFileDropped(KvId::SentByArranger, longName.c_str(), 1, 2);
    ASSERT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, &y), 1);
    EXPECT_EQ(std::string(file), longName.substr(0, kSoundgateTextSize - 1));

    // A new flag starts with nothing waiting; without one the drops still wait.
    controller->ExplorerFileDropped(KvId::SentByArranger, "/home/u/old.wav", 3, 4);
    // Cleared by hand, so that the check after the next drop shows whether the bridge still writes
    // to the address it was told to forget.
    flag = 0;
    ASSERT_EQ(sg.Call<int>("SetExplorerDropFlag", static_cast<std::int32_t*>(nullptr)), 0);
    // old.wav was waiting until the flag was replaced, and the change has thrown it away.
    EXPECT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, &y), 0);
    controller->ExplorerFileDropped(KvId::SentByArranger, "/home/u/snare.wav", 5, 6);
    EXPECT_EQ(flag, 0);
    ASSERT_EQ(sg.Call<int>("TakeExplorerDrop", static_cast<char*>(file), &x, &y), 1);
    EXPECT_STREQ(file, "/home/u/snare.wav");
}

}  // namespace
