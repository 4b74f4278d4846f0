/*
 * Reads a web address into memory, following redirects in its own loop. Each turn points libcurl
 * at a fresh BodySink, runs one request and either returns or moves r.url to the next target once
 * Allowed has passed it. One handle serves all turns, so its limits are set once before the loop.
 * Failures return an empty body.
 */
#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "platform/net/curl/Transfers.h"

namespace kv::net::transfer {
namespace {

// Borrows the result's body and lives for one request.
struct BodySink {
    std::string* body = nullptr;
    uint64_t cap = 0;
    bool tooLarge = false;
};

size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    BodySink& sink = *static_cast<BodySink*>(user);
    const size_t bytes = size * count;
    // The cap is tested before appending, so the body never exceeds it.
    if (sink.body->size() + bytes > sink.cap) {
        sink.tooLarge = true;
        return 0;  // ends the transfer
    }
    sink.body->append(data, bytes);
    return bytes;
}

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

// The scheme is tested first, so the caller's rule sees only web addresses.
bool Allowed(const std::string& url, const FetchLimits& limits) {
    return IsWebAddress(url) && (!limits.allow || limits.allow(url));
}

}  // namespace

FetchResult Fetch(const std::string& url, const FetchLimits& limits) {
    FetchResult r;
    r.url = url;
    if (!Allowed(url, limits)) {
        r.status = FetchStatus::Refused;
        return r;
    }
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    // The status is still its default, Unreachable.
    if (!curl) return r;
    CURL* c = curl.get();
    // Redirects are followed here, one by one, so that each target is
    // checked before anything is asked of it.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The limit holds for each request, not the whole fetch: with the defaults, 6 requests of 20 s
    // could take 120 s.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &WriteBody);
    // The first request is not a redirect, so 5 redirects allow 6 requests and 0 allows one.
    for (int hop = 0; hop <= limits.maxRedirects; ++hop) {
        // Drops the page that came with a redirect, so the cap counts one answer only.
        r.body.clear();
        BodySink sink{&r.body, limits.maxBytes};
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(c, CURLOPT_URL, r.url.c_str());
        const CURLcode result = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.httpCode);
        // Must precede the general error test, as a stop by WriteBody would otherwise read as
        // Unreachable.
        if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            r.status = FetchStatus::TooLarge;
            r.body.clear();
            return r;
        }
        if (result == CURLE_OPERATION_TIMEDOUT) {
            r.status = FetchStatus::TimedOut;
            r.body.clear();
            return r;
        }
        if (result != CURLE_OK) {
            r.status = FetchStatus::Unreachable;
            r.body.clear();
            return r;
        }
        if (r.httpCode >= 300 && r.httpCode < 400) {
            char* next = nullptr;
            curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &next);
            // libcurl gives no target when the answer has no Location header, as with a 304.
            if (next == nullptr) break;
            // Copied at once, since the pointer belongs to the handle. On a refusal the result
            // names the refused target.
            r.url = next;
            if (!Allowed(r.url, limits)) {
                r.status = FetchStatus::Refused;
                r.body.clear();
                return r;
            }
            continue;
        }
        // Error statuses still count as completed transfers for libcurl here, so they are sorted
        // out by hand.
        if (r.httpCode >= 400 || r.httpCode == 0) {
            r.status = FetchStatus::Unreachable;
            r.body.clear();
            return r;
        }
        char* type = nullptr;
        curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
        if (type != nullptr) r.contentType = type;
        r.status = FetchStatus::Ok;
        return r;
    }
    // Too many redirects, or one without a target.
    r.status = FetchStatus::Unreachable;
    r.body.clear();
    return r;
}

}  // namespace kv::net::transfer
