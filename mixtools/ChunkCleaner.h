#pragma once
// The mix file cleaner's working object: it receives the chunks of a source
// mix as the document's chunk reader reports them, writes a readable dump
// log, counts every reference to the song's arrange and property objects, and
// writes the source again without the chunks of the objects nothing refers to.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "common/AtomicFile.h"
#include "docmodel/MixChunks.h"

namespace kv::mixtools {

// One chunk as read, kept as a place in the source image.
struct RawChunk {
    std::uint16_t id = 0;
    std::uint32_t sizeField = 0;  // as stored
    std::size_t offset = 0;       // in the source image
    std::size_t length = 0;       // header and own payload: the bytes taken
};

struct ArrangeObjRecord {
    std::int32_t sequence = 0;
    std::int32_t useCount = 0;
    KVGUID type;
    std::int32_t definition = 0;  // visit number of its ArrObj chunk
    std::vector<std::int32_t> children;
};

struct PropertyObjRecord {
    std::int32_t sequence = 0;
    std::int32_t useCount = 0;
    KVGUID type;
    std::int32_t definition = 0;  // visit number of its PropObj chunk
};

class CChunkCleaner final : public IMixChunkVisitor {
public:
    // With a log path the log file is created (or emptied) now; a log that
    // cannot be opened loses its lines silently.
    explicit CChunkCleaner(const char* logPath);
    ~CChunkCleaner();
    CChunkCleaner(const CChunkCleaner&) = delete;
    CChunkCleaner& operator=(const CChunkCleaner&) = delete;

    // The bytes the stored chunks and the tail refer to; they must outlive
    // the cleaner's use of them.
    void SetSource(const unsigned char* image, std::size_t size);

    void LogText(const char* text);
    // Formatted text that carries its own line end, built in a line buffer
    // (a longer text is cut).
    void LogFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void SetParamType(int kind) { paramKind_ = kind; }
    // The stored name of an identifier, or null.
    static const char* GuidName(const KVGUID& id);
    void CloseLog();

    void Reset();
    // Stores a chunk under the current visit number (a chunk that reported
    // nothing gets a number of its own first); answers that number.
    std::int32_t StoreChunk(const RawChunk& chunk);
    void CountForeignChunk();
    // The bytes behind the Loop chunk, written unchanged after the chunks.
    void SetTail(std::size_t offset, std::size_t length);
    void ListUnused();
    // The corrected stream into the staged target; false when a write failed.
    bool WriteCorrected(AtomicFile& target);

    // True once a Loop chunk has been read whole.
    bool LoopRead() const { return loopRead_; }
    const std::map<std::int32_t, ArrangeObjRecord>& ArrangeRecords() const { return arrangeRecords_; }
    const std::map<std::int32_t, PropertyObjRecord>& PropertyRecords() const { return propertyRecords_; }

    // The document reader's reports.
    void OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE type) override;
    void OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                    const char* appName) override;
    void OnViewParams() override;
    void OnPlayerParams() override;
    void OnMasterclock(const KVGUID* module) override;
    void OnModuleParams() override;
    void OnInsertTrack(std::int32_t id) override;
    void OnTempo(double tempo) override;
    void OnLoop(double left, double right, unsigned char use) override;
    void OnLocator(double position, std::int32_t number) override;
    void OnArrObj(std::int32_t id, const KVGUID* type) override;
    void OnSetProperty(const KVGUID* slot, std::int32_t propId) override;
    void OnInsertArrObj(std::int32_t childId, double position, double length, double offset) override;
    void OnPropObj(std::int32_t id, const KVGUID* type, const char* path) override;
    // UpdateStructures: counts the child references; answers 1.
    int OnFinish() override;

private:
    // One operation's line: formatted into a buffer of `capacity` bytes (a
    // longer text is cut), then a line end and a flush.
    void LogLine(std::size_t capacity, const char* format, ...) __attribute__((format(printf, 3, 4)));
    void Visit();
    template <class Record>
    std::int32_t Define(std::map<std::int32_t, Record>& records, std::map<std::int32_t, std::int32_t>& definitions,
                        std::int32_t& sequence, std::int32_t id, const KVGUID& type);
    static const char* NameOrNull(const KVGUID* id);

    std::FILE* log_ = nullptr;
    bool logOn_ = false;
    int paramKind_ = 0;
    std::int32_t visitCounter_ = 0;
    bool visitedSinceStore_ = false;
    bool loopRead_ = false;

    const unsigned char* image_ = nullptr;
    std::size_t imageSize_ = 0;
    std::vector<std::pair<std::int32_t, RawChunk>> storedChunks_;  // ascending visit number
    std::map<std::int32_t, ArrangeObjRecord> arrangeRecords_;
    std::map<std::int32_t, PropertyObjRecord> propertyRecords_;
    std::map<std::int32_t, std::int32_t> arrangeDefinitions_;
    std::map<std::int32_t, std::int32_t> propertyDefinitions_;
    std::int32_t arrangeSequence_ = 0;
    std::int32_t propertySequence_ = 0;
    std::int32_t currentObject_ = 0;
    std::size_t tailOffset_ = 0;
    std::size_t tailLength_ = 0;
};

// Reads the whole source image chunk by chunk into the cleaner: 1 after a
// complete reading (the Loop chunk, or the end of the chunks), 0 when it
// stopped at damage (a header cut in its size field, a size below the
// header's or past the end of the file, a malformed payload).
int DumpChunks(const unsigned char* image, std::size_t size, CChunkCleaner& cleaner);

}  // namespace kv::mixtools
