#pragma once
// Passes the master clock's song time to the players of every module. The
// clock thread relays while the user-interface thread registers modules and
// changes priorities, so the list of targets is an immutable snapshot that is
// swapped atomically: the relay never waits, and an old snapshot is freed only
// when no relay can still be reading it.

#include <atomic>
#include <vector>

class IPlayer;

class CClockRelay {
public:
    struct Target {
        IPlayer* player;
        // Calls reach the player when counter % divisor == 0; 0 means never.
        int divisor;
    };
    static constexpr int kCounterStart = 10000;

    CClockRelay();
    ~CClockRelay();
    CClockRelay(const CClockRelay&) = delete;
    CClockRelay& operator=(const CClockRelay&) = delete;

    // The divisor for a priority: 1/p truncated toward zero; 0 (never) when
    // that is zero, not finite or beyond any counter value.
    static int DivisorFor(float priority);

    // User-interface thread. Returns once no relay can reach a target that the
    // new list dropped, so the caller may destroy what it removed.
    void Publish(std::vector<Target> targets);
    void ResetCounter() { counter_.store(kCounterStart, std::memory_order_relaxed); }

    // Clock thread; never blocks.
    void Relay(double beats);

private:
    struct Snapshot {
        std::vector<Target> targets;
    };
    void WaitForRelays() const;

    std::atomic<Snapshot*> current_;
    std::atomic<int> inside_{0};
    std::atomic<int> counter_{kCounterStart};
};
