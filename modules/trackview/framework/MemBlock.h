#pragma once
// Owned buffers of the framework: a byte block and a block of glyph quads.
#include <cstdint>
#include <memory>

namespace kv::trackview {

class CMemBlock {
public:
    virtual ~CMemBlock() = default;
    // Frees the block, then allocates count bytes when count > 0. Null (and
    // no block) for a count of 0 or less or when memory cannot be had.
    virtual uint8_t* Resize(int32_t count);
    uint8_t* Data() const { return block_.get(); }
    int32_t Size() const { return size_; }

private:
    std::unique_ptr<uint8_t[]> block_;
    int32_t size_ = 0;
};

struct CGlyphVertex {
    float s = 0, t = 0, x = 0, y = 0, z = 0;
};
struct CGlyphQuad {
    CGlyphVertex v[4];
};

class CQuadBlock {
public:
    // Frees the array, then allocates count zeroed quads when count > 0.
    CGlyphQuad* Resize(int32_t count);
    CGlyphQuad* Data() const { return quads_.get(); }
    int32_t Count() const { return count_; }

private:
    std::unique_ptr<CGlyphQuad[]> quads_;
    int32_t count_ = 0;
};

}  // namespace kv::trackview
