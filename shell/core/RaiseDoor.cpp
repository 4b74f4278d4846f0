#include "shell/core/RaiseDoor.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string_view>

namespace kv::shell {

namespace {

// What a second start sends; anything else that arrives is dropped.
constexpr std::string_view kRequest = "raise";

// The socket address of a path; false when the path does not fit.
bool AddressOf(const std::filesystem::path& path, sockaddr_un& address) {
    const std::string& text = path.native();
    address = {};
    address.sun_family = AF_UNIX;
    if (text.empty() || text.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

RaiseDoor::~RaiseDoor() {
    if (fd_ < 0) return;
    ::close(fd_);
    ::unlink(path_.c_str());
}

bool RaiseDoor::Open(const std::filesystem::path& path) {
    sockaddr_un address;
    if (fd_ >= 0 || !AddressOf(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The caller holds the instance lock: whatever lies at the path is the
    // door of a program that has ended.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return false;
    }
    // Only the user may knock (the runtime folder is the user's alone as well).
    ::chmod(path.c_str(), 0600);
    fd_ = fd;
    path_ = path;
    return true;
}

bool RaiseDoor::Asked() {
    if (fd_ < 0) return false;
    bool asked = false;
    char word[16];
    for (;;) {
        const ssize_t n = ::recv(fd_, word, sizeof word, MSG_DONTWAIT | MSG_TRUNC);
        if (n < 0) break;
        if (std::string_view(word, size_t(n) < sizeof word ? size_t(n) : 0) == kRequest) asked = true;
    }
    return asked;
}

bool RaiseDoor::Knock(const std::filesystem::path& path) {
    sockaddr_un address;
    if (!AddressOf(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool sent = ::sendto(fd, kRequest.data(), kRequest.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&address), sizeof address) == ssize_t(kRequest.size());
    ::close(fd);
    return sent;
}

}  // namespace kv::shell
