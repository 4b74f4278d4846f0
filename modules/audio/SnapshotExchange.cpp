#include "modules/audio/SnapshotExchange.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kv::audio {

namespace {
// A render is a few milliseconds at most; past this the audio thread is
// taken to be stuck and the caller goes on.
constexpr auto kWaitLimit = std::chrono::milliseconds(500);
}

SnapshotExchange::SnapshotExchange() = default;

SnapshotExchange::~SnapshotExchange() {
    delete song_.load();
    delete preview_.load();
}

std::uint64_t SnapshotExchange::PublishSong(std::unique_ptr<Snapshot> song) {
    song->generation = nextGen_++;
    const std::uint64_t gen = song->generation;
    Snapshot* old = song_.exchange(song.release(), std::memory_order_seq_cst);
    if (old != nullptr) retired_.emplace_back(old);
    return gen;
}

std::uint64_t SnapshotExchange::PublishPreview(std::unique_ptr<Snapshot> preview) {
    preview->generation = nextGen_++;
    const std::uint64_t gen = preview->generation;
    Snapshot* old = preview_.exchange(preview.release(), std::memory_order_seq_cst);
    if (old != nullptr) retired_.emplace_back(old);
    return gen;
}

void SnapshotExchange::Collect(bool audioIdle) {
    if (audioIdle) {
        retired_.clear();
        return;
    }
    const std::uint64_t held = minHeld_.load(std::memory_order_seq_cst);
    std::erase_if(retired_, [&](const auto& s) { return s->generation < held; });
}

void SnapshotExchange::WaitForSong(std::uint64_t gen, bool audioRunning) const {
    if (!audioRunning) return;
    const auto until = std::chrono::steady_clock::now() + kWaitLimit;
    while (inRender_.load(std::memory_order_seq_cst) && songHeld_.load(std::memory_order_seq_cst) < gen) {
        if (std::chrono::steady_clock::now() > until) return;
        std::this_thread::yield();
    }
}

SnapshotExchange::Pick SnapshotExchange::BeginRender(const Snapshot* activePreview) {
    inRender_.store(true, std::memory_order_seq_cst);
    Pick pick{song_.load(std::memory_order_seq_cst), nullptr};
    const Snapshot* preview = preview_.load(std::memory_order_seq_cst);
    if (preview != nullptr && preview != lastPreview_) {
        pick.newPreview = preview;
        lastPreview_ = preview;
        activePreview = preview;
    }
    const std::uint64_t songGen = pick.song != nullptr ? pick.song->generation : 0;
    std::uint64_t minGen = pick.song != nullptr ? songGen : UINT64_MAX;
    if (activePreview != nullptr) minGen = std::min(minGen, activePreview->generation);
    // The preview slot's own snapshot stays until replaced, so it counts too.
    if (preview != nullptr) minGen = std::min(minGen, preview->generation);
    songHeld_.store(songGen, std::memory_order_seq_cst);
    minHeld_.store(minGen == UINT64_MAX ? 0 : minGen, std::memory_order_seq_cst);
    return pick;
}

}  // namespace kv::audio
