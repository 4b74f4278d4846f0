#pragma once
// The mix file tools' test fixtures: a private folder per test, files in and
// out of it, and chunks of a song built by hand from the stream's layout.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ByteWriter.h"
#include "common/KvIds.h"
#include "docmodel/tests/ChunkBytes.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace kv::mixtools::test {

using kv::test::ReadFileBytes;
using kv::test::WriteFileBytes;

class ToolTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return (root_ / name).string(); }
    std::string Folder(const std::string& name) const {
        std::filesystem::create_directories(root_ / name);
        return Path(name);
    }

    kv::test::TempFolder folder_{"kvmixtools"};
    const std::filesystem::path& root_ = folder_.Path();
};

inline Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Song chunks, one top-level chunk each.
inline Bytes PropObj(std::int32_t id, const std::string& path = "a.wav") {
    return Chunk{0xE000, Payload().I32(id).Guid(KvId::Wave).Text(path), {}}.Serialize();
}
inline Bytes ArrObj(std::int32_t id) { return Chunk{0xC000, Payload().I32(id).Guid(KvId::AudioClip), {}}.Serialize(); }
inline Bytes SetProperty(std::int32_t propId) {
    return Chunk{0xC200, Payload().Guid(KvId::WaveSlot).I32(propId), {}}.Serialize();
}
inline Bytes InsertArrObj(std::int32_t child) {
    return Chunk{0xC100, Payload().I32(child).Dbl(1).Dbl(2).Dbl(0), {}}.Serialize();
}
inline Bytes Volume(std::int32_t v) { return IntParam(KvId::ClipVolume, v).Serialize(); }
inline Bytes Tracks(std::initializer_list<std::int32_t> ids) {
    Payload p;
    p.I32(static_cast<std::int32_t>(ids.size()));
    for (std::int32_t id : ids) p.I32(id);
    return Chunk{0xA000, p, {}}.Serialize();
}
inline Bytes Tempo(double tps = 2.0) { return Chunk{0xA100, Payload().Dbl(tps), {}}.Serialize(); }
inline Bytes Loop() { return Chunk{0xA200, Payload().Dbl(0).Dbl(4).U8(1), {}}.Serialize(); }
inline Bytes Foreign() { return Payload().U16(0x1234).U32(10).U32(0xDDCCBBAA).b; }

// A small well-formed song: one clip on one track, its wave, tempo and loop.
inline Bytes SmallSong() { return Join({PropObj(7), ArrObj(3), SetProperty(7), Tracks({3}), Tempo(), Loop()}); }

// The chunks behind the song: the wave list and embedded waves.
inline Bytes WaveList() { return Payload().U16(0xF000).U32(6).b; }
inline Bytes WaveChunk(const std::string& song, const std::string& disk, const Bytes& data) {
    Payload p;
    p.U16(0xF100).U32(static_cast<std::uint32_t>(10 + song.size() + 1 + disk.size() + 1 + data.size()));
    p.I32(static_cast<std::int32_t>(data.size())).Text(song).Text(disk).Raw(data);
    return p.b;
}

// Bytes that differ from file to file: i-th byte of a file seeded with s.
inline Bytes Noise(std::size_t n, unsigned seed) {
    Bytes b(n);
    std::uint32_t x = seed * 2654435761u + 1;
    for (auto& v : b) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<unsigned char>(x >> 24);
    }
    return b;
}

}  // namespace kv::mixtools::test
