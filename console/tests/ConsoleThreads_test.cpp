// Console calls from several threads at once, as the code a console watches
// makes them: the console is guarded, so counts come out whole and a reader
// on the windows' thread sees consistent lists (run under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/Console.h"
#include "console/windows/LayerWindows.h"
#include "kv/console/console.h"
#include "platform/window/HeadlessBackend.h"
#include "testing/LoadedLibrary.h"

namespace kv::console {
namespace {

constexpr int kThreads = 4;
// Each thread makes 2000 rounds, so the first test must end with 4 * 2000 = 8000 counts and as
// many lines; a single lost update shows up in the total.
constexpr int kRounds = 2000;

TEST(ConsoleThreads, CountersAndLinesFromFourThreadsAreAllKept) {
    Console console;
    ConsoleModule* m = console.RegisterModule("M", 0);
    ConsoleReference* r = console.RegisterReference(m, "r");
    std::atomic<bool> done{false};
    // The windows' thread reads while the others write.
    std::thread reader([&] {
        // Runs until the writers have been joined, so its reads overlap their writes. It starts
        // the log in the middle, a place that keeps moving as lines arrive.
        while (!done.load()) {
            (void)console.WatchRowsNow();
            (void)console.LogSince(0, console.LogLineCount() / 2);
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                console.ChangeCounter(r, 1);
                console.Message(m, std::to_string(t));
            }
        });
    }
    for (std::thread& w : writers) w.join();
    // Set only after every writer has finished, and before the join below, which would otherwise
    // wait for ever.
    done = true;
    reader.join();
    EXPECT_EQ(console.WatchRowsNow()[0].value, std::to_string(kThreads * kRounds));
    EXPECT_EQ(console.LogLineCount(), static_cast<std::size_t>(kThreads * kRounds));
}

// The posts of the console's windows, taken from any thread and run by the
// test's thread, which owns the layer.
struct PostQueue {
    static inline std::mutex lock;
    static inline std::deque<std::pair<void (*)(void*), void*>> calls;
    static void Post(uint32_t delayMs, void (*call)(void*), void* arg) {
        std::lock_guard guard(lock);
        if (delayMs == 0) calls.emplace_back(call, arg);  // the timer's ticks are left out
    }
    // The queue is swapped out under the lock and run without it. A call may itself post, and Post
    // takes the same non-recursive mutex, so holding it here would deadlock. Whatever is posted
    // meanwhile waits for the next RunAll.
    static void RunAll() {
        std::deque<std::pair<void (*)(void*), void*>> now;
        {
            std::lock_guard guard(lock);
            now.swap(calls);
        }
        for (const auto& [call, arg] : now) call(arg);
    }
};

TEST(ConsoleThreads, FourThreadsLogAndCountWhileTheWindowsRepaint) {
    window::ManualClock clock{0};
    window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(window::Size{800, 600}), &clock);
    window::FontLibrary fonts;
    const KvConsoleHost host{&layer, &fonts, &PostQueue::Post};
    // Points into windows the console owns, so it may be used only inside the block below.
    LayerWindows* windows = nullptr;
    {
        // The console and its windows end with this block, while the layer and the fonts that host
        // points to still exist.
        Console console;
        console.SetWindowsFactory([&](Console& c) {
            auto w = std::make_unique<LayerWindows>(c, host);
            windows = w.get();
            return w;
        });
        ConsoleModule* m = console.RegisterModule("M", 0);
        ConsoleReference* r = console.RegisterReference(m, "r");
        // The watch view has to be the one shown, since the drawn rows are checked at the end.
        console.ShowView(1);
        // Each writer takes one off as its last act. The main thread cannot simply join them at
        // the start, because it is the layer's thread and has to run the posts while they write.
        std::atomic<int> running{kThreads};
        std::vector<std::thread> writers;
        for (int t = 0; t < kThreads; ++t) {
            writers.emplace_back([&] {
                // 2000 / 4 = 500 rounds for each thread, which makes 2000 lines and a count of
                // 2000 in all.
                for (int i = 0; i < kRounds / 4; ++i) {
                    console.ChangeCounter(r, 1);
                    console.Message(m, "x");
                }
                --running;
            });
        }
        while (running.load() > 0) {
            PostQueue::RunAll();
            layer.Pump();
        }
        for (std::thread& w : writers) w.join();
        // A writer may post after the loop's last RunAll and only then count itself out; this run
        // brings those final changes into the views before they are compared.
        PostQueue::RunAll();
        ASSERT_NE(windows, nullptr);
        ASSERT_TRUE(windows->Window().Exists());
        EXPECT_EQ(windows->Window().Log().Lines().size(), static_cast<std::size_t>(kThreads * (kRounds / 4)));
        // Guards the index 0 in the next check.
        ASSERT_FALSE(windows->Window().Watch().Drawn().empty());
        EXPECT_EQ(windows->Window().Watch().Drawn()[0].row.value, std::to_string(kThreads * (kRounds / 4)));
    }
}

TEST(ConsoleThreads, ExportsFromFourThreads) {
    test::LoadedLibrary library(KV_CONSOLE_LIB);
    const auto reg = library.Call<ecModule, const char*, ecColor>("ecRegisterModuleA", "Threads", 0x0000FF);
    ASSERT_NE(reg, nullptr);
    const auto ref = library.Call<ecReference, ecModule, const char*>("ecRegisterReferenceA", reg, "r");
    ASSERT_NE(ref, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                EXPECT_EQ(library.Call<int32_t>("ecIncrement", ref), 0) << "no watch window without a window layer";
                library.Call<void>("ecMessageInteger", reg, i);
            }
        });
    }
    // All threads must be done with the handles before the module, and its reference with it, is
    // unregistered.
    for (std::thread& t : threads) t.join();
    library.Call<void>("ecUnregisterModule", reg);
}

}  // namespace
}  // namespace kv::console
