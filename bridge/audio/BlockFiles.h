#pragma once
// The process-wide list of open archive block files. A packed sample does not
// own its file: it names the block that holds its chunks, and every sample of
// the same block shares one read handle. Blocks stay open until the last
// packed wave sample goes (CloseAll).
//
// A block is handed out shared, so a decode still reading from it keeps its
// handle alive even when the list is emptied meanwhile.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BlockFile {
public:
    BlockFile(std::string name, int fd, std::uint64_t size) : name_(std::move(name)), fd_(fd), size_(size) {}
    BlockFile(const BlockFile&) = delete;
    BlockFile& operator=(const BlockFile&) = delete;
    ~BlockFile();

    const std::string& Name() const { return name_; }
    std::uint64_t Size() const { return size_; }
    // Reads exactly size bytes at offset (positional, so readers on several
    // threads never disturb each other). False when the range is not all in
    // the file or the read fails.
    bool Read(std::uint64_t offset, std::size_t size, std::uint8_t* into) const;

private:
    std::string name_;
    int fd_;
    std::uint64_t size_;
};

class BlockFiles {
public:
    // The block of that exact name, opening it (read only, existing files
    // only) when it is not in the list yet; null when it cannot be opened.
    static std::shared_ptr<BlockFile> Open(const std::string& name);
    // The block of that exact name if it is open, else null.
    static std::shared_ptr<BlockFile> Find(const std::string& name);
    static void CloseAll();
    static std::size_t Count();

private:
    static std::mutex mutex_;
    static std::vector<std::shared_ptr<BlockFile>> files_;
};
