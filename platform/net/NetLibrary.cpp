// kv_net's transfers, each handed to libkv_net_curl.so, which is loaded at
// the first one and stays loaded. Without the library a transfer fails as one
// the network refused.
#include <string>

#include "common/SiblingLibrary.h"
#include "platform/net/Download.h"
#include "platform/net/Fetch.h"
#include "platform/net/NetBackend.h"

namespace kv::net {

namespace {

const NetBackend* TheBackend() {
    static const NetBackend* const backend = [] {
        const SiblingLibrary library = LoadSiblingLibrary(kNetBackendFile, KV_NET_BACKEND_BUILT, kNetBackendEntry);
        using Entry = const NetBackend* (*)();
        return library.entry != nullptr ? reinterpret_cast<Entry>(library.entry)() : nullptr;
    }();
    return backend;
}

}  // namespace

DownloadStatus Download(const std::string& url, const std::string& folder, std::string& savedPath,
                        const DownloadLimits& limits) {
    if (!IsWebAddress(url)) return DownloadStatus::Refused;
    const NetBackend* backend = TheBackend();
    return backend != nullptr ? backend->download(url, folder, savedPath, limits) : DownloadStatus::Failed;
}

FetchResult Fetch(const std::string& url, const FetchLimits& limits) {
    const NetBackend* backend = TheBackend();
    if (backend != nullptr) return backend->fetch(url, limits);
    FetchResult result;
    result.url = url;
    result.status =
        IsWebAddress(url) && (!limits.allow || limits.allow(url)) ? FetchStatus::Unreachable : FetchStatus::Refused;
    return result;
}

}  // namespace kv::net
