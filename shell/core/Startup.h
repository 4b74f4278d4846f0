#pragma once
// What the program does on this system before the skin starts: one instance
// per user, the user's folders, the switch files.
#include <filesystem>
#include <string>

namespace kv::shell {

// Holds an exclusive lock on a file while it lives; a second holder fails.
class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    // False when another process holds the lock, or when the lock cannot be
    // had at all: then Failure() says why (it is empty for another holder).
    bool Acquire(const std::filesystem::path& file);
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::string& Failure() const { return failure_; }

private:
    int fd_ = -1;
    std::string failure_;
};

// The user's work folders below dataFolder (Mix, MIXWAVES, WEBWAVES,
// Background, Video), private to the user; the program's start.mix is copied
// into Mix when the user has none, and on that first start its Demo.mix too
// unless the user has a song of that name. False with a reason when a folder cannot
// be made or is not the user's own (a link in its place, say).
bool PrepareUserFolders(const std::filesystem::path& programFolder, const std::filesystem::path& dataFolder,
                        std::string& error);

// Whether a switch file ("spy", "spy2", "noIntroVideo") is present in the
// program folder or the user's config folder.
bool SwitchFile(const std::string& name, const std::filesystem::path& programFolder,
                const std::filesystem::path& configFolder);

}  // namespace kv::shell
