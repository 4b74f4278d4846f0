// Downloads from a local server into a named file.
#include "tools/Downloader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {
namespace fs = std::filesystem;

// Answers each connection with the next canned reply.
class LoopbackServer {
public:
    explicit LoopbackServer(std::vector<std::string> replies) : replies_(std::move(replies)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    void Serve() {
        for (const std::string& reply : replies_) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::read(c, buffer, sizeof buffer);
                if (n <= 0) break;
                request.append(buffer, static_cast<size_t>(n));
            }
            size_t done = 0;
            while (done < reply.size()) {
                const ssize_t n = ::write(c, reply.data() + done, reply.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            ::close(c);
        }
    }
    std::vector<std::string> replies_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

std::string Answer(const std::string& status, const std::string& body) {
    return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

}  // namespace

TEST(Downloader, TheTargetIsWrittenOnlyWhenTheDownloadIsComplete) {
    struct Case {
        const char* name;
        std::string reply;
        int32_t result;
    };
    const std::vector<Case> cases = {
        {"ok", Answer("200 OK", "the new file"), 1},
        {"not found", Answer("404 Not Found", "gone"), 0},
        {"too large", Answer("200 OK", std::string(2048, 'x')), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::TempFolder temp{"kv-download"};
        const std::string target = temp.File("target.txt");
        ASSERT_TRUE(kv::test::WriteFileBytes(target, "old"));
        LoopbackServer server({c.reply});
        kv::net::DownloadLimits limits;
        limits.maxBytes = 1024;
        kv::tools::Downloader d(limits);
        ASSERT_TRUE(d.Start(server.Url("/file.txt"), target));
        EXPECT_EQ(d.Finish(), c.result);
        EXPECT_EQ(kv::test::ReadFileText(target), c.result == 1 ? "the new file" : "old");
        // Nothing else is left beside the target.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp.Path()), fs::directory_iterator()), 1);
    }
}

TEST(Downloader, ASecondDownloadWaitsForTheFirstToBeFinished) {
    kv::test::TempFolder temp{"kv-download"};
    LoopbackServer server({Answer("200 OK", "one"), Answer("200 OK", "two")});
    kv::tools::Downloader d;
    ASSERT_TRUE(d.Start(server.Url("/a"), temp.File("a")));
    EXPECT_FALSE(d.Start(server.Url("/b"), temp.File("b")));
    EXPECT_EQ(d.Finish(), 1);
    EXPECT_EQ(d.Finish(), 0);  // none running
    ASSERT_TRUE(d.Start(server.Url("/b"), temp.File("b")));
    EXPECT_EQ(d.Finish(), 1);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("b")), "two");
    EXPECT_FALSE(fs::exists(temp.File("c")));
    ASSERT_TRUE(d.Start("ftp://127.0.0.1/x", temp.File("c")));
    EXPECT_EQ(d.Finish(), 0);
}
