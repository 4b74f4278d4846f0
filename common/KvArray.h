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
    virtual ~CKvArray() { std::free(m_data); }

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    T& operator[](int i) { return m_data[i]; }
    const T& operator[](int i) const { return m_data[i]; }

    // Inserts one element before position (-1: at the end). Returns 1.
    int InsertAt(int position, const T& element) {
        const T copy = element;  // element may live inside this array
        *MakeRoom(position, 1) = copy;
        return 1;
    }

    // Opens a gap of n elements before position (-1: at the end).
    T* MakeRoom(int position, int n) {
        if (n < 0) n = 0;
        if (position < 0 || position > m_count) position = m_count;
        if (n > INT_MAX - m_count) throw CKvNoMemoryException();
        Reserve(m_count + n);
        std::memmove(m_data + position + n, m_data + position,
                     sizeof(T) * static_cast<std::size_t>(m_count - position));
        m_count += n;
        return m_data + position;
    }

    // Replaces the contents with a copy of n elements. Returns 1.
    int Assign(const T* elements, int n) {
        if (n < 0) n = 0;
        Reallocate(RoundUp(n));
        if (n > 0) std::memcpy(m_data, elements, sizeof(T) * static_cast<std::size_t>(n));
        m_count = n;
        return 1;
    }

    void Assign(const CKvArray& other) {
        if (this == &other) return;
        Reallocate(other.m_capacity);
        if (other.m_count > 0) std::memcpy(m_data, other.m_data, sizeof(T) * static_cast<std::size_t>(other.m_count));
        m_count = other.m_count;
    }

    // Drops elements from the end (count never grows here).
    void Truncate(int count) {
        if (count >= 0 && count < m_count) m_count = count;
    }

private:
    static int RoundUp(int count) {
        if (count > INT_MAX - (kGrowth - 1)) throw CKvNoMemoryException();
        return (count + kGrowth - 1) / kGrowth * kGrowth;
    }

    void Reserve(int count) {
        if (count > m_capacity) Reallocate(RoundUp(count));
    }

    // Allocates exactly `capacity` elements unless that is the present size;
    // on failure throws and leaves the array as it was.
    void Reallocate(int capacity) {
        if (capacity == m_capacity) return;
        if (capacity == 0) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            return;
        }
        void* fresh = std::realloc(m_data, sizeof(T) * static_cast<std::size_t>(capacity));
        if (fresh == nullptr) throw CKvNoMemoryException();
        m_data = static_cast<T*>(fresh);
        m_capacity = capacity;
        if (m_count > capacity) m_count = capacity;
    }

    T* m_data = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};
