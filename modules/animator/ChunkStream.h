#pragma once
// The byte streams the chunk reader reads: a file on disk, or bytes in
// memory (the font compiled into the module, test fixtures).
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

namespace kv::animator {

class ChunkStream {
public:
    virtual ~ChunkStream() = default;
    // Bytes copied, fewer at the end.
    virtual std::size_t Read(void* out, std::size_t count) = 0;
    // False (position unchanged) for a position past the end.
    virtual bool Seek(std::uint64_t position) = 0;
    virtual std::uint64_t Tell() const = 0;
    virtual std::uint64_t Size() const = 0;
    bool AtEnd() const { return Tell() >= Size(); }
};

class MemoryChunkStream final : public ChunkStream {
public:
    explicit MemoryChunkStream(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t Read(void* out, std::size_t count) override;
    bool Seek(std::uint64_t position) override;
    std::uint64_t Tell() const override { return position_; }
    std::uint64_t Size() const override { return bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
};

class FileChunkStream final : public ChunkStream {
public:
    // Opens an existing file for reading; throws CKvSystemException.
    explicit FileChunkStream(const std::string& path);
    std::size_t Read(void* out, std::size_t count) override;
    bool Seek(std::uint64_t position) override;
    std::uint64_t Tell() const override { return position_; }
    std::uint64_t Size() const override { return size_; }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> file_;
    std::uint64_t size_ = 0;
    std::uint64_t position_ = 0;
};

}  // namespace kv::animator
