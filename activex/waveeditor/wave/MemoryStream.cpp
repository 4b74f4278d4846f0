/*
 * Keeps a stream's bytes in a vector whose length is the capacity, with a separate size and one
 * position shared by reading and writing. Every method keeps 0 <= position_ <= size_ <= capacity,
 * which is what lets the copies go without further checks.
 */
#include "activex/waveeditor/wave/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kv::waveeditor {

bool CMemoryStream::Reserve(std::int64_t count) {
    if (count < 0) return false;
    try {
        // The new buffer is all zeros and the old bytes are not carried over. The size does not
        // rise to count: a new stream still has size 0 after this. If memory runs out, the old
        // buffer stays.
        std::vector<unsigned char> fresh(static_cast<std::size_t>(count));
        data_.swap(fresh);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // A smaller buffer holds no more than it can: reads stay inside it.
    size_ = std::min(size_, count);
    position_ = std::min(position_, count);
    return true;
}

bool CMemoryStream::Create(std::int64_t count) {
    position_ = 0;
    return Reserve(count);
}

std::int64_t CMemoryStream::Write(const void* bytes, std::int64_t count) {
    if (bytes == nullptr || count <= 0) return 0;
    if (position_ + count > Capacity()) {
        // With capacity 100 and position 90, writing 20 bytes grows the buffer to 200: the size
        // becomes 200, the position 110.
        const std::int64_t grown = std::max(2 * Capacity(), position_ + count);
        try {
            data_.resize(static_cast<std::size_t>(grown));
        } catch (const std::bad_alloc&) {
            // Nothing has changed yet: a write is done whole or not at all.
            return 0;
        }
        size_ = grown;
    }
    std::memcpy(data_.data() + position_, bytes, static_cast<std::size_t>(count));
    position_ += count;
    size_ = std::max(size_, position_);
    return count;
}

std::int64_t CMemoryStream::Read(void* buffer, std::int64_t count) {
    const std::int64_t n = std::min(count, size_ - position_);
    if (n <= 0 || buffer == nullptr) return 0;
    std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t CMemoryStream::Seek(std::int64_t offset) {
    position_ = std::clamp<std::int64_t>(offset, 0, size_);
    return offset;
}

void CMemoryStream::Skip(std::int64_t offset) { position_ = std::clamp<std::int64_t>(position_ + offset, 0, size_); }

// Only a zero byte ends the string, and it is consumed; carriage returns stay in the text, unlike
// in CFileStream.
std::string CMemoryStream::ReadString() {
    std::string out;
    while (position_ < size_) {
        const char c = static_cast<char>(data_[static_cast<std::size_t>(position_++)]);
        if (c == 0) break;
        out.push_back(c);
    }
    return out;
}

}  // namespace kv::waveeditor
