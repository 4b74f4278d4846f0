/*
 * Runs one worker thread that fetches pages and pictures while the caller goes on. A request is
 * put into next_ under a new job number, the worker takes it out, fetches with the mutex released
 * and stores the answer for TakePage or TakeImages. Nothing interrupts a running fetch; instead
 * its number is compared with jobs_ afterwards, and an outdated answer is thrown away. The mutex
 * guards the waiting job, the counters, the stop flag and the answers.
 */
#include "shell/scenes/pool/archive/PageLoader.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "shell/scenes/pool/archive/PictureDecode.h"

namespace kv::shell {

// worker_ is declared last in the class, so the mutex and all the state Run uses exist before the
// thread starts.
PageLoader::PageLoader(PageLimits limits, std::function<bool(const std::string&)> allow)
    : limits_(limits), allow_(std::move(allow)), worker_([this] { Run(); }) {}

// The join waits for a fetch in progress to return, so this can block for as long as that fetch
// takes.
PageLoader::~PageLoader() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        next_.reset();
    }
    wake_.notify_all();
    worker_.join();
}

void PageLoader::LoadPage(const std::string& address, bool localFile) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job job;
        job.number = ++jobs_;
        job.page = true;
        job.localFile = localFile;
        job.address = address;
        next_ = std::move(job);
        page_.reset();
        images_.clear();
    }
    wake_.notify_all();
}

// Leaves page_ alone, so a page that has arrived but was not yet taken survives a request for
// pictures.
void PageLoader::LoadImages(std::vector<std::string> addresses) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Job job;
        job.number = ++jobs_;
        job.images = std::move(addresses);
        next_ = std::move(job);
        images_.clear();
    }
    wake_.notify_all();
}

void PageLoader::Cancel() {
    std::lock_guard<std::mutex> lock(mutex_);
    // With job 5 running, the count goes to 6 and the worker finds its answer outdated; Busy stays
    // true until that fetch returns.
    ++jobs_;
    next_.reset();
    page_.reset();
    images_.clear();
}

bool PageLoader::Busy() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return next_.has_value() || working_ != 0;
}

std::optional<LoadedPage> PageLoader::TakePage() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::optional<LoadedPage> out = std::move(page_);
    page_.reset();
    return out;
}

std::vector<LoadedImage> PageLoader::TakeImages() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(images_, {});
}

void PageLoader::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || next_.has_value(); });
        if (stop_) return;
        const Job job = std::move(*next_);
        next_.reset();
        // Set under the same lock that empties next_, so Busy never sees a gap between waiting and
        // working.
        working_ = job.number;
        lock.unlock();
        if (job.page) {
            LoadedPage page = FetchPage(job);
            lock.lock();
            // A newer job replaced this one: its answer is dropped.
            if (jobs_ == job.number) page_ = std::move(page);
        } else {
            for (const std::string& address : job.images) {
                LoadedImage image = FetchImage(address);
                lock.lock();
                const bool current = jobs_ == job.number && !stop_;
                if (current) images_.push_back(std::move(image));
                lock.unlock();
                if (!current) break;
            }
            lock.lock();
        }
        working_ = 0;
    }
}

LoadedPage PageLoader::FetchPage(const Job& job) const {
    LoadedPage page;
    page.address = job.address;
    if (job.localFile) {
        std::ifstream in(job.address, std::ios::binary);
        if (!in) return page;
        std::string text;
        char buffer[65536];
        // The last, short read fails but still delivers bytes, hence the gcount test: 70000 bytes
        // come as 65536 and then 4464.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            text.append(buffer, static_cast<size_t>(in.gcount()));
            if (text.size() > limits_.pageBytes) {
                page.status = net::FetchStatus::TooLarge;
                return page;
            }
        }
        page.html = std::move(text);
        page.status = net::FetchStatus::Ok;
        return page;
    }
    net::FetchLimits limits;
    limits.maxBytes = limits_.pageBytes;
    limits.timeoutMs = limits_.timeoutMs;
    limits.allow = allow_;
    net::FetchResult r = net::Fetch(job.address, limits);
    page.status = r.status;
    // The address after redirects replaces the requested one, because relative links belong to
    // where the page was found.
    page.address = r.url;
    page.html = std::move(r.body);
    return page;
}

LoadedImage PageLoader::FetchImage(const std::string& address) const {
    LoadedImage image;
    image.address = address;
    net::FetchLimits limits;
    limits.maxBytes = limits_.imageBytes;
    limits.timeoutMs = limits_.timeoutMs;
    limits.allow = allow_;
    const net::FetchResult r = net::Fetch(address, limits);
    if (r.status != net::FetchStatus::Ok || r.body.empty()) return image;
    image.picture = DecodePicture(r.body, limits_.imageSide);
    return image;
}

}  // namespace kv::shell
