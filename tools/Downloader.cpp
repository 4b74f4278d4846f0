/*
 * Runs one download at a time: Start launches Run on a worker thread, and Finish joins it and
 * reads the outcome from ok_. The destructor calls Finish too, because destroying a joinable
 * std::thread ends the program.
 */
#include "tools/Downloader.h"

#include <cstdio>
#include <filesystem>

namespace kv::tools {

Downloader::~Downloader() { Finish(); }

bool Downloader::Start(const std::string& url, const std::string& target) {
    if (worker_.joinable() || target.empty()) return false;
    ok_.store(false, std::memory_order_relaxed);
    worker_ = std::thread(&Downloader::Run, this, url, target);
    return true;
}

int32_t Downloader::Finish() {
    if (!worker_.joinable()) return 0;
    worker_.join();
    return ok_.load(std::memory_order_acquire) ? 1 : 0;
}

void Downloader::Run(std::string url, std::string target) {
    std::filesystem::path folder = std::filesystem::path(target).parent_path();
    // A bare name such as "x.bin" has no parent path, so the current folder is used.
    if (folder.empty()) folder = ".";
    std::string saved;
    if (kv::net::Download(url, folder.string(), saved, limits_) != kv::net::DownloadStatus::Ok) return;
    if (std::rename(saved.c_str(), target.c_str()) != 0) {
        std::remove(saved.c_str());
        return;
    }
    ok_.store(true, std::memory_order_release);
}

}  // namespace kv::tools
