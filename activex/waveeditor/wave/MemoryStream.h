#pragma once
// A byte stream over a growable buffer: the in-memory waves (silence) of the
// wave editor are kept in these, under a name of their own.

#include <vector>

#include "activex/waveeditor/wave/Stream.h"

namespace kv::waveeditor {

class CMemoryStream final : public CStream {
public:
    // An empty buffer of count bytes; false when it cannot be had.
    bool Reserve(std::int64_t count);
    // Position 0, then Reserve.
    bool Create(std::int64_t count);
    void SetName(std::string name) { name_ = std::move(name); }
    std::int64_t Capacity() const { return static_cast<std::int64_t>(data_.size()); }

    std::int64_t LoadAll() override { return size_; }
    // Grows to the larger of twice the capacity and what the write needs;
    // the size then counts the whole new capacity (its tail holds zeros).
    std::int64_t Write(const void* bytes, std::int64_t count) override;
    std::int64_t Size() const override { return size_; }
    const unsigned char* Data() const override { return data_.empty() ? nullptr : data_.data(); }
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset) override;
    void Skip(std::int64_t offset) override;
    std::string ReadString() override;
    std::int64_t Tell() override { return position_; }
    bool AtEnd() override { return position_ >= size_; }

private:
    std::vector<unsigned char> data_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace kv::waveeditor
