#include "shell/scenes/pool/archive/PageAddress.h"

#include <gtest/gtest.h>

namespace kv::shell {
namespace {

TEST(PageAddress, LinksAreResolvedAgainstTheirPage) {
    struct Case {
        const char* base;
        const char* link;
        const char* whole;
    };
    const Case cases[] = {
        {"http://a.example/x/page.htm", "beat.wav", "http://a.example/x/beat.wav"},
        {"http://a.example/x/page.htm", "/top.htm", "http://a.example/top.htm"},
        {"http://a.example", "beat.wav", "http://a.example/beat.wav"},
        {"https://a.example/x/", "//b.example/y", "https://b.example/y"},
        {"http://a.example/x/page.htm?q=1", "next.htm", "http://a.example/x/next.htm"},
        {"http://a.example/x/page.htm", "#part", "http://a.example/x/page.htm#part"},
        {"http://a.example/x/page.htm", "javascript:go()", "javascript:go()"},
        {"http://a.example/x/page.htm", "FILE:///etc/passwd", "FILE:///etc/passwd"},
        {"/opt/kv/offline.htm", "logo.png", "/opt/kv/logo.png"},
        {"/opt/kv/offline.htm", "http://a.example/", "http://a.example/"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveAddress(c.base, c.link), c.whole) << c.base << " + " << c.link;
}

TEST(PageAddress, OnlyTheOfflinePageAndTheArchiveLoadInThePanel) {
    const std::string offline = "/opt/kv/offline.htm";
    const std::string host = HostOf("http://Archive.Example:8080/software/int/soundarchive.hbs");
    EXPECT_EQ(host, "archive.example:8080");
    struct Case {
        const char* url;
        Navigation expected;
    };
    const Case cases[] = {
        {"/opt/kv/offline.htm", Navigation::InPanel},
        {"file:///opt/kv/offline.htm", Navigation::InPanel},
        {"http://archive.example:8080/beat.htm", Navigation::InPanel},
        {"https://ARCHIVE.example:8080/beat.htm", Navigation::InPanel},
        {"http://archive.example/beat.htm", Navigation::Browser},  // another port is another server
        {"http://archive.example:8080@evil.example/", Navigation::Browser},
        {"https://other.example/", Navigation::Browser},
        {"file:///etc/passwd", Navigation::Refused},
        {"/etc/passwd", Navigation::Refused},
        {"javascript:alert(1)", Navigation::Refused},
        {"ftp://archive.example:8080/x", Navigation::Refused},
        {"http://archive.example:8080/a b", Navigation::Refused},
    };
    for (const Case& c : cases) EXPECT_EQ(Classify(c.url, offline, host), c.expected) << c.url;
    // Without a server every web address goes to the browser.
    EXPECT_EQ(Classify("http://archive.example:8080/", offline, ""), Navigation::Browser);
}

}  // namespace
}  // namespace kv::shell
