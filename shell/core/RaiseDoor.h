#pragma once
// One program per user: a second start asks the running one to come to the
// front instead of starting again. The running program (the holder of the
// instance lock) keeps a datagram socket in the user's private runtime
// folder; a second start sends one fixed word to it and ends.
#include <filesystem>

namespace kv::shell {

class RaiseDoor {
public:
    RaiseDoor() = default;
    ~RaiseDoor();
    RaiseDoor(const RaiseDoor&) = delete;
    RaiseDoor& operator=(const RaiseDoor&) = delete;

    // The running program opens the door at that path. Only the holder of
    // the instance lock may: a socket left there by a program that died is
    // replaced. False when no socket can be made (the program runs on, and a
    // second start then only ends).
    bool Open(const std::filesystem::path& path);
    // Whether a second start asked since the last look; never waits. Every
    // request waiting is taken, so many starts give one answer.
    bool Asked();
    // A second start: asks the program at that path to come to the front.
    // False when nobody listens there.
    static bool Knock(const std::filesystem::path& path);

private:
    int fd_ = -1;
    std::filesystem::path path_;
};

}  // namespace kv::shell
