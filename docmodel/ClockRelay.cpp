#include "docmodel/ClockRelay.h"

#include <cmath>
#include <thread>

#include "common/ModuleInterfaces.h"

CClockRelay::CClockRelay() : current_(new Snapshot) {}

CClockRelay::~CClockRelay() {
    WaitForRelays();
    delete current_.exchange(nullptr);
}

int CClockRelay::DivisorFor(float priority) {
    const double n = std::trunc(1.0 / static_cast<double>(priority));
    if (!std::isfinite(n) || n == 0.0 || std::fabs(n) > kCounterStart) return 0;
    return static_cast<int>(n);
}

void CClockRelay::WaitForRelays() const {
    // A relay only stores a time in each player: the wait is a few calls long.
    while (inside_.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
}

void CClockRelay::Publish(std::vector<Target> targets) {
    auto* fresh = new Snapshot{std::move(targets)};
    Snapshot* old = current_.exchange(fresh, std::memory_order_seq_cst);
    // A relay that entered after the exchange reads the new list; one that is
    // still inside may hold the old one.
    WaitForRelays();
    delete old;
}

void CClockRelay::Relay(double beats) {
    inside_.fetch_add(1, std::memory_order_seq_cst);
    const Snapshot* snap = current_.load(std::memory_order_seq_cst);
    const int counter = counter_.load(std::memory_order_relaxed);
    if (snap != nullptr) {
        for (const Target& t : snap->targets)
            if (t.divisor != 0 && t.player != nullptr && counter % t.divisor == 0) t.player->TimeIs(beats);
    }
    inside_.fetch_sub(1, std::memory_order_seq_cst);
    const int next = counter - 1;
    counter_.store(next <= 0 ? kCounterStart : next, std::memory_order_relaxed);
}
