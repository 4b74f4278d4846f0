#pragma once
// A growable array of plain elements whose capacity is always a multiple of
// 64. Elements move as raw memory, so T must be trivially copyable.

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "common/KvException.h"

template <class T>
class CKvArray {
    static_assert(std::is_trivially_copyable_v<T>, "CKvArray moves its elements as raw memory");

public:
    static constexpr int kGrowth = 64;

    CKvArray() = default;
    CKvArray(const CKvArray& other) { Assign(other); }
    CKvArray& operator=(const CKvArray& other) {
        if (this != &other) Assign(other);
        return *this;
    }
    virtual ~CKvArray() { std::free(data_); }

    int GetCount() const { return count_; }
    int GetCapacity() const { return capacity_; }
    T* GetData() { return data_; }
    const T* GetData() const { return data_; }
    T& operator[](int i) { return data_[i]; }
    const T& operator[](int i) const { return data_[i]; }

    // Inserts one element before position (-1: at the end). Returns 1.
    int InsertAt(int position, const T& element) {
        const T copy = element;  // element may live inside this array
        *MakeRoom(position, 1) = copy;
        return 1;
    }

    // Opens a gap of n elements before position (-1: at the end).
    T* MakeRoom(int position, int n) {
        if (n < 0) n = 0;
        if (position < 0 || position > count_) position = count_;
        if (n > INT_MAX - count_) throw CKvNoMemoryException();
        Reserve(count_ + n);
        std::memmove(data_ + position + n, data_ + position, sizeof(T) * static_cast<std::size_t>(count_ - position));
        count_ += n;
        return data_ + position;
    }

    // Replaces the contents with a copy of n elements. Returns 1.
    int Assign(const T* elements, int n) {
        if (n < 0) n = 0;
        Reallocate(RoundUp(n));
        if (n > 0) std::memcpy(data_, elements, sizeof(T) * static_cast<std::size_t>(n));
        count_ = n;
        return 1;
    }

    void Assign(const CKvArray& other) {
        if (this == &other) return;
        Reallocate(other.capacity_);
        if (other.count_ > 0) std::memcpy(data_, other.data_, sizeof(T) * static_cast<std::size_t>(other.count_));
        count_ = other.count_;
    }

    // Drops elements from the end (count never grows here).
    void Truncate(int count) {
        if (count >= 0 && count < count_) count_ = count;
    }

private:
    static int RoundUp(int count) {
        if (count > INT_MAX - (kGrowth - 1)) throw CKvNoMemoryException();
        return (count + kGrowth - 1) / kGrowth * kGrowth;
    }

    void Reserve(int count) {
        if (count > capacity_) Reallocate(RoundUp(count));
    }

    // Allocates exactly `capacity` elements unless that is the present size;
    // on failure throws and leaves the array as it was.
    void Reallocate(int capacity) {
        if (capacity == capacity_) return;
        if (capacity == 0) {
            std::free(data_);
            data_ = nullptr;
            capacity_ = 0;
            return;
        }
        void* fresh = std::realloc(data_, sizeof(T) * static_cast<std::size_t>(capacity));
        if (fresh == nullptr) throw CKvNoMemoryException();
        data_ = static_cast<T*>(fresh);
        capacity_ = capacity;
        if (count_ > capacity) count_ = capacity;
    }

    T* data_ = nullptr;
    int count_ = 0;
    int capacity_ = 0;
};
