#pragma once
// The one way the program replaces a file: the bytes go to a temporary file
// beside the target, which takes the target's name by a rename only once it
// is complete. A reader (or the next start after a crash) sees the old file
// or the new one, never a part of either.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class SavePolicy {
    // Work a user would lose: the temporary reaches the disk before the
    // rename, and the folder after it, so a power cut keeps one whole file.
    UserWork,
    // Files the program can make again (caches, build output): no syncs,
    // since a file lost on a power cut costs only its rebuild.
    Cache,
};

// Temporaries are named "<target>.kvsave-<process>-<serial>". Saves that
// were killed leave theirs behind; each Open removes from the target's folder
// the temporaries of this naming whose process is gone, or that were last
// written over a day ago (by then the number may belong to another process).
// A temporary of a save still running, here or in another process, stays.
class AtomicFile {
public:
    AtomicFile(std::string target, SavePolicy policy);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Removes the temporary when Commit did not run.
    ~AtomicFile();

    // Creates the temporary, empty, with the target's permission bits when
    // the target exists (else newFileMode less the umask). False when it
    // cannot.
    bool Open(unsigned newFileMode = 0666);
    // Appends; false once any write has failed (the file will not commit).
    bool Write(std::string_view bytes);
    bool Write(const void* data, std::size_t size) {
        return Write(std::string_view(static_cast<const char*>(data), size));
    }
    // Overwrites bytes already written (a header's sizes, for one).
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    // The temporary's descriptor, with every buffered byte written, for
    // copies in the kernel; -1 when not open. Writes through it count as the
    // file's; a failure among them is reported with Fail.
    int Descriptor();
    void Fail(int error);

    // Puts the temporary in place as the policy says. The temporary may also
    // have been replaced by name (another writer renamed its own file onto
    // TempPath()); what is there then is what commits. False on any failure,
    // and the target is then as it was.
    bool Commit() { return Place(true); }
    // As Commit, but never replaces: a file that has the target's name by
    // now is kept, and the call fails with Error() EEXIST.
    bool CommitAsNew() { return Place(false); }
    // Removes the temporary; the target stays as it was.
    void Abandon();

    bool IsOpen() const { return fd_ >= 0; }
    bool Failed() const { return error_ != 0; }
    // The errno of the first failure, 0 when none.
    int Error() const { return error_; }
    // True when the failure was the rename (the data were all written).
    bool RenameFailed() const { return renameFailed_; }
    const std::string& Target() const { return target_; }
    const std::string& TempPath() const { return temp_; }

private:
    bool Flush();
    bool Place(bool replace);

    std::string target_;
    SavePolicy policy_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool renameFailed_ = false;
    std::vector<char> buffer_;
};

// Writes bytes through an AtomicFile in one call. On failure errno holds the
// reason (when error is not null, it gets it too).
bool WriteFileAtomically(const std::string& target, std::string_view bytes, SavePolicy policy, int* error = nullptr);

// Removes the temporaries of dead writers (the rule above) in one folder.
void RemoveStaleTemporaries(const std::string& folder);

// The target a temporary of this naming stands for; any other path as it is.
// Who renders into a temporary on a caller's behalf names the file the
// caller will keep.
std::string SaveTargetOf(const std::string& path);

// The folder the file system resolves a path's last name in.
std::string FolderOfPath(const std::string& path);

}  // namespace kv
