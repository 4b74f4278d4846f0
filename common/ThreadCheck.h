#pragma once
// Debug checks of thread rules: which thread may call, which lock must be
// held. The rules are written next to the code they guard; with
// KV_THREAD_CHECKS defined (the Debug builds the tests run in) a call that
// breaks one stops the program with the rule's place, so that a mistake fails
// in a test instead of corrupting state now and then. Without it the checks
// compile to nothing.
//
//   kv::ThreadRole ui_;            // the thread that plays a part
//   KV_ASSERT_THREAD(ui_);         // only that thread comes here (the first
//                                  // caller takes the role)
//   KV_ASSERT_HELD(lock);          // lock.HeldByThisThread()
//   KV_ASSERT_RULE(cond, "why");   // any other rule

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace kv {

[[noreturn]] inline void ThreadRuleBroken(const char* rule, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: thread rule broken: %s\n", file, line, rule);
    std::abort();
}

// A part a thread plays (the user-interface thread of an object, say). The
// first thread that is checked against it takes it; Release hands it on, for
// an owner that moves to another thread on purpose.
class ThreadRole {
public:
    bool IsCurrentOrTake() {
        const std::thread::id self = std::this_thread::get_id();
        // Once taken, a plain load answers: the checks sit on paths called for
        // every window and every entry.
        if (owner_.load(std::memory_order_relaxed) == self) return true;
        std::thread::id expected{};
        if (owner_.compare_exchange_strong(expected, self, std::memory_order_acq_rel)) return true;
        return expected == self;
    }
    void Release() { owner_.store(std::thread::id{}, std::memory_order_release); }

private:
    std::atomic<std::thread::id> owner_{};
};

}  // namespace kv

#if defined(KV_THREAD_CHECKS)
#define KV_ASSERT_THREAD(role) \
    ((role).IsCurrentOrTake() ? void(0) : ::kv::ThreadRuleBroken("called off the " #role " thread", __FILE__, __LINE__))
#define KV_ASSERT_HELD(lock) \
    ((lock).HeldByThisThread() ? void(0) : ::kv::ThreadRuleBroken(#lock " not held", __FILE__, __LINE__))
#define KV_ASSERT_RULE(cond, rule) ((cond) ? void(0) : ::kv::ThreadRuleBroken(rule, __FILE__, __LINE__))
#else
#define KV_ASSERT_THREAD(role) ((void)0)
#define KV_ASSERT_HELD(lock) ((void)0)
#define KV_ASSERT_RULE(cond, rule) ((void)0)
#endif
