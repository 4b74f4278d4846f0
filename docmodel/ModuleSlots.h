#pragma once
// A list of one value per module, for the records the document makes by the
// ten thousand in a load (an object's parts, a placement's entries): a song
// has an engine and a display module, so the first few values are kept in
// the record itself, and only a list longer than that takes a block of its
// own.
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

template <class T, std::size_t Inline = 2>
class ModuleSlots {
    static_assert(std::is_nothrow_copy_assignable_v<T> && std::is_default_constructible_v<T>);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    ModuleSlots() = default;
    ModuleSlots(const ModuleSlots& other) { *this = other; }
    ModuleSlots(ModuleSlots&& other) noexcept { *this = std::move(other); }
    ModuleSlots& operator=(const ModuleSlots& other) {
        if (this != &other) {
            clear();
            for (const T& v : other) push_back(v);
        }
        return *this;
    }
    ModuleSlots& operator=(ModuleSlots&& other) noexcept {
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
