#pragma once
// Minimal growable array of plain values (int16, int32, float): one heap
// block and a count, resized by reallocation. Element bytes move with the
// block; no constructors run. A failed resize throws and leaves the array as
// it was.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>

namespace kv::dsp {

// The C library's allocator; tests substitute one that fails.
struct HeapAllocator {
    static void* Realloc(void* p, std::size_t bytes) { return std::realloc(p, bytes); }
    static void Free(void* p) { std::free(p); }
};

inline constexpr const char* kArrayOutOfMemory = "Array<T> - out of memory";

template <typename T, typename Allocator = HeapAllocator>
class Array {
    static_assert(std::is_trivially_copyable_v<T>, "Array holds plain values only");

public:
    Array() = default;
    Array(const Array&) = delete;
    Array& operator=(const Array&) = delete;
    ~Array() { Allocator::Free(data_); }

    // Exactly n elements: old contents kept up to the smaller size, new ones
    // undefined; 0 frees the block.
    void Resize(std::int32_t n) {
        if (n == count_) return;
        if (n <= 0) {
            Allocator::Free(data_);
            data_ = nullptr;
            count_ = 0;
            return;
        }
        void* p = Allocator::Realloc(data_, static_cast<std::size_t>(n) * sizeof(T));
        if (p == nullptr) throw std::runtime_error(kArrayOutOfMemory);
        data_ = static_cast<T*>(p);
        count_ = n;
    }
    // At least n elements; reallocates only when n exceeds the count.
    void Grow(std::int32_t n) {
        if (n > count_) Resize(n);
    }

    T* Data() { return data_; }
    const T* Data() const { return data_; }
    std::int32_t Count() const { return count_; }
    T& operator[](std::int32_t i) { return data_[i]; }
    const T& operator[](std::int32_t i) const { return data_[i]; }

private:
    T* data_ = nullptr;
    std::int32_t count_ = 0;
};

}  // namespace kv::dsp
