#include "modules/audio/SnapshotExchange.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kv::audio {

namespace {
// A render is a few milliseconds at most; past this the audio thread is
// taken to be stuck and the caller goes on.
constexpr auto kWaitLimit = std::chrono::milliseconds(500);
}  // namespace

SnapshotExchange::SnapshotExchange() = default;

SnapshotExchange::~SnapshotExchange() {
    delete song_.load();
    delete preview_.load();
}

std::uint64_t SnapshotExchange::PublishSong(std::unique_ptr<Snapshot> song) {
    KV_ASSERT_THREAD(ui_);
    song->generation = nextGen_++;
    const std::uint64_t gen = song->generation;
    Snapshot* old = song_.exchange(song.release(), std::memory_order_seq_cst);
    if (old != nullptr) retired_.emplace_back(old);
    return gen;
}

std::uint64_t SnapshotExchange::PublishPreview(std::unique_ptr<Snapshot> preview) {
    KV_ASSERT_THREAD(ui_);
    preview->generation = nextGen_++;
    const std::uint64_t gen = preview->generation;
    Snapshot* old = preview_.exchange(preview.release(), std::memory_order_seq_cst);
    if (old != nullptr) retiredPreviews_.emplace_back(old);
    return gen;
}

void SnapshotExchange::Collect(bool audioIdle) {
    KV_ASSERT_THREAD(ui_);
    if (audioIdle) {
        retired_.clear();
        retiredPreviews_.clear();
        // Stopping ends a preview, also one not picked up yet: it must not
        // sound at the next start. No render runs, so the audio thread's
        // note of the last preview can be reset here.
        delete preview_.exchange(nullptr, std::memory_order_seq_cst);
        lastPreview_ = nullptr;
        return;
    }
    // A render holds at most the song and the preview it found in the slots;
    // an older one of either kind can no longer be reached.
    const std::uint64_t song = songHeld_.load(std::memory_order_seq_cst);
    const std::uint64_t preview = previewHeld_.load(std::memory_order_seq_cst);
    std::erase_if(retired_, [&](const auto& s) { return s->generation < song; });
    std::erase_if(retiredPreviews_, [&](const auto& s) { return s->generation < preview; });
}

void SnapshotExchange::WaitForSong(std::uint64_t gen, bool audioRunning) const {
    KV_ASSERT_THREAD(ui_);
    if (!audioRunning) return;
    const auto until = std::chrono::steady_clock::now() + kWaitLimit;
    while (inRender_.load(std::memory_order_seq_cst) && songHeld_.load(std::memory_order_seq_cst) < gen) {
        if (std::chrono::steady_clock::now() > until) return;
        std::this_thread::yield();
    }
}

SnapshotExchange::Pick SnapshotExchange::BeginRender(const Snapshot* activePreview) {
    // One render at a time: the audio side keeps state of its own here.
    KV_ASSERT_RULE(!inRender_.load(std::memory_order_relaxed), "a second render began before the first ended");
    inRender_.store(true, std::memory_order_seq_cst);
    Pick pick{song_.load(std::memory_order_seq_cst), nullptr};
    const Snapshot* preview = preview_.load(std::memory_order_seq_cst);
    if (preview != nullptr && preview != lastPreview_) {
        pick.newPreview = preview;
        lastPreview_ = preview;
        activePreview = preview;
    }
    const std::uint64_t songGen = pick.song != nullptr ? pick.song->generation : 0;
    // The active preview is the one in the slot (picked now or earlier) or
    // none: the slot's generation covers it.
    (void)activePreview;
    songHeld_.store(songGen, std::memory_order_seq_cst);
    previewHeld_.store(preview != nullptr ? preview->generation : 0, std::memory_order_seq_cst);
    return pick;
}

}  // namespace kv::audio
