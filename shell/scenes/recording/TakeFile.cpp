/*
 * Moves a finished recording to its final path, by a rename where that works and by a copy where
 * the two paths lie on different file systems.
 */
#include "shell/scenes/recording/TakeFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/AtomicFile.h"

namespace kv::shell {

namespace {
// The commit is reached only after a complete read; a failed read or write skips it.
bool CopyInto(const std::string& from, const std::string& to, bool replace, std::string& why) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        why = std::strerror(errno);
        return false;
    }
    kv::AtomicFile out(to, kv::SavePolicy::UserWork);
    bool ok = out.Open();
    std::vector<char> buffer(1 << 16);
    while (ok) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read delivered nothing, so it is tried again.
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        ok = out.Write(buffer.data(), std::size_t(n));
    }
    ::close(in);
    // Not over a file the user was not asked about.
    if (!ok || !(replace ? out.Commit() : out.CommitAsNew())) {
        why = "the copy could not be written";
        return false;
    }
    return true;
}
}  // namespace

bool MoveTake(const std::string& from, const std::string& to, bool replace, std::string& why) {
    if (!replace && ::access(to.c_str(), F_OK) == 0) {
        why = "a file of that name exists";
        return false;
    }
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    // EXDEV, a rename across file systems, is the one error a copy can get round.
    if (errno != EXDEV) {
        why = std::strerror(errno);
        return false;
    }
    // The source is removed after the commit, so a failed copy leaves the take in place.
    if (!CopyInto(from, to, replace, why)) return false;
    ::unlink(from.c_str());
    return true;
}

}  // namespace kv::shell
