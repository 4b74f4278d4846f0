// A whole file, or an anonymous zero-filled area, mapped into memory. The
// object owns the descriptor and the mapping and releases both in Close and
// in its destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kv {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(MappedFile&& other) noexcept;
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile();

    // Unmaps the view and closes the file; every field is cleared.
    void Close();

    // Maps the whole file read-only. A file that can't be opened or is
    // empty gives size 0 and no view (false).
    bool OpenRead(const std::string& path);

    // A read-write area of bytes, zero-filled. False (nothing mapped) when
    // bytes is 0 or the area can't be had.
    bool CreateAnonymous(std::size_t bytes);

    // Writes the first bytes of the view to path (see WriteFileReplacing).
    bool WriteTo(const std::string& path, std::size_t bytes) const;

    std::size_t Size() const { return size_; }
    const std::uint8_t* Data() const { return static_cast<const std::uint8_t*>(view_); }
    std::uint8_t* MutableData() { return writable_ ? static_cast<std::uint8_t*>(view_) : nullptr; }
    std::span<const std::uint8_t> Bytes() const { return {Data(), size_}; }

private:
    int fd_ = -1;
    void* view_ = nullptr;
    std::size_t size_ = 0;
    bool writable_ = false;
};

// Writes bytes through an AtomicFile of the user-work policy: the target holds
// either what it held before or the whole new content. False on any failure.
bool WriteFileReplacing(const std::string& path, std::span<const std::uint8_t> bytes);

}  // namespace kv
