/*
 * Works on addresses purely as text. ResolveAddress makes a link whole by trying its forms from
 * most to least complete, so each test relies on the earlier ones having failed. HostOf cuts out
 * the lower-cased host and port, and Classify compares that with the archive's host to choose
 * between panel, browser and refusal.
 */
#include "shell/scenes/pool/archive/PageAddress.h"

#include "common/CaseFolding.h"
#include "platform/net/Download.h"

namespace kv::shell {

namespace {

// The scheme and "://" with the host part of an address; empty without.
std::string OriginOf(const std::string& url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string::npos) return {};
    const size_t end = url.find_first_of("/?#", scheme + 3);
    return url.substr(0, end);
}

// A colon further on does not make a scheme: "p.html?t=a:b" fails at '?' and stays a relative
// link.
bool HasScheme(const std::string& link) {
    const size_t colon = link.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    for (size_t i = 0; i < colon; ++i) {
        const char c = link[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string ResolveAddress(const std::string& base, const std::string& link) {
    if (link.empty()) return base;
    if (HasScheme(link)) return link;
    if (link.rfind("//", 0) == 0) {
        const size_t scheme = base.find("://");
        return (scheme == std::string::npos ? std::string("http:") : base.substr(0, scheme + 1)) + link;
    }
    // A page of the program folder: links are paths beside it.
    if (base.find("://") == std::string::npos) {
        if (link.front() == '/') return link;
        const size_t slash = base.rfind('/');
        return (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + link;
    }
    const std::string origin = OriginOf(base);
    if (link.front() == '/') return origin + link;
    if (link.front() == '#' || link.front() == '?') return base.substr(0, base.find_first_of(link.front())) + link;
    std::string folder = base.substr(0, base.find_first_of("?#"));
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos || slash < origin.size() ? origin + "/" : folder.substr(0, slash + 1);
    return folder + link;
}

std::string HostOf(const std::string& url) {
    if (!net::IsWebAddress(url)) return {};
    const size_t start = url.find("://") + 3;
    std::string host = url.substr(start, url.find_first_of("/?#", start) - start);
    // Credentials before the host never make another host look like it.
    const size_t at = host.rfind('@');
    if (at != std::string::npos) host = host.substr(at + 1);
    return ascii::LowerCase(host);
}

Navigation Classify(const std::string& url, const std::string& offlinePage, const std::string& archiveHost) {
    if (!offlinePage.empty() && (url == offlinePage || url == "file://" + offlinePage)) return Navigation::InPanel;
    if (!net::IsWebAddress(url)) return Navigation::Refused;
    // The comparison is exact and includes the port, so archiveHost must already be lower-cased as
    // HostOf does.
    if (!archiveHost.empty() && HostOf(url) == archiveHost) return Navigation::InPanel;
    return Navigation::Browser;
}

}  // namespace kv::shell
