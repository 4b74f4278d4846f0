#pragma once
// Fetches of pages and pictures into memory: http and https only, every
// redirect checked again (by the scheme and by the caller's rule), a time
// limit and a size cap. Blocking: callers run it on a worker thread.
#include <cstdint>
#include <functional>
#include <string>

namespace kv::net {

struct FetchLimits {
    long timeoutMs = 20000;
    long connectTimeoutMs = 10000;
    uint64_t maxBytes = 2ull << 20;
    int maxRedirects = 5;
    // The addresses the fetch may go to, the first and every redirect's
    // (besides being http or https); empty allows any.
    std::function<bool(const std::string& url)> allow;
};

enum class FetchStatus {
    Ok,
    Refused,      // not an http(s) address, or one the rule does not allow (also after a redirect)
    Unreachable,  // no connection, a failed transfer or an error status
    TimedOut,
    TooLarge,
};

struct FetchResult {
    FetchStatus status = FetchStatus::Unreachable;
    std::string body;
    std::string url;  // the address answered last (after redirects)
    std::string contentType;
    long httpCode = 0;
};

FetchResult Fetch(const std::string& url, const FetchLimits& limits);

}  // namespace kv::net
