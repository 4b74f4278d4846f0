#pragma once
// The mix chunk stream: 6-byte headers (16-bit id, 32-bit size that covers the
// chunk and everything nested in it), little-endian numbers, zero-terminated
// texts. The writer builds the stream in memory; the reader walks a file or a
// byte buffer and hands every known chunk to a visitor.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/KvFile.h"
#include "common/KvGuid.h"
#include "common/UniParam.h"

namespace KvChunk {
enum : std::uint16_t {
    ParamInt = 0x0010,
    ParamDouble = 0x0020,
    ParamString = 0x0030,
    InfoName = 0x2000,
    ViewParams = 0x4000,
    PlayerParams = 0x6000,
    Masterclock = 0x6100,
    ModuleParams = 0x8000,
    InsertTrack = 0xA000,
    Tempo = 0xA100,
    Loop = 0xA200,
    Locator = 0xA210,
    ArrObj = 0xC000,
    InsertArrObj = 0xC100,
    SetProperty = 0xC200,
    PropObj = 0xE000,
};
inline constexpr std::uint32_t kHeaderSize = 6;
// The longest text the reader takes (bytes, without the zero byte): a longer
// one fails the read, so a file cannot make the reader hold more than a few
// texts of this size at a time.
inline constexpr std::size_t kMaxTextBytes = std::size_t{1} << 20;
}  // namespace KvChunk

// Receives the chunks of a stream in file order.
class IMixChunkVisitor {
public:
    // type tells which member of value is set (PT_INT, PT_DOUBLE or PT_STRING);
    // a text is valid during the call only.
    virtual void OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE type) = 0;
    virtual void OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                            const char* appName) = 0;
    virtual void OnViewParams() = 0;
    virtual void OnPlayerParams() = 0;
    virtual void OnMasterclock(const KVGUID* module) = 0;
    virtual void OnModuleParams() = 0;
    virtual void OnInsertTrack(std::int32_t id) = 0;
    virtual void OnTempo(double tempo) = 0;
    virtual void OnLoop(double start, double end, unsigned char flag) = 0;
    virtual void OnLocator(double position, std::int32_t number) = 0;
    virtual void OnArrObj(std::int32_t id, const KVGUID* type) = 0;
    virtual void OnSetProperty(const KVGUID* slot, std::int32_t propId) = 0;
    virtual void OnInsertArrObj(std::int32_t childId, double position, double length, double offset) = 0;
    virtual void OnPropObj(std::int32_t id, const KVGUID* type, const char* path) = 0;
    // Before the first chunk: how many bytes the stream holds, which bounds
    // how many chunks it can hold.
    virtual void OnStreamSize(std::uint64_t) {}
    // The result of the whole read.
    virtual int OnFinish() = 0;

protected:
    ~IMixChunkVisitor() = default;
};

class CMixChunkWriter {
public:
    // Starts a chunk nested in the chunk that is open now (if any).
    void Open(std::uint16_t id);
    // Ends the innermost open chunk: its size now covers what was written since.
    void Close();

    void PutU8(std::uint8_t v);
    void PutI32(std::int32_t v);
    void PutDouble(double v);
    void PutGuid(const KVGUID& g);
    // Null writes an empty text. A carriage return is not written: the
    // reader drops one anyway and ends the text at one followed by a line
    // feed, so a line break CR LF is stored (and read back) as LF. A text
    // longer than kMaxTextBytes throws CKvSystemException.
    void PutText(const char* text);

    // One parameter chunk; false (nothing written) for a type that is not stored.
    bool PutParameter(const KVGUID& id, PARAMTYPE type, const UNIPARAM& value);

    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    std::vector<unsigned char> Take() { return std::move(bytes_); }

private:
    std::vector<unsigned char> bytes_;
    std::vector<std::size_t> open_;
};

// Walks a chunk stream and calls the visitor. Sizes are never trusted: a chunk
// smaller than its header, a chunk or a field that runs past the end of its
// chunk or the stream, a count the chunk cannot hold and a text longer than
// kMaxTextBytes all fail the read.
// Returns the visitor's OnFinish result, or 0 when the read failed. Failures of
// the library's own kinds are reported through ErrorReportHook first.
int ReadMixChunks(const unsigned char* data, std::size_t size, IMixChunkVisitor& visitor);
// Reads from the file's current position to its end.
int ReadMixChunks(CKvFile& file, IMixChunkVisitor& visitor);

// One chunk of a stream held in memory, read at a position: its header and,
// for an id the document knows, its own payload (the visitor is called as by
// ReadMixChunks; chunks nested in it are not read). For tools that walk a
// stream chunk by chunk and keep what lies between.
struct MixChunkStep {
    enum class Status {
        Read,     // a known chunk; end is just past its own payload
        Unknown,  // an id the document does not know; end is past the whole chunk
        NoId,     // fewer than 2 bytes left at the position
        NoSize,   // the stream ends inside the size field
        BadSize,  // the size is below the header's or runs past the stream
        Failed,   // the payload is short or malformed (a failure of the
                  // library's own kinds is reported through ErrorReportHook)
    };
    Status status = Status::NoId;
    std::uint16_t id = 0;
    std::uint32_t size = 0;  // the size field as stored
    std::size_t end = 0;
};
MixChunkStep ReadMixChunkAt(const unsigned char* data, std::size_t size, std::size_t position,
                            IMixChunkVisitor& visitor);
