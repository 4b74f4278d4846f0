#pragma once
// The libcurl transfers behind Download and Fetch (platform/net/Download.h
// and Fetch.h say what each does).
#include <string>

#include "platform/net/Download.h"
#include "platform/net/Fetch.h"

namespace kv::net::transfer {

DownloadStatus Download(const std::string& url, const std::string& folder, std::string& savedPath,
                        const DownloadLimits& limits);
FetchResult Fetch(const std::string& url, const FetchLimits& limits);

}  // namespace kv::net::transfer
