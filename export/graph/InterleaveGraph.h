#pragma once
// The interleave graph: a finished video file joined with the song's WAV
// into the final file, on a worker, through a temporary beside the target.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "common/AtomicFile.h"
#include "common/WavFile.h"
#include "export/graph/GraphEvents.h"

namespace kv::graph {

class InterleaveGraphManager {
public:
    InterleaveGraphManager() = default;
    virtual ~InterleaveGraphManager();
    InterleaveGraphManager(const InterleaveGraphManager&) = delete;
    InterleaveGraphManager& operator=(const InterleaveGraphManager&) = delete;

    bool Build(const std::string& audio, const std::string& video, const std::string& output,
               const std::string& compressor);
    bool Run();
    bool Stop();
    std::int32_t Status(std::int32_t& percent);
    const std::string& LastError() const { return error_; }

private:
    void Discard();

    GraphEvents events_;
    bool running_ = false;
    bool built_ = false;
    std::string video_;
    MappedWav wav_;
    std::unique_ptr<AtomicFile> target_;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::string error_;
};

}  // namespace kv::graph
