/*
 * Runs a tiny HTTP server on a thread of its own, so a test can point download code at a real
 * socket. Both constructors store their data and then call Listen, which binds the socket, notes
 * the port for Url and starts the thread. That thread takes one connection at a time: accept, read
 * the head, write one reply, close. The test's thread and the server's share the request list and
 * the stop flag, both under one mutex. The destructor wakes the thread and joins it.
 */
#pragma once
// A local web server for download tests: it listens on a free loopback port
// and answers each connection, in turn, with the next canned reply once the
// request's head has arrived (an empty reply holds the connection open
// without answering, until the server goes). Made with a folder instead, it
// serves that folder's files to every GET until it goes (404 for anything
// else, and for a path that climbs out of the folder).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kv::test {

class LoopbackServer {
public:
    // Each connection uses up one reply; after the last one the thread's loop ends and no further
    // connection is accepted.
    explicit LoopbackServer(std::vector<std::string> replies) : replies_(std::move(replies)) { Listen(); }
    // Serves a folder: LoopbackServer(LoopbackServer::kServeFolder, folder).
    struct ServeFolderTag {};
    static constexpr ServeFolderTag kServeFolder{};
    // The folder must not be an empty path, because Listen tells the two modes apart by that
    // alone.
    LoopbackServer(ServeFolderTag, std::filesystem::path folder) : folder_(std::move(folder)) { Listen(); }

private:
    void Listen() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // sin_port stays zero from the initialiser, which lets the kernel choose a free port.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        // The chosen port is known only after bind, so it is read back here, before the
        // constructor returns and Url can be called.
        port_ = ntohs(a.sin_port);
        ::listen(fd_, 4);
        thread_ = std::thread([this] {
            if (folder_.empty()) {
                Serve();
            } else {
                ServeFolder();
            }
        });
    }

public:
    ~LoopbackServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        // Wakes a Serve that is holding a connection open; the shutdown after it ends a blocked
        // accept, so that join can return.
        stopped_.notify_all();
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // An HTTP answer with its status line ("200 OK") and body.
    static std::string Answer(const std::string& status, const std::string& body) {
        return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }

    // The paths the folder server was asked for, in order.
    std::vector<std::string> Requests() const {
        // The server's thread appends to the list meanwhile, so the caller gets a copy made under
        // the lock.
        std::lock_guard<std::mutex> lock(mutex_);
        return requests_;
    }

private:
    static std::string ReadHead(int c) {
        std::string request;
        char buffer[1024];
        // The whole text is searched after each read, so a blank line split between two reads is
        // still found.
        while (request.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = ::read(c, buffer, sizeof buffer);
            if (n <= 0) break;
            request.append(buffer, static_cast<size_t>(n));
        }
        return request;
    }
    static void WriteAll(int c, const std::string& reply) {
        size_t done = 0;
        // write may take only part of the reply, so the rest is sent from where it stopped.
        while (done < reply.size()) {
            const ssize_t n = ::write(c, reply.data() + done, reply.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
    }
    void ServeFolder() {
        for (;;) {
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            const std::string request = ReadHead(c);
            std::string path;
            // For "GET /a.wav HTTP/1.1" the second space is at 10, so 10 - 4 = 6 characters are
            // taken: "/a.wav". Other methods leave path empty, which ends in a 404.
            if (request.rfind("GET ", 0) == 0) path = request.substr(4, request.find(' ', 4) - 4);
            path = path.substr(0, path.find_first_of("?#"));
            {
                // Noted before the reply is sent, so a client that has its answer finds its
                // request in the list, without the query and also when it got a 404.
                std::lock_guard<std::mutex> lock(mutex_);
                requests_.push_back(path);
            }
            // relative_path drops the leading slash; joined as an absolute path it would replace
            // folder_ instead of extending it.
            const std::filesystem::path file = folder_ / std::filesystem::path(path).relative_path();
            std::string reply = Answer("404 Not Found", "");
            if (path.find("..") == std::string::npos && std::filesystem::is_regular_file(file)) {
                std::ifstream in(file, std::ios::binary);
                const std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                const std::string ext = file.extension().string();
                const std::string type = ext == ".htm" || ext == ".html" || ext == ".hbs" ? "text/html"
                                         : ext == ".wav"                                  ? "audio/wav"
                                                                                          : "application/octet-stream";
                reply = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
                        "\r\nContent-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            }
            WriteAll(c, reply);
            ::close(c);
        }
    }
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
                std::unique_lock<std::mutex> lock(mutex_);
                // Later replies wait as well, since this one thread serves them all. The predicate
                // also covers a stop set before the wait began.
                stopped_.wait(lock, [this] { return stop_; });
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
    std::filesystem::path folder_;
    std::vector<std::string> requests_;
    int fd_ = -1;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable stopped_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace kv::test
