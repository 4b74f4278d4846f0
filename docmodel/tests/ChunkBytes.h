/*
 * Assembles little-endian chunk streams in memory, so a test can spell out the bytes it expects or
 * feed a loader input the writer would not produce. A Payload gathers values through chained
 * calls, a Chunk wraps one with its id, size and nested chunks, and Stream joins top-level chunks
 * end to end.
 */
#pragma once
// Chunk streams built by hand from the published layout, independent of the
// writer under test: a chunk is its id, its own payload and its nested chunks.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "common/ByteWriter.h"
#include "common/KvGuid.h"

using Bytes = std::vector<unsigned char>;

struct Payload {
    Bytes b;
    Payload& U8(std::uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Payload& U16(std::uint16_t v) {
        kv::AppendLeU16(b, v);
        return *this;
    }
    Payload& U32(std::uint32_t v) {
        kv::AppendLeU32(b, v);
        return *this;
    }
    Payload& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    // The bit pattern goes out low word first, so 1.0 (0x3FF0000000000000) ends in the bytes F0
    // 3F.
    Payload& Dbl(double d) {
        std::uint64_t u;
        std::memcpy(&u, &d, 8);
        kv::AppendLeU32(b, static_cast<std::uint32_t>(u));
        kv::AppendLeU32(b, static_cast<std::uint32_t>(u >> 32));
        return *this;
    }
    Payload& Guid(const KVGUID& g) {
        for (int w = 0; w < 4; ++w) U32(g.words[w]);
        return *this;
    }
    // The closing zero is part of the payload: "me" takes three bytes.
    Payload& Text(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        b.push_back(0);
        return *this;
    }
    Payload& Raw(const Bytes& more) {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
};

struct Chunk {
    std::uint16_t id;
    Payload own;
    std::vector<Chunk> nested;

    Bytes Serialize() const {
        Bytes inner = own.b;
        for (const Chunk& c : nested) {
            const Bytes n = c.Serialize();
            inner.insert(inner.end(), n.begin(), n.end());
        }
        Payload out;
        // The size counts the six header bytes too: a chunk without content says 6, an IntParam
        // (16 bytes of identifier, 4 of value) says 26.
        out.U16(id).U32(static_cast<std::uint32_t>(inner.size() + 6)).Raw(inner);
        return out.b;
    }
};

inline Bytes Stream(const std::vector<Chunk>& chunks) {
    Bytes all;
    for (const Chunk& c : chunks) {
        const Bytes b = c.Serialize();
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

inline Chunk IntParam(const KVGUID& id, std::int32_t v) { return {0x0010, Payload().Guid(id).I32(v), {}}; }
inline Chunk DoubleParam(const KVGUID& id, double v) { return {0x0020, Payload().Guid(id).Dbl(v), {}}; }
inline Chunk TextParam(const KVGUID& id, const std::string& v) { return {0x0030, Payload().Guid(id).Text(v), {}}; }
