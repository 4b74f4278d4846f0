#pragma once
// Pages and pictures of the web archive fetched on a worker thread: one job
// at a time, its answer picked up by the user-interface thread when it is
// there. A page is an http(s) address of the archive (fetched under the
// page limits) or the offline page (read from the program folder);
// pictures are fetched under the picture limits and decoded to 32-bit
// surfaces.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/gfx2d/Surface.h"
#include "platform/net/Fetch.h"

namespace kv::shell {

struct PageLimits {
    uint64_t pageBytes = 2ull << 20;
    uint64_t imageBytes = 8ull << 20;
    int32_t imageSide = 4096;
    long timeoutMs = 20000;
};

struct LoadedPage {
    net::FetchStatus status = net::FetchStatus::Unreachable;
    std::string address;  // after redirects
    std::string html;
};

struct LoadedImage {
    std::string address;
    gfx2d::Surface picture;  // empty when it could not be had
};

class PageLoader {
public:
    // allow: the addresses a page or picture may come from (also after a
    // redirect).
    PageLoader(PageLimits limits, std::function<bool(const std::string&)> allow);
    ~PageLoader();
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;

    // A new job in place of any earlier one (whose answer is dropped). A
    // local file is read when localFile is set.
    void LoadPage(const std::string& address, bool localFile);
    void LoadImages(std::vector<std::string> addresses);
    // Drops the job on its way and its answers.
    void Cancel();
    // Whether a job is out.
    bool Busy() const;
    // The answers that came since the last call.
    std::optional<LoadedPage> TakePage();
    std::vector<LoadedImage> TakeImages();

private:
    struct Job {
        uint64_t number = 0;
        bool page = false;
        bool localFile = false;
        std::string address;
        std::vector<std::string> images;
    };
    void Run();
    LoadedPage FetchPage(const Job& job) const;
    LoadedImage FetchImage(const std::string& address) const;

    PageLimits limits_;
    std::function<bool(const std::string&)> allow_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<Job> next_;
    uint64_t jobs_ = 0;
    uint64_t working_ = 0;  // the job the worker is on, 0 none
    std::optional<LoadedPage> page_;
    std::vector<LoadedImage> images_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace kv::shell
