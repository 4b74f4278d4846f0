/*
 * Checks what Fetch reports for whole pages, limits, failures and redirects, against a loopback
 * server on this machine. The server either plays back a list of answers, one for each request in
 * order, or serves a folder. A redirect that is followed uses up two answers, so the lists and the
 * order of the Fetch calls have to be changed together.
 */
#include "platform/net/Fetch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "testing/LoopbackServer.h"
#include "testing/TempFolder.h"

namespace kv::net::fetchtest {
namespace {

using Loopback = kv::test::LoopbackServer;

// The zero Content-Length ends the answer at its headers, so the client does not wait for a body.
std::string Redirect(const std::string& to) {
    return "HTTP/1.1 302 Found\r\nLocation: " + to + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

TEST(Fetch, APageArrivesWholeWithItsType) {
    // Content-Length must equal the body's size: 3 + 5 + 4 = 12 bytes.
    Loopback server(
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 12\r\nConnection: close\r\n\r\n"
         "<p>hello</p>"});
    const FetchResult r = Fetch(server.Url("/index.htm"), {});
    EXPECT_EQ(r.status, FetchStatus::Ok);
    EXPECT_EQ(r.body, "<p>hello</p>");
    EXPECT_EQ(r.contentType, "text/html");
    EXPECT_EQ(r.httpCode, 200);
}

TEST(Fetch, LimitsAndFailuresHaveTheirOwnAnswers) {
    FetchLimits limits;
    // 2u << 20 is 2097152 bytes.
    limits.maxBytes = 2u << 20;
    {
        // The limit is inclusive: a body of exactly maxBytes passes, and one byte more is too
        // large.
        Loopback server({Loopback::Answer("200 OK", std::string(2u << 20, 'x')),
                         Loopback::Answer("200 OK", std::string((2u << 20) + 1, 'x'))});
        EXPECT_EQ(Fetch(server.Url("/full"), limits).status, FetchStatus::Ok);
        const FetchResult over = Fetch(server.Url("/over"), limits);
        EXPECT_EQ(over.status, FetchStatus::TooLarge);
        // A body over the limit is dropped whole, so a caller never sees a cut-off page.
        EXPECT_TRUE(over.body.empty());
    }
    {
        // An HTTP error counts as Unreachable even when it brings a body.
        Loopback server({Loopback::Answer("404 Not Found", "gone"), Loopback::Answer("500 Oops", "")});
        EXPECT_EQ(Fetch(server.Url("/a"), limits).status, FetchStatus::Unreachable);
        EXPECT_EQ(Fetch(server.Url("/b"), limits).status, FetchStatus::Unreachable);
    }
    {
        // A server that never answers runs into the time limit.
        Loopback server({""});
        FetchLimits quick = limits;
        quick.timeoutMs = 300;
        EXPECT_EQ(Fetch(server.Url("/slow"), quick).status, FetchStatus::TimedOut);
    }
    std::string closed;
    {
        // The address is taken while the server lives and used after the scope has destroyed it,
        // so nothing answers there any more.
        Loopback gone({});
        closed = gone.Url("/x");
    }
    EXPECT_EQ(Fetch(closed, limits).status, FetchStatus::Unreachable);
}

TEST(Fetch, EveryAddressIsCheckedAlsoAfterRedirects) {
    // The first fetch takes two answers, the redirect and its target; the two after it take one
    // each, as their targets are refused.
    Loopback server({Redirect("/next"), Loopback::Answer("200 OK", "arrived"), Redirect("file:///etc/passwd"),
                     Redirect("http://elsewhere.example/page")});
    FetchLimits limits;
    limits.allow = [](const std::string& url) { return url.find("127.0.0.1") != std::string::npos; };
    const FetchResult followed = Fetch(server.Url("/first"), limits);
    EXPECT_EQ(followed.status, FetchStatus::Ok);
    EXPECT_EQ(followed.body, "arrived");
    // The result carries the address finally reached, not the one asked for.
    EXPECT_EQ(followed.url, server.Url("/next"));
    EXPECT_EQ(Fetch(server.Url("/to-file"), limits).status, FetchStatus::Refused);
    const FetchResult away = Fetch(server.Url("/away"), limits);
    EXPECT_EQ(away.status, FetchStatus::Refused);
    // For a refused redirect the result names the target that was refused.
    EXPECT_EQ(away.url, "http://elsewhere.example/page");
    // The ftp address satisfies limits.allow, so only the scheme check can refuse it; the last one
    // has a good scheme, so only limits.allow can.
    for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "ftp://127.0.0.1/x", "http://other.example/"})
        EXPECT_EQ(Fetch(bad, limits).status, FetchStatus::Refused) << bad;
}

}  // namespace
}  // namespace kv::net::fetchtest

namespace kv::net::fetchtest {
namespace {

TEST(Fetch, AServedFolderAnswersItsFilesAndNothingElse) {
    kv::test::TempFolder folder{"net-served"};
    std::filesystem::create_directories(folder.Path() / "software");
    std::ofstream(folder.Path() / "software" / "page.htm") << "<p>page</p>";
    // Placed beside the served folder, so that a path climbing out with ".." has something to
    // find.
    std::ofstream(folder.Path().parent_path() / "kv-outside.txt") << "secret";
    Loopback server(Loopback::kServeFolder, folder.Path());
    const FetchResult page = Fetch(server.Url("/software/page.htm?x=1"), {});
    EXPECT_EQ(page.status, FetchStatus::Ok);
    EXPECT_EQ(page.body, "<p>page</p>");
    EXPECT_EQ(page.contentType, "text/html");
    EXPECT_EQ(Fetch(server.Url("/software/none.htm"), {}).status, FetchStatus::Unreachable);
    EXPECT_EQ(Fetch(server.Url("/../kv-outside.txt"), {}).status, FetchStatus::Unreachable);
    // The server records the path without its query.
    EXPECT_EQ(server.Requests().front(), "/software/page.htm");
    // The file lies outside the temporary folder, so the test removes it itself.
    std::filesystem::remove(folder.Path().parent_path() / "kv-outside.txt");
}

}  // namespace
}  // namespace kv::net::fetchtest
