#pragma once
// A list for the records the document makes by the ten thousand in a load,
// which mostly hold one or two values (an object's parts and a placement's
// entries, one a module of the song's engine and display; the placements of
// a clip): the first few values are kept in the record itself, and only a
// list longer than that takes a block of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

template <class T, std::size_t Inline = 2>
class SmallList {
    static_assert(std::is_nothrow_copy_assignable_v<T> && std::is_default_constructible_v<T>);
    // Values are written over and left, never destroyed one by one.
    static_assert(std::is_trivially_destructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    SmallList() noexcept : inline_{} {}
    SmallList(const SmallList& other) : SmallList() { *this = other; }
    SmallList(SmallList&& other) noexcept : SmallList() { *this = std::move(other); }
    ~SmallList() { FreeBlock(); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) {
            clear();
            reserve(other.size());
            for (const T& v : other) push_back(v);
        }
        return *this;
    }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) {
            clear();
            if (other.capacity_ > 0) {
                block_ = other.block_;
                capacity_ = other.capacity_;
                other.capacity_ = 0;
                other.MakeInline();
            } else {
                std::copy(other.inline_, other.inline_ + other.size_, inline_);
            }
            size_ = other.size_;
            other.size_ = 0;
        }
        return *this;
    }

    // Beyond the values kept inline, all of them live in a block of their own.
    T* data() { return capacity_ > 0 ? block_ : inline_; }
    const T* data() const { return capacity_ > 0 ? block_ : inline_; }
    iterator begin() { return data(); }
    iterator end() { return data() + size_; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size_; }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& front() { return *data(); }
    const T& front() const { return *data(); }

    void reserve(std::size_t n) {
        if (n > Capacity()) Grow(n);
    }
    void clear() {
        FreeBlock();
        size_ = 0;
    }
    void push_back(const T& value) {
        if (size_ == Capacity()) {
            const T copy = value;  // value may lie in the values that move
            Grow(2 * Capacity());
            data()[size_++] = copy;
            return;
        }
        data()[size_++] = value;
    }
    // Keeps the order of the others.
    iterator erase(iterator at) {
        const std::size_t i = static_cast<std::size_t>(at - begin());
        std::copy(at + 1, end(), at);
        --size_;
        return begin() + i;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
        return data()[size_ - 1];
    }

private:
    std::size_t Capacity() const { return capacity_ > 0 ? capacity_ : Inline; }
    void Grow(std::size_t n) {
        T* more = new T[n];
        std::copy(begin(), end(), more);
        if (capacity_ > 0) delete[] block_;
        block_ = more;  // the inline values end here
        capacity_ = static_cast<std::uint32_t>(n);
    }
    void FreeBlock() noexcept {
        if (capacity_ == 0) return;
        delete[] block_;
        capacity_ = 0;
        MakeInline();
    }
    void MakeInline() noexcept {
        for (T& v : inline_) ::new (static_cast<void*>(&v)) T();
    }

    // The counts are small (an object's modules, a clip's placements), and
    // a record's lists share its cache lines with the rest of it.
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;  // 0 while the values are kept inline
    union {
        T inline_[Inline];
        T* block_;
    };
};
