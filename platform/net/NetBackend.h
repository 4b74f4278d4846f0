#pragma once
// The libcurl side of the network layer as the rest of it reaches it: libcurl
// and the libraries below it (TLS, SSH, Kerberos, LDAP ...) live in a shared
// library of their own, libkv_net_curl.so in the program folder, that kv_net
// loads at the first download or fetch (common/SiblingLibrary.h), so the
// program does not map and relocate them at its start.
#include <string>

#include "platform/net/Download.h"
#include "platform/net/Fetch.h"

namespace kv::net {

struct NetBackend {
    DownloadStatus (*download)(const std::string& url, const std::string& folder, std::string& savedPath,
                               const DownloadLimits& limits);
    FetchResult (*fetch)(const std::string& url, const FetchLimits& limits);
};

inline constexpr const char* kNetBackendFile = "libkv_net_curl.so";
inline constexpr const char* kNetBackendEntry = "KvNetBackend";

}  // namespace kv::net

extern "C" {
// The library's one export: its table, alive for the life of the process.
const kv::net::NetBackend* KvNetBackend();
}
