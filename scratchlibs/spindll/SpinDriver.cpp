/*
 * Turns successive cursor readings into speed and mute parameters for a player reached through the
 * function pointers of PlayerEntries. Init loads the sound muted at speed zero, Update derives a
 * new target speed from the change since the previous call, and Close stops the player. Update
 * does nothing until Init has succeeded.
 */
#include "scratchlibs/spindll/SpinDriver.h"

#include <algorithm>
#include <cmath>

namespace kv::scratch {

namespace {

constexpr std::int32_t kTargetSpeed = 22;
constexpr std::int32_t kStep = 23;
constexpr std::int32_t kMute = 59;
constexpr std::int32_t kNormalSpeed = 65535;

}  // namespace

SpinDriver::SpinDriver(PlayerEntries entries, std::function<std::uint32_t()> nowMs)
    : entries_(entries), nowMs_(std::move(nowMs)) {
    if (!nowMs_) nowMs_ = [] { return std::uint32_t{0}; };
}

std::int32_t SpinDriver::FaderFor(std::int32_t volume) { return 32767 - std::clamp(volume, 0, 32767); }

bool SpinDriver::Init(const std::string& path, std::int32_t startSamples, std::int32_t flowFactor,
                      std::int32_t volume) {
    Close();
    if (!entries_.Complete()) return false;
    const auto startByte =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{std::max(startSamples, 0)} * 2, 0, INT32_MAX));
    if (entries_.laden(path.c_str(), startByte, FaderFor(volume)) == 0) return false;
    open_ = true;
    flowFactor_ = flowFactor;
    haveReading_ = false;
    lastMs_ = nowMs_();
    stillSince_ = lastMs_;
    target_ = 0;
    entries_.param(kStep, kSpeedStep);
    entries_.param(kTargetSpeed, 0);
    // Clearing the flag first makes SetMute(true) send the parameter; with muted_ already true it
    // would return early.
    muted_ = false;
    SetMute(true);
    return true;
}

void SpinDriver::SetMute(bool mute) {
    if (mute == muted_) return;
    muted_ = mute;
    entries_.param(kMute, mute ? 1 : 0);
}

void SpinDriver::Update(std::int32_t reading) {
    if (!open_) return;
    const std::uint32_t now = nowMs_();
    // The first reading only sets the baseline, so elapsed is 0 and no jump in speed results.
    if (!haveReading_) {
        haveReading_ = true;
        lastReading_ = reading;
        lastMs_ = now;
        stillSince_ = now;
    }
    const std::uint32_t elapsed = now - lastMs_;
    if (elapsed > 0) {
        const double msPerMs = static_cast<double>(static_cast<std::int64_t>(reading) - lastReading_) / elapsed;
        // With a factor of 1000, a reading that moves 20 in 10 ms gives 2 * 65535 = 131070.
        const double speed = msPerMs * flowFactor_ / 1000.0 * kNormalSpeed;
        target_ = static_cast<std::int32_t>(std::clamp(std::lround(speed), -long{kMaxSpeed}, long{kMaxSpeed}));
        entries_.param(kTargetSpeed, target_);
        if (reading != lastReading_) stillSince_ = now;
        lastReading_ = reading;
        lastMs_ = now;
    }
    // An unchanged reading sets the speed to 0 at once, but the mute waits until kStillMs have
    // passed.
    if (target_ != 0) {
        SetMute(false);
    } else if (now - stillSince_ >= kStillMs) {
        SetMute(true);
    }
    entries_.transfer(0);
}

void SpinDriver::Close() {
    if (open_ && entries_.Complete()) entries_.stop();
    open_ = false;
    target_ = 0;
}

}  // namespace kv::scratch
