#pragma once
// Paths and files as the mix file tools use them: folder and name parts that
// split at either slash, the running program's folder, and files written
// under a temporary name beside their target and moved into place complete.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::mixtools {

// The folder of the running executable, without a trailing "/"; empty when
// it cannot be had.
std::string ProgramFolder();

// The text before the last "/" or "\", or the whole path when it has
// neither; "/" for a name directly under the root.
std::string FolderPart(std::string_view path);
// The text after the last "/" or "\", or the whole path when it has neither.
std::string_view NamePart(std::string_view path);

bool EndsWith(std::string_view text, std::string_view ending);
// stat() follows links: a link to a folder is a folder.
bool IsDirectory(const std::string& path);
bool IsRegularFile(const std::string& path);
// Both paths name one existing file (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

// A file written under a temporary name in its target's folder. Commit moves
// it into place whole; anything else (a failed write, the destructor) removes
// the temporary file and leaves the target as it was.
class StagedFile {
public:
    explicit StagedFile(std::string target) : target_(std::move(target)) {}
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile() { Abandon(); }

    // Creates the temporary file (never an existing one); false with errno set.
    bool Create();
    // Writes all bytes; false (errno set) once any write has failed.
    bool Write(const void* data, std::size_t size);
    // sync: the data reach the disk before the name points at them.
    // replace: an existing target is replaced; otherwise a target that
    // exists by now makes Commit fail with errno EEXIST.
    bool Commit(bool sync, bool replace);
    void Abandon();

    const std::string& Target() const { return target_; }

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace kv::mixtools
