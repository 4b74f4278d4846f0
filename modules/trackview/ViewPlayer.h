#pragma once
// The arranger's player. The view plays nothing itself: it keeps a time base
// from which it estimates the song time between the document's time reports,
// so the play line moves smoothly. The reports arrive on the engine's clock
// thread; the estimate is read on the user-interface thread, so the time
// base is copied under a lock.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "common/ModuleInterfaces.h"
#include "platform/window/Clock.h"

namespace kv::trackview {

class CViewPlayer : public IPlayer {
public:
    // The tempo until the document sets one: 140 beats per minute.
    static constexpr double kDefaultTempo = 7.0 / 3.0;

    CViewPlayer();
    ~CViewPlayer();
    CViewPlayer(const CViewPlayer&) = delete;
    CViewPlayer& operator=(const CViewPlayer&) = delete;

    // The clock the estimate runs on (the window layer's); null goes back to
    // a steady clock of the player's own. It must outlive the player's use.
    void SetClock(window::Clock* clock);
    // The length of the arrangement, for a seek from its end.
    void SetLengthSource(std::function<double()> length) { length_ = std::move(length); }
    void SetArchive(bool archive) { archive_ = archive; }
    // Told (on the thread that calls Play) after the arranger's play state was
    // set, with the new state; the archive view's player tells nothing. Null
    // removes it.
    void SetPlayListener(std::function<void(bool)> listener) { playListener_ = std::move(listener); }

    void GetGUID(KVGUID& out) override;
    void Play(int on) override;
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD origin) override;
    void SetTempo(double beatsPerSecond) override;
    // Called on the engine's clock thread.
    void TimeIs(double beats) override;

    // The estimated song time in beats: the base time plus the time since
    // the base tick at the tempo.
    double CurrentTime() const;
    // True from the first time report after Play(1) or a seek until Play(0):
    // the view follows the play line.
    bool Following() const;
    bool Playing() const;

    struct TimeBase {
        double tempo = kDefaultTempo;
        double baseTime = 0.0;
        uint32_t baseTick = 0;
        double lastReported = 0.0;
        bool started = false;
        bool playing = false;
    };
    TimeBase Snapshot() const;

private:
    void TimeIsLocked(double beats, uint32_t now);
    uint32_t Now() const;

    mutable std::mutex mutex_;
    TimeBase base_;
    std::unique_ptr<window::Clock> ownClock_;
    window::Clock* clock_;
    std::function<double()> length_;
    std::function<void(bool)> playListener_;
    bool archive_ = false;
};

}  // namespace kv::trackview
