#pragma once
// Owned bytes for pixel rows. Growing them leaves the new bytes unwritten, so
// memory that is about to be drawn over is touched once; Zero writes them when
// a reader could see them first. Unlike a vector with a default-initialising
// allocator, growing costs one allocation and one copy in every build: an
// unoptimised build otherwise constructs and destroys each byte through
// several calls, which made it spend a fifth of its start-up there.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace kv::gfx2d {

class PixelBytes {
public:
    PixelBytes() = default;
    // n unwritten bytes; throws std::bad_alloc when memory is short.
    explicit PixelBytes(size_t n) { resize(n); }

    PixelBytes(PixelBytes&& o) noexcept
        : bytes_(std::move(o.bytes_)), size_(std::exchange(o.size_, 0)), capacity_(std::exchange(o.capacity_, 0)) {}
    PixelBytes& operator=(PixelBytes&& o) noexcept {
        if (this != &o) {
            bytes_ = std::move(o.bytes_);
            size_ = std::exchange(o.size_, 0);
            capacity_ = std::exchange(o.capacity_, 0);
        }
        return *this;
    }
    PixelBytes(const PixelBytes&) = delete;
    PixelBytes& operator=(const PixelBytes&) = delete;

    uint8_t* data() { return bytes_.get(); }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // n bytes; the first ones kept, any new ones unwritten. Shrinking keeps
    // the memory for the next growth. Throws std::bad_alloc when memory is
    // short, leaving the bytes as they were.
    void resize(size_t n) {
        if (n > capacity_) {
            std::unique_ptr<uint8_t[]> grown(new uint8_t[n]);
            if (size_ != 0) std::memcpy(grown.get(), bytes_.get(), size_);
            bytes_ = std::move(grown);
            capacity_ = n;
        }
        size_ = n;
    }
    // n bytes, all zero.
    void AssignZeros(size_t n) {
        resize(n);
        if (n != 0) std::memset(bytes_.get(), 0, n);
    }

private:
    std::unique_ptr<uint8_t[]> bytes_;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

}  // namespace kv::gfx2d
