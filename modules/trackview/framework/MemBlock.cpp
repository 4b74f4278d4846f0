/*
 * Replaces a buffer and its count together: the old block is freed first and the count is set only
 * after the allocation succeeds, so failure leaves an empty block.
 */
#include "modules/trackview/framework/MemBlock.h"

#include <new>

namespace kv::trackview {

uint8_t* CMemBlock::Resize(int32_t count) {
    block_.reset();
    size_ = 0;
    if (count <= 0) return nullptr;
    block_.reset(new (std::nothrow) uint8_t[size_t(count)]);
    if (block_) size_ = count;
    return block_.get();
}

CGlyphQuad* CQuadBlock::Resize(int32_t count) {
    quads_.reset();
    count_ = 0;
    if (count <= 0) return nullptr;
    quads_.reset(new (std::nothrow) CGlyphQuad[size_t(count)]());
    if (quads_) count_ = count;
    return quads_.get();
}

}  // namespace kv::trackview
