#include "platform/net/Download.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::net::test {
namespace {
namespace fs = std::filesystem;

// A local server that answers each connection with the next canned reply
// (an empty reply: it holds the connection without answering).
class Server {
public:
    explicit Server(std::vector<std::string> replies) : replies_(std::move(replies)) {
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
    ~Server() {
        stop_ = true;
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
            if (reply.empty()) {
                while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            } else {
                size_t done = 0;
                while (done < reply.size()) {
                    const ssize_t n = ::write(c, reply.data() + done, reply.size() - done);
                    if (n <= 0) break;
                    done += static_cast<size_t>(n);
                }
            }
            ::close(c);
        }
    }
    std::vector<std::string> replies_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class Downloads : public ::testing::Test {
protected:
    size_t Files() const { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), {})); }
    kv::test::TempFolder folder{"net"};
    const fs::path& dir = folder.Path();
};

TEST(WebAddress, OnlyHttpAndHttps) {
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
    std::ofstream(dir / "loop.wav") << "the user's own file";
    std::string first, second;
    ASSERT_EQ(Download(server.Url("/sounds/loop.wav?x=1"), dir.string(), first), DownloadStatus::Ok);
    ASSERT_EQ(Download(server.Url("/sounds/loop.wav"), dir.string(), second), DownloadStatus::Ok);
    EXPECT_NE(first, second);
    for (const std::string& p : {first, second}) {
        EXPECT_EQ(fs::path(p).parent_path(), dir);
        EXPECT_EQ(fs::path(p).extension(), ".wav");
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
    small.maxBytes = 1000;
    EXPECT_EQ(Download(server.Url("/big.wav"), dir.string(), saved, small), DownloadStatus::TooLarge);
    EXPECT_EQ(Download(server.Url("/missing.wav"), dir.string(), saved), DownloadStatus::Failed);
    EXPECT_EQ(Download(server.Url("/away.wav"), dir.string(), saved), DownloadStatus::Failed);
    DownloadLimits quick;
    quick.timeoutSeconds = 1;
    EXPECT_EQ(Download(server.Url("/slow.wav"), dir.string(), saved, quick), DownloadStatus::Failed);
    EXPECT_EQ(Download("file:///etc/passwd", dir.string(), saved), DownloadStatus::Refused);
    EXPECT_EQ(Download(server.Url("/x.wav"), (dir / "no folder").string(), saved), DownloadStatus::CannotWrite);
    EXPECT_EQ(Files(), 0u);
    EXPECT_TRUE(saved.empty());
}

}  // namespace
}  // namespace kv::net::test
