#pragma once
// One download at a time on a worker thread of its own, into a named file:
// the answer goes to a fresh file beside the target, which takes the
// target's name only once the download is complete.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "platform/net/Download.h"

namespace kv::tools {

class Downloader {
public:
    explicit Downloader(kv::net::DownloadLimits limits = {}) : limits_(limits) {}
    ~Downloader();
    Downloader(const Downloader&) = delete;
    Downloader& operator=(const Downloader&) = delete;

    // Starts the download; false (nothing started) while another has not
    // been finished with Finish.
    bool Start(const std::string& url, const std::string& target);
    // Waits for the download: 1 when the target was written, 0 when it
    // failed or none was started.
    int32_t Finish();

private:
    void Run(std::string url, std::string target);

    kv::net::DownloadLimits limits_;
    std::thread worker_;
    std::atomic<bool> ok_{false};
};

}  // namespace kv::tools
