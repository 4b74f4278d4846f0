#pragma once
// Reads 3DS model files: a fixed set of chunk ids, each with a handler that
// takes its fields and hands them to a builder; every other chunk is skipped
// whole.
//
// Model files come from outside. A chunk shorter than its header or reaching
// past the chunk that holds it (or the file) fails the read, the reader never
// moves backwards, every field and name is read within its chunk, and a count
// larger than what the chunk holds fails at the first record that is not
// there. A failed read leaves the builder reset.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "modules/animator/ChunkStream.h"
#include "modules/animator/models/3dsBuilder.h"

namespace kv::animator {

class C3dsChunkInput;

class C3dsChunkHandler {
public:
    using ReadProc = int (*)(C3dsChunkInput& in, I3dsBuilder& model);
    C3dsChunkHandler(std::uint16_t id, ReadProc read, bool leaf) : id_(id), read_(read), leaf_(leaf) {}
    virtual ~C3dsChunkHandler() = default;
    // Nonzero to go on, 0 to fail the read. Without a reading procedure the
    // chunk is a container: its sub-chunks come next.
    virtual int Read(C3dsChunkInput& in, I3dsBuilder& model) { return read_ != nullptr ? read_(in, model) : 1; }
    std::uint16_t GetID() const { return id_; }
    // A chunk that holds no chunks: what its fields leave unread is skipped.
    bool IsLeaf() const { return leaf_; }
    std::uint32_t length = 0;

private:
    std::uint16_t id_;
    ReadProc read_;
    bool leaf_;
};

class C3dsReader {
public:
    C3dsReader();
    ~C3dsReader();
    C3dsReader(const C3dsReader&) = delete;
    C3dsReader& operator=(const C3dsReader&) = delete;

    // 1 on success, 0 on failure with the model reset. modelPath is the path
    // the stream was opened with: texture map names are handed on beside it.
    int Read(ChunkStream& stream, I3dsBuilder& model, std::string_view modelPath = {});

    std::size_t HandlerCount() const { return handlers_.size(); }
    bool Handles(std::uint16_t id) const { return Find(id) != nullptr; }

private:
    C3dsChunkHandler* Find(std::uint16_t id) const;
    std::vector<std::unique_ptr<C3dsChunkHandler>> handlers_;
};

// The folder part of a path with its last separator ("\" or "/") left off:
// "C:\\m\\chair.3ds" -> "C:\\m"; empty without a separator.
std::string_view DirectoryOf(std::string_view path);

}  // namespace kv::animator
