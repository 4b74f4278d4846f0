#pragma once
// Addresses on the web archive's pages: a link resolved against its page,
// and which addresses the panel itself may load. Only the offline page in
// the program folder and the archive server's own http(s) addresses load in
// the panel; other web addresses go to the desktop's browser; anything else
// (local files, scripts, other schemes) is refused.
#include <string>

namespace kv::shell {

// A link of the page at base as a whole address (a scheme-relative,
// root-relative or folder-relative one made whole; one with its own scheme
// kept as it is).
std::string ResolveAddress(const std::string& base, const std::string& link);

// "host" or "host:port" of an http(s) address, lower-cased; empty for any
// other.
std::string HostOf(const std::string& url);

enum class Navigation { InPanel, Browser, Refused };

// offlinePage is the offline page's full path; archiveHost the archive
// server as HostOf gives it (empty: none).
Navigation Classify(const std::string& url, const std::string& offlinePage, const std::string& archiveHost);

}  // namespace kv::shell
