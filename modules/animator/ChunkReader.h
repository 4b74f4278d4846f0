#pragma once
// The reader of the animator's chunk files. A chunk is a 16-bit id, a 32-bit
// length that counts the 6 header bytes, the payload and any chunks nested in
// it, then the payload; streams are read flat, so a chunk that holds chunks
// is entered and the next header read right after its own fields.
//
// The resource file of pictures is a series of entries: a name chunk
// (0x1000) followed, inside it or after it, by an image chunk (0x1080) and
// optionally a chunk of two numbers (0x10A0).
//
// Files come from outside: a length below 6 or reaching past the chunk that
// holds it fails the read (the reader never moves backwards), names are
// bounded by their chunk, and a picture is taken only with 8, 24 or 32 bits
// a pixel, 1..4096 pixels a side and rows that fit in its chunk.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "modules/animator/ChunkStream.h"
#include "modules/animator/Picture.h"
#include "modules/animator/ResourceIndex.h"

namespace kv::animator {

inline constexpr std::uint16_t kChunkEntryName = 0x1000;
inline constexpr std::uint16_t kChunkImage = 0x1080;
inline constexpr std::uint16_t kChunkNumbers = 0x10A0;
inline constexpr std::uint32_t kChunkHeaderSize = 6;
inline constexpr int kMaxPictureSide = 4096;

// The handler groups.
inline constexpr int kChunkGroupTexture = 0x001;
inline constexpr int kChunkGroupIndex = 0x100;

class CChunkReader {
public:
    // Texture group when bit 0x001 is set, else the index group when 0x100 is.
    void SetHandlers(int flags);

    // Reads the whole stream from its position, filling the index from the
    // name chunks. 1 at the end of the stream, 0 on failure (reported).
    int ReadChunks(ChunkStream& stream, CResourceIndex& index);
    // Reads until target holds the picture of the entry called name, seeking
    // straight to it when the index knows it. 1 when it was delivered.
    int ReadAt(ChunkStream& stream, std::string_view name, const CResourceIndex& index, CPicture& target);

private:
    enum class Step { Go, Stop, Fail };
    int Loop(ChunkStream& stream, bool untilDone);
    Step Chunk(ChunkStream& stream);
    bool ReadName(ChunkStream& stream, std::uint64_t end, std::string& name);
    Step ReadImage(ChunkStream& stream, std::uint64_t end);

    int groups_ = 0;
    CResourceIndex* index_ = nullptr;
    std::string_view wanted_;
    CPicture* target_ = nullptr;
    bool match_ = false;
    bool done_ = false;
    // Ends of the chunks entered and not yet left, innermost last.
    std::vector<std::uint64_t> parents_;
    std::vector<std::uint8_t> rows_;
};

// The part of a path after its last separator ("\" or "/"), without its last
// extension: "a\\b\\ship.3ds" -> "ship".
std::string FileTitle(const char* path);

}  // namespace kv::animator
