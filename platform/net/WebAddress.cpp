/*
 * Accepts an http or https address by its text alone: a host must follow the "://", and no blank
 * or control character may occur.
 */
#include "common/CaseFolding.h"
#include "platform/net/Download.h"

namespace kv::net {

bool IsWebAddress(const std::string& url) {
    if (!ascii::StartsWithNoCase(url, "http://") && !ascii::StartsWithNoCase(url, "https://")) return false;
    const size_t host = url.find("://") + 3;
    if (host >= url.size() || url[host] == '/') return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

}  // namespace kv::net
