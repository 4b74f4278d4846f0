/*
 * Checks which addresses are accepted and what a download leaves in its folder, using a loopback
 * server that is handed its answers as a list. The requests take those answers in order, so moving
 * a Download call means moving its answer too. The fixture gives each test a temporary folder, and
 * leftovers are counted there.
 */
#include "platform/net/Download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/FileBytes.h"
#include "testing/LoopbackServer.h"
#include "testing/TempFolder.h"

namespace kv::net::test {
namespace {
namespace fs = std::filesystem;

using Server = kv::test::LoopbackServer;

std::string Ok(const std::string& body) { return Server::Answer("200 OK", body); }

class Downloads : public ::testing::Test {
protected:
    // Walks the directory iterator to its end, so a half-written file counts too, whatever its
    // name.
    size_t Files() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
    kv::test::TempFolder folder{"net"};
    // Bound to a path inside folder, so it has to be declared after it: members are initialized in
    // this order.
    const fs::path& dir = folder.Path();
};

TEST(WebAddress, OnlyHttpAndHttps) {
    // A web scheme in either case is not enough: a missing host, a blank or a line break also
    // refuses the address.
    const std::pair<const char*, bool> cases[] = {
        {"http://host/a.wav", true},    {"HTTPS://host", true},     {"ftp://host/a.wav", false},
        {"file:///etc/passwd", false},  {"http://", false},         {"http:///etc/passwd", false},
        {"http://host/a b.wav", false}, {"http://host/a\n", false}, {"", false},
        {"/home/u/a.wav", false},
    };
    for (const auto& [url, ok] : cases) EXPECT_EQ(IsWebAddress(url), ok) << url;
}

TEST_F(Downloads, EachDownloadGetsAFreshFile) {
    const std::string body(5000, 'w');
    Server server({Ok(body), Ok(body)});
    // This name matches the last part of both addresses, so saving under the plain name would
    // overwrite it.
    std::ofstream(dir / "loop.wav") << "the user's own file";
    std::string first, second;
    ASSERT_EQ(Download(server.Url("/sounds/loop.wav?x=1"), dir.string(), first), DownloadStatus::Ok);
    ASSERT_EQ(Download(server.Url("/sounds/loop.wav"), dir.string(), second), DownloadStatus::Ok);
    EXPECT_NE(first, second);
    for (const std::string& p : {first, second}) {
        EXPECT_EQ(fs::path(p).parent_path(), dir);
        EXPECT_EQ(fs::path(p).extension(), ".wav");
        // rfind from position 0 tests for a prefix.
        EXPECT_EQ(fs::path(p).filename().string().rfind("loop_", 0), 0u);
        EXPECT_EQ(kv::test::ReadFileText(p), body);
    }
    std::ifstream own(dir / "loop.wav");
    std::string text;
    std::getline(own, text);
    EXPECT_EQ(text, "the user's own file");
}

TEST_F(Downloads, FailuresLeaveNothingBehind) {
    Server server({Ok(std::string(4096, 'x')),
                   "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                   "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n", ""});
    std::string saved;
    DownloadLimits small;
    // The first answer holds 4096 bytes, well above this limit.
    small.maxBytes = 1000;
    EXPECT_EQ(Download(server.Url("/big.wav"), dir.string(), saved, small), DownloadStatus::TooLarge);
    EXPECT_EQ(Download(server.Url("/missing.wav"), dir.string(), saved), DownloadStatus::Failed);
    EXPECT_EQ(Download(server.Url("/away.wav"), dir.string(), saved), DownloadStatus::Failed);
    DownloadLimits quick;
    quick.timeoutSeconds = 1;
    EXPECT_EQ(Download(server.Url("/slow.wav"), dir.string(), saved, quick), DownloadStatus::Failed);
    // The four listed answers belong to the calls above; this address is refused for its scheme.
    EXPECT_EQ(Download("file:///etc/passwd", dir.string(), saved), DownloadStatus::Refused);
    EXPECT_EQ(Download(server.Url("/x.wav"), (dir / "no folder").string(), saved), DownloadStatus::CannotWrite);
    EXPECT_EQ(Files(), 0u);
    // All the calls share this string, so a path written by any failed one would show here.
    EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace kv::net::test
