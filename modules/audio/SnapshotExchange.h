#pragma once
// Hands snapshots from the user-interface thread to the audio thread without
// locks: the audio thread only loads pointers and stores which generation it
// holds; the user-interface thread frees a retired snapshot once the audio
// thread has moved past it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/ThreadCheck.h"
#include "modules/audio/Snapshot.h"

namespace kv::audio {

class SnapshotExchange {
public:
    SnapshotExchange();
    ~SnapshotExchange();

    // User-interface thread.
    std::uint64_t PublishSong(std::unique_ptr<Snapshot> song);
    std::uint64_t PublishPreview(std::unique_ptr<Snapshot> preview);
    const Snapshot* Song() const { return song_.load(std::memory_order_acquire); }
    // Frees what the audio thread no longer holds; with the audio thread
    // stopped (audioIdle), everything retired and the preview slot.
    void Collect(bool audioIdle);
    // Waits (bounded) until no render started before the publication of
    // generation `gen` is still running.
    void WaitForSong(std::uint64_t gen, bool audioRunning) const;

    // Audio thread: at the start of every render.
    struct Pick {
        const Snapshot* song;
        const Snapshot* newPreview;  // non-null when a preview was published since the last pick
    };
    Pick BeginRender(const Snapshot* activePreview);
    void EndRender() {
        KV_ASSERT_RULE(inRender_.load(std::memory_order_relaxed), "EndRender without BeginRender");
        inRender_.store(false, std::memory_order_release);
    }

private:
    std::uint64_t Retire(Snapshot* old);

    std::atomic<Snapshot*> song_{nullptr};
    std::atomic<Snapshot*> preview_{nullptr};
    std::atomic<bool> inRender_{false};
    std::atomic<std::uint64_t> songHeld_{0};     // generation of the song in the last render
    std::atomic<std::uint64_t> previewHeld_{0};  // generation of the preview slot in the last render
    const Snapshot* lastPreview_ = nullptr;      // audio thread only
    std::uint64_t nextGen_ = 1;                  // user-interface thread only
    mutable ThreadRole ui_;                      // the thread that publishes and collects
    // Songs and previews apart: each kind only moves forward in its own slot,
    // so an old preview kept there never holds back the songs.
    std::vector<std::unique_ptr<Snapshot>> retired_;
    std::vector<std::unique_ptr<Snapshot>> retiredPreviews_;
};

}  // namespace kv::audio
