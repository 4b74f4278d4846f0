// Fuzz target: a picture file as the animator reads it, whole (the name
// index) and by name (the pictures), through every handler group. The reader
// must answer 0 or 1 and deliver only pictures whose pixels fit their size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "modules/animator/ChunkReader.h"

namespace {

void Check(const kv::animator::CPicture& p) {
    const std::size_t need = std::size_t(p.RowSize()) * std::size_t(p.Height());
    if (p.Pixels().size() != need) std::abort();
    if (p.Width() > kv::animator::kMaxPictureSide || p.Height() > kv::animator::kMaxPictureSide) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::animator;
    const std::span<const std::uint8_t> bytes(data, size);
    CResourceIndex index;
    {
        MemoryChunkStream s(bytes);
        CChunkReader r;
        r.SetHandlers(kChunkGroupIndex);
        if (int result = r.ReadChunks(s, index); result != 0 && result != 1) std::abort();
    }
    for (const char* name : {"LOGO", "A", "B", ""}) {
        MemoryChunkStream s(bytes);
        CChunkReader r;
        r.SetHandlers(kChunkGroupTexture);
        CPicture p;
        const int got = r.ReadAt(s, name, index, p);
        if (got != 0 && got != 1) std::abort();
        Check(p);
    }
    {
        MemoryChunkStream s(bytes);
        CChunkReader r;
        r.SetHandlers(kChunkGroupTexture);
        CResourceIndex unused;
        r.ReadChunks(s, unused);
    }
    return 0;
}
