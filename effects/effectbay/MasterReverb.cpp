/*
 * Owns one reverb unit, made once from a pattern file, and changes its colour on a background
 * thread. Setters go through Idle first, so a call made during a rebuild is dropped rather than
 * queued, and then change the unit under the stage lock. Process runs the unit only if it gets
 * that lock at once.
 */
#include "effects/effectbay/MasterReverb.h"

#include <algorithm>
#include <fstream>

#include "effects/effectbay/PatternFile.h"

namespace kv::rack {

MasterReverb::~MasterReverb() { WaitIdle(); }

void MasterReverb::WaitIdle() {
    if (thread_.joinable()) thread_.join();
}

// Clearing running_ is the last thing Rebuild does, so this join is short. It is needed because
// assigning to a thread object that is still joinable ends the program.
bool MasterReverb::Idle() {
    if (running_.load(std::memory_order_acquire)) return false;
    if (thread_.joinable()) thread_.join();
    return true;
}

int MasterReverb::LoadPattern(const char* path) {
    // Once a unit exists, later calls succeed without looking at the path.
    if (unit_) return 1;
    try {
        if (path != nullptr) {
            std::ifstream in(path);
            dsp::ReverbTables tables;
            if (in.is_open() && ReadPattern(in, tables) && PatternUsable(tables)) {
                auto unit = std::make_unique<dsp::ReverbUnit>(tables);
                // Sized before it is published: if this throws, unit_ stays empty.
                if (reserved_ > 0) unit->Reserve(reserved_);
                unit_ = std::move(unit);
                return 1;
            }
        }
    } catch (...) {
        // Memory exhaustion or a network the tables cannot make: no reverb.
    }
    switch_.store(0, std::memory_order_release);
    return 0;
}

int MasterReverb::SetColor(std::int32_t colour) {
    const auto c = static_cast<std::int16_t>(colour);
    if (!unit_ || c < 0 || c >= dsp::kColourCount || !Idle()) return 0;
    pending_ = c;
    // Set before the thread starts; set afterwards, it could overwrite the false of a rebuild that
    // had already finished and block the setters for good.
    running_.store(true, std::memory_order_release);
    try {
        thread_ = std::thread(&MasterReverb::Rebuild, this);
    } catch (...) {
        running_.store(false, std::memory_order_release);
        return 0;
    }
    return 1;
}

void MasterReverb::Rebuild() {
    const bool wasOn = switch_.load(std::memory_order_acquire) == 1;
    switch_.store(0, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(stage_);
        try {
            unit_->SetColour(pending_);
        } catch (...) {
            // The unit keeps its previous stages.
        }
        // Drops the old sound so that it is not heard when the stage comes back on.
        if (wasOn) unit_->Clear();
    }
    // Must come before running_ is cleared, or it could overwrite a value the caller has just set
    // through Enable.
    if (wasOn) switch_.store(1, std::memory_order_release);
    running_.store(false, std::memory_order_release);
}

void MasterReverb::SetTime(std::int32_t value) {
    if (!unit_ || !Idle()) return;
    std::lock_guard<std::mutex> lock(stage_);
    unit_->SetTime(std::min(std::clamp<std::int32_t>(static_cast<std::int16_t>(value), 0, 1000), 999));
}

void MasterReverb::SetPredelay(std::int32_t value) {
    if (!unit_ || !Idle()) return;
    std::lock_guard<std::mutex> lock(stage_);
    unit_->SetPreDelay(std::clamp(value, 0, dsp::ReverbUnit::kMaxPreDelay));
}

void MasterReverb::SetFXVolume(std::int32_t value) {
    if (!unit_ || !Idle()) return;
    std::lock_guard<std::mutex> lock(stage_);
    unit_->SetFXVolume(std::clamp<std::int32_t>(static_cast<std::int16_t>(value), 0, 1000));
}

void MasterReverb::Enable(const std::int32_t* value) {
    if (value == nullptr || !unit_ || !Idle()) return;
    const std::int32_t v = *value;
    std::lock_guard<std::mutex> lock(stage_);
    if (v == 1) unit_->Clear();
    switch_.store(v, std::memory_order_release);
}

void MasterReverb::Clear() {
    if (!unit_ || !Idle()) return;
    std::lock_guard<std::mutex> lock(stage_);
    unit_->Clear();
}

void MasterReverb::Reserve(std::int32_t n) {
    // Remembered even without a unit, so that LoadPattern can size one made later.
    reserved_ = std::max(reserved_, n);
    if (!unit_ || !Idle()) return;
    std::lock_guard<std::mutex> lock(stage_);
    unit_->Reserve(n);
}

bool MasterReverb::Process(const float* in, float* out, std::int32_t count) {
    if (!unit_ || switch_.load(std::memory_order_acquire) != 1) return false;
    std::unique_lock<std::mutex> lock(stage_, std::try_to_lock);
    // The switch is read again because a rebuild may have turned it off between the first test and
    // the lock.
    if (!lock.owns_lock() || switch_.load(std::memory_order_acquire) != 1) return false;
    unit_->Process(in, out, count);
    return true;
}

}  // namespace kv::rack
