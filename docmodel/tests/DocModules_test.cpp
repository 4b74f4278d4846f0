/*
 * Checks how a CDoc passes transport calls, previews, exports and clock ticks on to the modules
 * registered with it. Calls go in through the document and show up in the logs and counters of the
 * two fake modules that a TestDoc holds, an engine and a display. Logs are cleared after setup, so
 * that exact string comparisons see just the calls under test. Two tests use a bare CDoc, to see
 * what the document keeps by itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "docmodel/tests/TestDoc.h"

TEST(DocModules, WithoutModulesTransportOnlyStores) {
    CDoc doc;
    doc.Play(1);
    doc.UseLoop(1);
    doc.SetLoop(4.0, 8.0);
    doc.SetTempo(7.0 / 3.0);
    doc.Seek(3.0, MM_BEGIN);
    EXPECT_EQ(doc.IsPlaying(), 1);
    EXPECT_EQ(doc.IsLooping(), 1);
    double s = 0, e = 0;
    doc.GetLoop(s, e);
    EXPECT_EQ(s, 4.0);
    EXPECT_EQ(e, 8.0);
    EXPECT_DOUBLE_EQ(doc.GetTempo(), 7.0 / 3.0);
    // Length and position stay at zero in spite of the loop and the seek to 3.0. Without modules
    // the document keeps the flags, loop and tempo, but the seek leaves no trace.
    EXPECT_EQ(doc.GetLength(), 0.0);
    EXPECT_EQ(doc.GetPosition(), 0.0);
    doc.Play(0);
    doc.UseLoop(0);
    EXPECT_EQ(doc.IsPlaying(), 0);
    EXPECT_EQ(doc.IsLooping(), 0);
    doc.TimeIs(1.0);  // no modules, no clock: nothing to reach
}

TEST(DocModules, TransportReachesEveryPlayer) {
    TestDoc t;
    ClearLog(t.engine);
    ClearLog(t.display);
    t.doc.Play(1);
    t.doc.Seek(2.5, MM_CURRENT);
    t.doc.SetLoop(1, 9);
    t.doc.UseLoop(1);
    t.doc.SetTempo(2);
    t.doc.Export(nullptr, nullptr);
    const char* expected = "Play(1);Seek(2.5,1);SetLoop(1,9);UseLoop(1);SetTempo(2);Export(null,null);";
    EXPECT_EQ(CallLog(t.engine), expected);
    EXPECT_EQ(CallLog(t.display), expected);
}

TEST(DocModules, PreviewAndExportPassEachModulesOwnParts) {
    TestDoc t;
    void* track = t.doc.CreateArrangeObj(KvId::DrumTrack);  // engine only
    void* clip = t.doc.CreateArrangeObj(KvId::AudioClip);   // both
    ClearLog(t.engine);
    ClearLog(t.display);
    t.doc.Preview(nullptr, reinterpret_cast<void*>(0xDEAD));  // unknown: nothing
    t.doc.Preview(track, clip);
    t.doc.Export(track, clip);
    // One unknown handle drops the whole call, although track is known. A known object without a
    // part in a module is different: the display has none for track, so it gets null there and is
    // still called.
    t.doc.Export(track, reinterpret_cast<void*>(0xDEAD));
    EXPECT_EQ(CallLog(t.engine), "Preview(ctx,obj);Export(from,to);");
    EXPECT_EQ(CallLog(t.display), "Preview(null,obj);Export(null,to);");
}

TEST(DocModules, RegistrationPriorityAndLookup) {
    TestDoc t;
    EXPECT_EQ(t.doc.GetModule(FakeId::Engine), t.engine);
    EXPECT_EQ(t.doc.GetModule(FakeId::Display), t.display);
    EXPECT_EQ(t.doc.GetModule(KvId::Arranger), nullptr);
    KVGUID id{};
    t.doc.GetModuleGUID(t.engine, id);
    EXPECT_EQ(id, FakeId::Engine);
    // Red is a marker: a lookup that fails must leave the output as it was.
    KVGUID untouched = KvId::Red;
    t.doc.GetModuleGUID(reinterpret_cast<void*>(0x1234), untouched);
    EXPECT_EQ(untouched, KvId::Red);

    // A second engine module with the same identifier: the display one is found first.
    IModule* twin = t.factory.CreateModule(FakeId::Display);
    t.doc.AddEngineModule(twin);
    EXPECT_EQ(t.doc.GetModule(FakeId::Display), t.display);
    t.doc.RemoveEngineModule(twin);
    t.factory.DestroyModule(twin);
}

namespace {
int TimeIsCount(IModule* m) { return IntOf(m->GetPlayer(), FakeId::TimeIsCount); }
}  // namespace

TEST(DocModules, ClockRelayFollowsPriorities) {
    struct Case {
        float priority;
        int expectedOfTen;  // counter runs 10000, 9999, ..., 9991
    };
    // With n the whole part of 1 / priority, a module is called when n divides the counter. 0.5
    // gives n = 2 and hits 10000, 9998, 9996, 9994 and 9992, five of ten; 0.25 gives n = 4 and
    // hits 10000, 9996 and 9992.
    const Case cases[] = {
        {1.0f, 10}, {2.0f, 10},  // stored as 1.0
        {0.5f, 5},  {0.3f, 3},   // n = 3: 9999, 9996, 9993
        {0.25f, 3}, {0.0f, 0},   // no divisor, no call
        {-2.0f, 0}, {-0.5f, 5},  // n = 0 never; n = -2 behaves as 2
        {1e-9f, 0},              // n beyond any counter value
    };
    for (const Case& c : cases) {
        // A new document for each case starts the counter at 10000 again, which the expected
        // counts depend on.
        TestDoc t;
        t.doc.SetModulePriority(t.engine, c.priority);
        t.doc.SetMasterClock(t.engine);
        for (int i = 0; i < 10; ++i) t.doc.TimeIs(i * 0.25);
        EXPECT_EQ(TimeIsCount(t.engine), c.expectedOfTen) << c.priority;
        EXPECT_EQ(TimeIsCount(t.display), 10) << c.priority;
    }
}

TEST(DocModules, SetMasterClockDetachesThePreviousClock) {
    TestDoc t;
    ClearLog(t.engine);
    ClearLog(t.display);
    t.doc.SetMasterClock(t.engine);
    EXPECT_EQ(t.doc.GetMasterClock(), t.engine);
    t.doc.SetMasterClock(t.display);
    EXPECT_EQ(CallLog(t.engine), "SetMasterClock(doc);SetMasterClock(null);");
    EXPECT_EQ(CallLog(t.display), "SetMasterClock(doc);");
    t.doc.Seek(6.0, MM_BEGIN);
    EXPECT_EQ(t.doc.GetPosition(), 6.0);
}

TEST(DocModules, RelayDuringRegistrationOnAnotherThread) {
    TestDoc t;
    t.doc.SetMasterClock(t.engine);
    std::atomic<bool> stop{false};
    std::atomic<long> relays{0};
    std::thread clock([&] {
        while (!stop.load()) {
            t.doc.TimeIs(1.0);
            relays.fetch_add(1);
        }
    });
    // Modules come and go while the clock relays; a removed module is destroyed
    // at once, so a relay that still reached it would be a use after free.
    for (int i = 0; i < 300; ++i) {
        IModule* extra = t.factory.CreateModule(FakeId::Engine);
        t.doc.AddEngineModule(extra);
        t.doc.SetModulePriority(extra, (i % 4 + 1) * 0.25f);
        t.doc.RemoveEngineModule(extra);
        t.factory.DestroyModule(extra);
    }
    while (relays.load() < 1000) std::this_thread::yield();
    // The wait above matters because the 300 rounds may be over before the thread has run at all.
    // The join must come before t goes out of scope, since the thread uses it by reference.
    stop.store(true);
    clock.join();
    EXPECT_GT(TimeIsCount(t.engine), 0);
}

TEST(DocModules, InfoTextsAreCopiedIn) {
    CDoc doc;
    char date[32] = "x", author[32] = "x", comment[32] = "x", app[32] = "x";
    CDocInfo info;
    info.date = date;
    info.author = author;
    info.comment = comment;
    info.appName = app;
    doc.GetInfo(info);
    EXPECT_STREQ(date, "");
    EXPECT_STREQ(author, "");
    EXPECT_STREQ(comment, "");
    EXPECT_STREQ(app, "");
    EXPECT_EQ(info.app, KVGUID{});

    std::string text = "today";
    doc.SetInfo(text.c_str(), "me", "a comment", KvId::Vimba5ID, "Workstation");
    // Changing the string after SetInfo shows that the document holds its own copy and not the
    // caller's pointer.
    text = "changed";
    doc.GetInfo(info);
    EXPECT_STREQ(date, "today");
    EXPECT_STREQ(author, "me");
    EXPECT_STREQ(comment, "a comment");
    EXPECT_STREQ(app, "Workstation");
    EXPECT_EQ(info.app, KvId::Vimba5ID);
}
