#pragma once
// A list for the records the document makes by the ten thousand in a load,
// which mostly hold one or two values (an object's parts and a placement's
// entries, one a module of the song's engine and display; the placements of
// a clip): the first few values are kept in the record itself, and only a
// list longer than that takes a block of its own.
#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, std::size_t Inline = 2>
class SmallList {
    static_assert(std::is_nothrow_copy_assignable_v<T> && std::is_default_constructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    SmallList() = default;
    SmallList(const SmallList& other) { *this = other; }
    SmallList(SmallList&& other) noexcept { *this = std::move(other); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) {
            clear();
            for (const T& v : other) push_back(v);
        }
        return *this;
    }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) {
            size_ = other.size_;
            inline_ = other.inline_;
            more_ = std::move(other.more_);
            other.size_ = 0;
            other.more_.clear();
        }
        return *this;
    }

    // Beyond the values kept inline, all of them live in more_.
    T* data() { return size_ > Inline ? more_.data() : inline_.data(); }
    const T* data() const { return size_ > Inline ? more_.data() : inline_.data(); }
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
        if (n > Inline) more_.reserve(n);
    }
    void clear() {
        size_ = 0;
        more_.clear();
    }
    void push_back(const T& value) {
        if (size_ < Inline) {
            inline_[size_++] = value;
            return;
        }
        if (size_ == Inline) more_.assign(inline_.begin(), inline_.end());
        more_.push_back(value);
        ++size_;
    }
    // Keeps the order of the others.
    iterator erase(iterator at) {
        const std::size_t i = static_cast<std::size_t>(at - begin());
        if (size_ > Inline) {
            more_.erase(more_.begin() + static_cast<std::ptrdiff_t>(i));
            if (--size_ == Inline) {
                std::copy(more_.begin(), more_.end(), inline_.begin());
                more_.clear();
            }
        } else {
            std::copy(inline_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                      inline_.begin() + static_cast<std::ptrdiff_t>(size_),
                      inline_.begin() + static_cast<std::ptrdiff_t>(i));
            --size_;
        }
        return begin() + i;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T(std::forward<Args>(args)...));
        return data()[size_ - 1];
    }

private:
    std::size_t size_ = 0;
    std::array<T, Inline> inline_{};
    std::vector<T> more_;
};
