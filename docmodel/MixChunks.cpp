#include "docmodel/MixChunks.h"

#include <climits>
#include <cstring>

#include "common/ByteReader.h"
#include "common/KvException.h"

// ---------------------------------------------------------------- writer

void CMixChunkWriter::Open(std::uint16_t id) {
    m_open.push_back(m_bytes.size());
    m_bytes.push_back(static_cast<unsigned char>(id));
    m_bytes.push_back(static_cast<unsigned char>(id >> 8));
    m_bytes.insert(m_bytes.end(), 4, 0);  // size, patched by Close
}

void CMixChunkWriter::Close() {
    if (m_open.empty()) return;
    const std::size_t start = m_open.back();
    m_open.pop_back();
    const auto size = static_cast<std::uint32_t>(m_bytes.size() - start);
    for (int b = 0; b < 4; ++b) m_bytes[start + 2 + b] = static_cast<unsigned char>(size >> (8 * b));
}

void CMixChunkWriter::PutU8(std::uint8_t v) { m_bytes.push_back(v); }

void CMixChunkWriter::PutI32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) m_bytes.push_back(static_cast<unsigned char>(u >> (8 * b)));
}

void CMixChunkWriter::PutDouble(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int b = 0; b < 8; ++b) m_bytes.push_back(static_cast<unsigned char>(u >> (8 * b)));
}

void CMixChunkWriter::PutGuid(const KVGUID& g) {
    unsigned char raw[16];
    g.ToBytes(raw);
    m_bytes.insert(m_bytes.end(), raw, raw + 16);
}

void CMixChunkWriter::PutText(const char* text) {
    if (text == nullptr) text = "";
    const std::size_t length = std::strlen(text);
    // What the reader would refuse is never written: the save fails instead.
    if (length > KvChunk::kMaxTextBytes) throw CKvSystemException("a text of the song is longer than 1 MiB");
    if (std::memchr(text, '\r', length) == nullptr) {
        m_bytes.insert(m_bytes.end(), text, text + length + 1);
        return;
    }
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != '\r') m_bytes.push_back(static_cast<unsigned char>(*c));
    m_bytes.push_back(0);
}

bool CMixChunkWriter::PutParameter(const KVGUID& id, PARAMTYPE type, const UNIPARAM& value) {
    switch (type) {
        case PT_INT:
            Open(KvChunk::ParamInt);
            PutGuid(id);
            PutI32(value.iVal);
            break;
        case PT_DOUBLE:
            Open(KvChunk::ParamDouble);
            PutGuid(id);
            PutDouble(value.dVal);
            break;
        case PT_STRING:
            Open(KvChunk::ParamString);
            PutGuid(id);
            PutText(value.szVal);
            break;
        default:
            return false;
    }
    Close();
    return true;
}

// ---------------------------------------------------------------- reader

namespace {
// A stream shorter than its chunks claim; read as a failed read, not reported.
struct Malformed {};

class Source {
public:
    virtual ~Source() = default;
    // Bytes actually read (fewer only at the end of the data).
    virtual std::size_t Read(void* out, std::size_t n) = 0;
    virtual void SeekTo(std::uint64_t position) = 0;
    std::uint64_t Pos() const { return m_pos; }
    std::uint64_t End() const { return m_end; }

protected:
    std::uint64_t m_pos = 0;
    std::uint64_t m_end = 0;
};

class MemorySource final : public Source {
public:
    MemorySource(const unsigned char* data, std::size_t size) : m_data(data) { m_end = size; }
    std::size_t Read(void* out, std::size_t n) override {
        const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, m_end - m_pos));
        if (take > 0) std::memcpy(out, m_data + m_pos, take);
        m_pos += take;
        return take;
    }
    void SeekTo(std::uint64_t position) override { m_pos = std::min(position, m_end); }

private:
    const unsigned char* m_data;
};

class FileSource final : public Source {
public:
    explicit FileSource(CKvFile& file) : m_file(file) {
        std::int64_t start = 0;
        std::int64_t end = 0;
        m_file.Tell(&start);
        // The file layer answers positions as int; Tell gives all 64 bits.
        m_file.SeekToEnd();
        m_file.Tell(&end);
        if (start < 0) start = 0;
        m_pos = static_cast<std::uint64_t>(start);
        m_end = end > start ? static_cast<std::uint64_t>(end) : m_pos;
        MoveTo(m_pos);
    }
    std::size_t Read(void* out, std::size_t n) override {
        if (n > m_end - m_pos) n = static_cast<std::size_t>(m_end - m_pos);
        const int got = m_file.Read(out, static_cast<int>(n));
        const std::size_t g = got > 0 ? static_cast<std::size_t>(got) : 0;
        m_pos += g;
        return g;
    }
    void SeekTo(std::uint64_t position) override {
        if (position > m_end) position = m_end;
        MoveTo(position);
        m_pos = position;
    }

private:
    // Seeks take an int distance: a position beyond that is reached in steps.
    void MoveTo(std::uint64_t position) {
        std::uint64_t first = std::min<std::uint64_t>(position, INT_MAX);
        m_file.Seek(static_cast<int>(first), 0);
        for (std::uint64_t rest = position - first; rest > 0;) {
            const std::uint64_t step = std::min<std::uint64_t>(rest, INT_MAX);
            m_file.Seek(static_cast<int>(step), 1);
            rest -= step;
        }
    }

    CKvFile& m_file;
};

class ChunkParser {
public:
    ChunkParser(Source& src, IMixChunkVisitor& visitor) : m_src(src), m_visitor(visitor) {}

    // Reads every chunk up to the end or the Loop chunk.
    void Run() {
        for (;;) {
            const std::uint64_t start = m_src.Pos();
            if (m_src.End() - start < 2) return;  // no further header
            m_limit = m_src.End();
            std::uint16_t id = 0;
            {
                unsigned char raw[2];
                Get(raw, 2);
                id = kv::LeU16(raw);
            }
            const std::uint32_t size = GetU32();
            if (size < KvChunk::kHeaderSize || size > m_src.End() - start) throw Malformed{};
            m_limit = start + size;
            if (!ReadKnown(id)) m_src.SeekTo(m_limit);
            if (id == KvChunk::Loop) return;
        }
    }

private:
    // Reads the chunk's own payload and calls the visitor; false for an id the
    // document does not know.
    bool ReadKnown(std::uint16_t id) {
        switch (id) {
            case KvChunk::ParamInt: {
                const KVGUID g = GetGuid();
                UNIPARAM v{};
                v.iVal = GetI32();
                m_visitor.OnParameter(&g, &v, PT_INT);
                return true;
            }
            case KvChunk::ParamDouble: {
                const KVGUID g = GetGuid();
                UNIPARAM v{};
                v.dVal = GetDouble();
                m_visitor.OnParameter(&g, &v, PT_DOUBLE);
                return true;
            }
            case KvChunk::ParamString: {
                const KVGUID g = GetGuid();
                const std::string text = GetText();
                UNIPARAM v{};
                v.szVal = text.c_str();
                m_visitor.OnParameter(&g, &v, PT_STRING);
                return true;
            }
            case KvChunk::InfoName: {
                const std::string date = GetText();
                const std::string author = GetText();
                const std::string comment = GetText();
                const KVGUID app = GetGuid();
                const std::string appName = GetText();
                m_visitor.OnInfoName(date.c_str(), author.c_str(), comment.c_str(), &app, appName.c_str());
                return true;
            }
            case KvChunk::ViewParams:
                m_visitor.OnViewParams();
                return true;
            case KvChunk::PlayerParams:
                m_visitor.OnPlayerParams();
                return true;
            case KvChunk::Masterclock: {
                const KVGUID g = GetGuid();
                m_visitor.OnMasterclock(&g);
                return true;
            }
            case KvChunk::ModuleParams:
                m_visitor.OnModuleParams();
                return true;
            case KvChunk::InsertTrack: {
                const std::uint64_t count = GetCount(4);
                for (std::uint64_t i = 0; i < count; ++i) m_visitor.OnInsertTrack(GetI32());
                return true;
            }
            case KvChunk::Tempo:
                m_visitor.OnTempo(GetDouble());
                return true;
            case KvChunk::Loop: {
                const double start = GetDouble();
                const double end = GetDouble();
                unsigned char flag = 0;
                Get(&flag, 1);
                m_visitor.OnLoop(start, end, flag);
                return true;
            }
            case KvChunk::Locator: {
                const std::uint64_t count = GetCount(12);
                for (std::uint64_t i = 0; i < count; ++i) {
                    const double position = GetDouble();
                    m_visitor.OnLocator(position, GetI32());
                }
                return true;
            }
            case KvChunk::ArrObj: {
                const std::int32_t objId = GetI32();
                const KVGUID type = GetGuid();
                m_visitor.OnArrObj(objId, &type);
                return true;
            }
            case KvChunk::InsertArrObj: {
                const std::int32_t child = GetI32();
                const double position = GetDouble();
                const double length = GetDouble();
                const double offset = GetDouble();
                m_visitor.OnInsertArrObj(child, position, length, offset);
                return true;
            }
            case KvChunk::SetProperty: {
                const KVGUID slot = GetGuid();
                m_visitor.OnSetProperty(&slot, GetI32());
                return true;
            }
            case KvChunk::PropObj: {
                const std::int32_t objId = GetI32();
                const KVGUID type = GetGuid();
                const std::string path = GetText();
                m_visitor.OnPropObj(objId, &type, path.c_str());
                return true;
            }
            default:
                return false;
        }
    }

    void Get(void* out, std::size_t n) {
        if (n > m_limit - m_src.Pos() || m_src.Read(out, n) != n) throw Malformed{};
    }
    std::uint32_t GetU32() {
        unsigned char raw[4];
        Get(raw, 4);
        return kv::LeU32(raw);
    }
    std::int32_t GetI32() { return static_cast<std::int32_t>(GetU32()); }
    double GetDouble() {
        unsigned char raw[8];
        Get(raw, 8);
        const std::uint64_t u = kv::LeU64(raw);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }
    KVGUID GetGuid() {
        unsigned char raw[16];
        Get(raw, 16);
        return KVGUID::FromBytes(raw);
    }
    // A count of records of `width` bytes each that must fit in the rest of the chunk.
    std::uint64_t GetCount(std::uint64_t width) {
        const std::int32_t count = GetI32();
        if (count < 0 || static_cast<std::uint64_t>(count) > (m_limit - m_src.Pos()) / width) throw Malformed{};
        return static_cast<std::uint64_t>(count);
    }
    // Up to the zero byte; a carriage return is dropped, and a carriage return
    // followed by a line feed ends the text. The text never runs past its chunk.
    std::string GetText() {
        std::string text;
        bool pendingReturn = false;
        while (m_src.Pos() < m_limit) {
            unsigned char b = 0;
            if (m_src.Read(&b, 1) != 1) break;
            if (b == 0) break;
            if (b == '\r') {
                pendingReturn = true;
                continue;
            }
            if (pendingReturn && b == '\n') break;
            pendingReturn = false;
            if (text.size() >= KvChunk::kMaxTextBytes)
                throw CKvSystemException("a text in the mix is longer than 1 MiB");
            text.push_back(static_cast<char>(b));
        }
        return text;
    }

    Source& m_src;
    IMixChunkVisitor& m_visitor;
    std::uint64_t m_limit = 0;
};

template <class MakeSource>
int ReadWith(MakeSource make, IMixChunkVisitor& visitor) {
    try {
        auto source = make();
        ChunkParser(source, visitor).Run();
    } catch (_CKvException& e) {
        KvReportError(e);
        return 0;
    } catch (const std::bad_alloc&) {
        CKvNoMemoryException e;
        KvReportError(e);
        return 0;
    } catch (...) {
        return 0;
    }
    return visitor.OnFinish();
}
}  // namespace

int ReadMixChunks(const unsigned char* data, std::size_t size, IMixChunkVisitor& visitor) {
    if (data == nullptr) size = 0;
    return ReadWith([&] { return MemorySource(data, size); }, visitor);
}

int ReadMixChunks(CKvFile& file, IMixChunkVisitor& visitor) {
    return ReadWith([&] { return FileSource(file); }, visitor);
}
