// The view's player: the song time estimated between the document's time
// reports, on a manual clock.
#include <gtest/gtest.h>

#include <limits>
#include <thread>

#include "common/KvIds.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "modules/trackview/ArrangerPlugin.h"
#include "modules/trackview/ViewPlayer.h"
#include "platform/window/Clock.h"

namespace kv::trackview {
namespace {

// Song units per second: 500 ms on the clock add 0.5 * kTempo to the estimate.
constexpr double kTempo = CViewPlayer::kDefaultTempo;

// One step of a time case: what happens, then the clock moves on.
struct Step {
    enum Kind { Report, Tempo, SeekBegin, SeekCurrent, SeekEnd, Wait } kind;
    // A song time for reports, an offset for seeks, units per second for Tempo, and whole,
    // non-negative milliseconds for Wait.
    double value;
};
struct TimeCase {
    const char* what;
    std::vector<Step> steps;
    double expected;
};

const TimeCase kTimeCases[] = {
    {"runs on from a report", {{Step::Report, 8.0}, {Step::Wait, 500}}, 8.0 + 0.5 * kTempo},
    {"a later report does not re-anchor",
     {{Step::Report, 8.0}, {Step::Wait, 500}, {Step::Report, 8.5}},
     8.0 + 0.5 * kTempo},
    {"a jump back (loop) restarts there",
     {{Step::Report, 8.0}, {Step::Wait, 300}, {Step::Report, 2.0}, {Step::Wait, 300}},
     2.0 + 0.3 * kTempo},
    {"a tempo change restarts from the last report",
     {{Step::Report, 8.0}, {Step::Wait, 500}, {Step::Tempo, 4.0}, {Step::Wait, 250}},
     9.0},
    {"a tempo that is no number is ignored",
     {{Step::Report, 8.0}, {Step::Tempo, std::numeric_limits<double>::quiet_NaN()}, {Step::Wait, 500}},
     8.0 + 0.5 * kTempo},
    {"a report that is no number is ignored",
     {{Step::Report, 8.0}, {Step::Report, std::numeric_limits<double>::infinity()}, {Step::Wait, 500}},
     8.0 + 0.5 * kTempo},
    {"seek from the start", {{Step::Report, 8.0}, {Step::SeekBegin, 4.0}}, 4.0},
    {"seek from the current time", {{Step::Report, 8.0}, {Step::SeekCurrent, 1.0}}, 9.0},
    {"seek from the end of the arrangement", {{Step::SeekEnd, -2.0}}, 6.0},
};

TEST(TrackviewPlayer, TimeCases) {
    for (const TimeCase& c : kTimeCases) {
        SCOPED_TRACE(c.what);
        // The clock does not start at 0, so an estimate that took the raw reading for elapsed time
        // would be a whole second too far on.
        window::ManualClock clock(1000);
        CViewPlayer player;
        player.SetClock(&clock);
        // Stands in for the arrangement's length, which the MM_END seek is measured from.
        player.SetLengthSource([] { return 8.0; });
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case Step::Report:
                    player.TimeIs(s.value);
                    break;
                case Step::Tempo:
                    player.SetTempo(s.value);
                    break;
                case Step::SeekBegin:
                    player.Seek(s.value, MM_BEGIN);
                    break;
                case Step::SeekCurrent:
                    player.Seek(s.value, MM_CURRENT);
                    break;
                case Step::SeekEnd:
                    player.Seek(s.value, MM_END);
                    break;
                case Step::Wait:
                    clock.Advance(uint32_t(s.value));
                    break;
            }
        }
        EXPECT_NEAR(player.CurrentTime(), c.expected, 1e-9);
    }
}

TEST(TrackviewPlayer, PlayLineFollowedFromTheFirstReportAfterPlay) {
    window::ManualClock clock;
    CViewPlayer player;
    player.SetClock(&clock);
    player.TimeIs(3.0);
    EXPECT_FALSE(player.Following());
    player.Play(1);
    EXPECT_TRUE(player.Playing());
    // The report of 3.0 came before Play and does not count; following waits for the next one, at
    // 3.5. A seek in between keeps it, and stopping ends it.
    EXPECT_FALSE(player.Following());
    player.TimeIs(3.5);
    EXPECT_TRUE(player.Following());
    player.Seek(0.0, MM_BEGIN);
    EXPECT_TRUE(player.Following());
    player.Play(0);
    EXPECT_FALSE(player.Following());
    EXPECT_FALSE(player.Playing());
}

TEST(TrackviewPlayer, IdentifierAndFlagOfEachMode) {
    CViewPlayer player;
    KVGUID id;
    player.GetGUID(id);
    EXPECT_EQ(id, KvId::SentByArranger);
    EXPECT_EQ(player.GetPlayerFlag(), 1);
    // No clock has been set and no time reported yet, and the position still has to be 0.
    EXPECT_EQ(player.GetPosition(), 0.0);

    CArrangerPlugin archive;
    archive.SetParam(KvId::ArrangerIsArchive, UniInt(1));
    archive.GetPlayer()->GetGUID(id);
    EXPECT_EQ(id, KvId::SentByArchive);
    // The archive view never plays.
    archive.GetPlayer()->Play(1);
    EXPECT_FALSE(archive.Player().Playing());
}

// The clock is the window layer's once the window has one: changing it
// keeps the estimate where it stood.
TEST(TrackviewPlayer, ChangingTheClockKeepsTheEstimate) {
    // The second clock reads far less than the first: 90 against 5600 at the switch. Elapsed time
    // taken across the two would be negative or wrap around, so SetClock has to anchor the
    // estimate anew.
    window::ManualClock first(5000), second(90);
    CViewPlayer player;
    player.SetClock(&first);
    player.TimeIs(8.0);
    first.Advance(600);
    const double before = player.CurrentTime();
    player.SetClock(&second);
    EXPECT_NEAR(player.CurrentTime(), before, 1e-9);
    second.Advance(300);
    // Only the 300 ms of the second clock are added; the 600 ms of the first are already in the
    // estimate.
    EXPECT_NEAR(player.CurrentTime(), before + 0.3 * kTempo, 1e-9);
}

// The document forwards the engine's time on its clock thread while the
// user-interface thread draws from the estimate and changes the tempo.
TEST(TrackviewPlayer, TimeReportsFromAnotherThread) {
    window::ManualClock clock;
    CViewPlayer player;
    player.SetClock(&clock);
    std::thread engine([&] {
        for (int i = 0; i < 20000; ++i) player.TimeIs(i * 0.01);
    });
    for (int i = 0; i < 2000; ++i) {
        clock.Advance(1);
        if (i % 100 == 0) player.SetTempo(2.0 + i * 0.001);
        // How the threads interleave is not fixed, so only a lower bound can be checked: no report
        // is below 0 and each tempo set is at least 2.0.
        EXPECT_GE(player.CurrentTime(), 0.0);
    }
    // The thread uses player by reference, and the last report is certain to be in only once it
    // has ended, so the join comes before the snapshot.
    engine.join();
    const CViewPlayer::TimeBase base = player.Snapshot();
    EXPECT_TRUE(base.started);
    // The last report is kept even though rising reports do not move the anchor.
    EXPECT_DOUBLE_EQ(base.lastReported, 19999 * 0.01);
}

// The document drives the player of every module it holds; the arranger
// must have one.
TEST(TrackviewPlayer, DocumentDrivesTheLoadedModulesPlayer) {
    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    factory.Load(KV_TRACKVIEW_MODULE);
    IModule* module = factory.CreateModule(KvId::Arranger);
    ASSERT_NE(module, nullptr);
    ASSERT_NE(module->GetPlayer(), nullptr);
    {
        // The inner scope ends the document before the factory destroys the module that was added
        // to it.
        CDoc doc;
        void* handle = doc.AddDisplayModule(module);
        // Nothing is compared from here on: the test passes when every call the document forwards
        // to the player returns.
        doc.SetTempo(2.0);
        doc.Seek(4.0, MM_BEGIN);
        doc.Play(1);
        doc.UseLoop(1);
        doc.SetLoop(0.0, 16.0);
        doc.Play(0);
        doc.RemoveDisplayModule(handle);
    }
    factory.DestroyModule(module);
}

}  // namespace
}  // namespace kv::trackview
