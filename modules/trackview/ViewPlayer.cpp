#include "modules/trackview/ViewPlayer.h"

#include <cmath>

#include "common/KvIds.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {

CViewPlayer::CViewPlayer() : ownClock_(std::make_unique<window::SteadyClock>()), clock_(ownClock_.get()) {}

CViewPlayer::~CViewPlayer() = default;

void CViewPlayer::SetClock(window::Clock* clock) {
    std::lock_guard lock(mutex_);
    const uint32_t before = clock_->NowMs();
    clock_ = clock ? clock : ownClock_.get();
    // The estimate goes on from where it stood, on the new clock's time.
    const uint32_t now = clock_->NowMs();
    base_.baseTime += double(uint32_t(before - base_.baseTick)) * 0.001 * base_.tempo;
    base_.baseTick = now;
}

uint32_t CViewPlayer::Now() const { return clock_->NowMs(); }

void CViewPlayer::GetGUID(KVGUID& out) { out = archive_ ? KvId::SentByArchive : KvId::SentByArranger; }

void CViewPlayer::Play(int on) {
    NoteViewChange();
    {
        std::lock_guard lock(mutex_);
        if (archive_) return;
        base_.playing = on != 0;
        // The play line waits for the next time report.
        base_.started = false;
    }
    // Outside the lock: the listener reads the time base itself.
    if (playListener_) playListener_(on != 0);
}

void CViewPlayer::Seek(double time, MOVEMETHOD origin) {
    if (!std::isfinite(time)) return;
    NoteViewChange();
    std::lock_guard lock(mutex_);
    base_.started = false;
    if (origin == MM_CURRENT) time += base_.lastReported;
    if (origin == MM_END) time += length_ ? length_() : 0.0;
    TimeIsLocked(time, Now());
}

void CViewPlayer::SetTempo(double beatsPerSecond) {
    // A tempo that is no finite number would make every later estimate one.
    if (!std::isfinite(beatsPerSecond)) return;
    NoteViewChange();
    std::lock_guard lock(mutex_);
    base_.tempo = beatsPerSecond;
    base_.baseTick = Now();
    base_.baseTime = base_.lastReported;
}

void CViewPlayer::TimeIs(double beats) {
    if (!std::isfinite(beats)) return;
    NoteViewChange();
    std::lock_guard lock(mutex_);
    TimeIsLocked(beats, Now());
}

void CViewPlayer::TimeIsLocked(double beats, uint32_t now) {
    if (!base_.started) {
        base_.baseTime = beats;
        base_.baseTick = now;
        base_.started = true;
    }
    if (beats < base_.lastReported) {
        // The song jumped back (a loop): the estimate starts again from here.
        base_.baseTime = beats;
        base_.baseTick = now;
    }
    base_.lastReported = beats;
}

CViewPlayer::TimeBase CViewPlayer::Snapshot() const {
    std::lock_guard lock(mutex_);
    return base_;
}

double CViewPlayer::CurrentTime() const {
    std::lock_guard lock(mutex_);
    const uint32_t elapsed = window::ElapsedMs(base_.baseTick, Now());
    return double(elapsed) * 0.001 * base_.tempo + base_.baseTime;
}

bool CViewPlayer::Following() const {
    std::lock_guard lock(mutex_);
    return base_.playing && base_.started;
}

bool CViewPlayer::Playing() const {
    std::lock_guard lock(mutex_);
    return base_.playing;
}

}  // namespace kv::trackview
