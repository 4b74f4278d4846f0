/*
 * Builds a chunk file in memory: Begin writes an id with a zero length and remembers where,
 * payload or nested chunks follow, and End fills in the length of the innermost open chunk.
 */
#include "modules/animator/models/3dsWriter.h"

#include <bit>

#include "common/ByteReader.h"

namespace kv::animator {

void C3dsWriter::Begin(std::uint16_t id) {
    open_.push_back(bytes_.size());
    U16(id);
    U32(0);
}

void C3dsWriter::End() {
    if (open_.empty()) return;
    const std::size_t start = open_.back();
    open_.pop_back();
    // The length covers the header too: 2 payload bytes give 8.
    PutLeU32(bytes_.data() + start + 2, std::uint32_t(bytes_.size() - start));
}

void C3dsWriter::U16(std::uint16_t v) {
    bytes_.push_back(std::uint8_t(v));
    bytes_.push_back(std::uint8_t(v >> 8));
}

void C3dsWriter::U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(std::uint8_t(v >> (8 * i)));
}

void C3dsWriter::F32(float v) { U32(std::bit_cast<std::uint32_t>(v)); }

void C3dsWriter::String(std::string_view s) {
    bytes_.insert(bytes_.end(), s.begin(), s.end());
    bytes_.push_back(0);
}

void C3dsWriter::Leaf(std::uint16_t id, const std::vector<std::uint8_t>& payload) {
    Begin(id);
    Raw(payload);
    End();
}

}  // namespace kv::animator
