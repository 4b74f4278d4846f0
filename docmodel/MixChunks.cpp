#include "docmodel/MixChunks.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "common/ByteReader.h"
#include "common/KvException.h"

// ---------------------------------------------------------------- writer

void CMixChunkWriter::Open(std::uint16_t id) {
    open_.push_back(bytes_.size());
    bytes_.push_back(static_cast<unsigned char>(id));
    bytes_.push_back(static_cast<unsigned char>(id >> 8));
    bytes_.insert(bytes_.end(), 4, 0);  // size, patched by Close
}

void CMixChunkWriter::Close() {
    if (open_.empty()) return;
    const std::size_t start = open_.back();
    open_.pop_back();
    const auto size = static_cast<std::uint32_t>(bytes_.size() - start);
    for (int b = 0; b < 4; ++b) bytes_[start + 2 + b] = static_cast<unsigned char>(size >> (8 * b));
}

void CMixChunkWriter::PutU8(std::uint8_t v) { bytes_.push_back(v); }

void CMixChunkWriter::PutI32(std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int b = 0; b < 4; ++b) bytes_.push_back(static_cast<unsigned char>(u >> (8 * b)));
}

void CMixChunkWriter::PutDouble(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    for (int b = 0; b < 8; ++b) bytes_.push_back(static_cast<unsigned char>(u >> (8 * b)));
}

void CMixChunkWriter::PutGuid(const KVGUID& g) {
    unsigned char raw[16];
    g.ToBytes(raw);
    bytes_.insert(bytes_.end(), raw, raw + 16);
}

void CMixChunkWriter::PutText(const char* text) {
    if (text == nullptr) text = "";
    const std::size_t length = std::strlen(text);
    // What the reader would refuse is never written: the save fails instead.
    if (length > KvChunk::kMaxTextBytes) throw CKvSystemException("a text of the song is longer than 1 MiB");
    if (std::memchr(text, '\r', length) == nullptr) {
        bytes_.insert(bytes_.end(), text, text + length + 1);
        return;
    }
    for (const char* c = text; *c != '\0'; ++c)
        if (*c != '\r') bytes_.push_back(static_cast<unsigned char>(*c));
    bytes_.push_back(0);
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

// Bytes are served from a window that the source fills: a field is a copy
// out of the window, and only an empty window calls into the source.
class Source {
public:
    virtual ~Source() = default;
    // Bytes actually read (fewer only at the end of the data).
    std::size_t Read(void* out, std::size_t n) {
        if (n <= static_cast<std::size_t>(last_ - next_)) {
            std::memcpy(out, next_, n);
            next_ += n;
            pos_ += n;
            return n;
        }
        return ReadAcross(static_cast<unsigned char*>(out), n);
    }
    // The next n bytes where they lie in the window, consumed; null when the
    // window holds fewer (nothing consumed).
    const unsigned char* Take(std::size_t n) {
        if (n > static_cast<std::size_t>(last_ - next_)) return nullptr;
        const unsigned char* at = next_;
        next_ += n;
        pos_ += n;
        return at;
    }
    // How many bytes the window holds from the position on.
    std::size_t Ahead() const { return static_cast<std::size_t>(last_ - next_); }
    const unsigned char* Next() const { return next_; }
    // The next byte, or -1 at the end of the data.
    int ReadByte() {
        if (next_ == last_ && Fill() == 0) return -1;
        ++pos_;
        return *next_++;
    }
    virtual void SeekTo(std::uint64_t position) = 0;
    std::uint64_t Pos() const { return pos_; }
    std::uint64_t End() const { return end_; }

protected:
    // Makes the window hold the bytes from pos_ on; answers how many (0 at the end).
    virtual std::size_t Fill() = 0;

    std::uint64_t pos_ = 0;
    std::uint64_t end_ = 0;
    const unsigned char* next_ = nullptr;
    const unsigned char* last_ = nullptr;

private:
    std::size_t ReadAcross(unsigned char* out, std::size_t n) {
        std::size_t done = 0;
        while (done < n) {
            if (next_ == last_ && Fill() == 0) break;
            const std::size_t take = std::min(n - done, static_cast<std::size_t>(last_ - next_));
            std::memcpy(out + done, next_, take);
            next_ += take;
            pos_ += take;
            done += take;
        }
        return done;
    }
};

class MemorySource final : public Source {
public:
    MemorySource(const unsigned char* data, std::size_t size) : data_(data) {
        end_ = size;
        SeekTo(0);
    }
    void SeekTo(std::uint64_t position) override {
        pos_ = std::min(position, end_);
        next_ = data_ + pos_;
        last_ = data_ + end_;
    }

protected:
    std::size_t Fill() override { return 0; }  // the window is the whole data

private:
    const unsigned char* data_;
};

class FileSource final : public Source {
public:
    explicit FileSource(CKvFile& file) : file_(file), window_(kWindowBytes) {
        std::int64_t start = 0;
        std::int64_t end = 0;
        file_.Tell(&start);
        // The file layer answers positions as int; Tell gives all 64 bits.
        file_.SeekToEnd();
        file_.Tell(&end);
        if (start < 0) start = 0;
        pos_ = static_cast<std::uint64_t>(start);
        end_ = end > start ? static_cast<std::uint64_t>(end) : pos_;
        MoveTo(pos_);
        filePos_ = pos_;
        next_ = last_ = window_.data();
    }
    void SeekTo(std::uint64_t position) override {
        if (position > end_) position = end_;
        // Within the window (a chunk skipped or read again): no seek.
        const std::uint64_t windowStart = filePos_ - static_cast<std::uint64_t>(last_ - window_.data());
        if (position >= windowStart && position <= filePos_) {
            next_ = window_.data() + (position - windowStart);
            pos_ = position;
            return;
        }
        MoveTo(position);
        pos_ = filePos_ = position;
        next_ = last_ = window_.data();
    }

protected:
    std::size_t Fill() override {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), end_ - filePos_));
        const int got = want > 0 ? file_.Read(window_.data(), static_cast<int>(want)) : 0;
        const std::size_t g = got > 0 ? static_cast<std::size_t>(got) : 0;
        filePos_ += g;
        next_ = window_.data();
        last_ = next_ + g;
        return g;
    }

private:
    static constexpr std::size_t kWindowBytes = std::size_t{64} << 10;

    // Seeks take an int distance: a position beyond that is reached in steps.
    void MoveTo(std::uint64_t position) {
        std::uint64_t first = std::min<std::uint64_t>(position, INT_MAX);
        file_.Seek(static_cast<int>(first), 0);
        for (std::uint64_t rest = position - first; rest > 0;) {
            const std::uint64_t step = std::min<std::uint64_t>(rest, INT_MAX);
            file_.Seek(static_cast<int>(step), 1);
            rest -= step;
        }
    }

    CKvFile& file_;
    std::vector<unsigned char> window_;
    std::uint64_t filePos_ = 0;  // the file's position: just past the window
};

class ChunkParser {
public:
    ChunkParser(Source& src, IMixChunkVisitor& visitor) : src_(src), visitor_(visitor) {}

    // Reads every chunk up to the end or the Loop chunk.
    void Run() {
        for (;;) {
            const std::uint64_t start = src_.Pos();
            if (src_.End() - start < 2) return;  // no further header
            limit_ = src_.End();
            const unsigned char* header = Fields(KvChunk::kHeaderSize);
            const std::uint16_t id = kv::LeU16(header);
            const std::uint32_t size = kv::LeU32(header + 2);
            if (size < KvChunk::kHeaderSize || size > src_.End() - start) throw Malformed{};
            limit_ = start + size;
            if (!ReadKnown(id)) src_.SeekTo(limit_);
            if (id == KvChunk::Loop) return;
        }
    }

    // Reads the one chunk at the position into step; a short or malformed
    // payload throws (step then holds the header).
    void ReadOne(std::uint64_t position, MixChunkStep& step) {
        src_.SeekTo(position);
        limit_ = src_.End();
        unsigned char raw[4];
        if (src_.End() - src_.Pos() < 2 || src_.Read(raw, 2) != 2) return;
        step.id = kv::LeU16(raw);
        if (src_.Read(raw, 4) != 4) {
            step.status = MixChunkStep::Status::NoSize;
            return;
        }
        step.size = kv::LeU32(raw);
        if (step.size < KvChunk::kHeaderSize || step.size > src_.End() - position) {
            step.status = MixChunkStep::Status::BadSize;
            return;
        }
        limit_ = position + step.size;
        step.status = MixChunkStep::Status::Failed;
        if (ReadKnown(step.id)) {
            step.status = MixChunkStep::Status::Read;
            step.end = static_cast<std::size_t>(src_.Pos());
        } else {
            step.status = MixChunkStep::Status::Unknown;
            step.end = static_cast<std::size_t>(limit_);
        }
    }

private:
    // Reads the chunk's own payload and calls the visitor; false for an id the
    // document does not know.
    bool ReadKnown(std::uint16_t id) {
        switch (id) {
            case KvChunk::ParamInt: {
                const unsigned char* f = Fields(16 + 4);
                const KVGUID g = KVGUID::FromBytes(f);
                UNIPARAM v{};
                v.iVal = kv::LeI32(f + 16);
                visitor_.OnParameter(&g, &v, PT_INT);
                return true;
            }
            case KvChunk::ParamDouble: {
                const unsigned char* f = Fields(16 + 8);
                const KVGUID g = KVGUID::FromBytes(f);
                UNIPARAM v{};
                v.dVal = DoubleAt(f + 16);
                visitor_.OnParameter(&g, &v, PT_DOUBLE);
                return true;
            }
            case KvChunk::ParamString: {
                const KVGUID g = KVGUID::FromBytes(Fields(16));
                // Valid during the call only: one buffer serves every value.
                GetTextInto(text_);
                UNIPARAM v{};
                v.szVal = text_.c_str();
                visitor_.OnParameter(&g, &v, PT_STRING);
                return true;
            }
            case KvChunk::InfoName: {
                const std::string date = GetText();
                const std::string author = GetText();
                const std::string comment = GetText();
                const KVGUID app = GetGuid();
                const std::string appName = GetText();
                visitor_.OnInfoName(date.c_str(), author.c_str(), comment.c_str(), &app, appName.c_str());
                return true;
            }
            case KvChunk::ViewParams:
                visitor_.OnViewParams();
                return true;
            case KvChunk::PlayerParams:
                visitor_.OnPlayerParams();
                return true;
            case KvChunk::Masterclock: {
                const KVGUID g = GetGuid();
                visitor_.OnMasterclock(&g);
                return true;
            }
            case KvChunk::ModuleParams:
                visitor_.OnModuleParams();
                return true;
            case KvChunk::InsertTrack: {
                const std::uint64_t count = GetCount(4);
                for (std::uint64_t i = 0; i < count; ++i) visitor_.OnInsertTrack(GetI32());
                return true;
            }
            case KvChunk::Tempo:
                visitor_.OnTempo(GetDouble());
                return true;
            case KvChunk::Loop: {
                const unsigned char* f = Fields(8 + 8 + 1);
                visitor_.OnLoop(DoubleAt(f), DoubleAt(f + 8), f[16]);
                return true;
            }
            case KvChunk::Locator: {
                const std::uint64_t count = GetCount(12);
                for (std::uint64_t i = 0; i < count; ++i) {
                    const unsigned char* f = Fields(8 + 4);
                    visitor_.OnLocator(DoubleAt(f), kv::LeI32(f + 8));
                }
                return true;
            }
            case KvChunk::ArrObj: {
                const unsigned char* f = Fields(4 + 16);
                const KVGUID type = KVGUID::FromBytes(f + 4);
                visitor_.OnArrObj(kv::LeI32(f), &type);
                return true;
            }
            case KvChunk::InsertArrObj: {
                const unsigned char* f = Fields(4 + 8 + 8 + 8);
                visitor_.OnInsertArrObj(kv::LeI32(f), DoubleAt(f + 4), DoubleAt(f + 12), DoubleAt(f + 20));
                return true;
            }
            case KvChunk::SetProperty: {
                const unsigned char* f = Fields(16 + 4);
                const KVGUID slot = KVGUID::FromBytes(f);
                visitor_.OnSetProperty(&slot, kv::LeI32(f + 16));
                return true;
            }
            case KvChunk::PropObj: {
                const unsigned char* f = Fields(4 + 16);
                const std::int32_t objId = kv::LeI32(f);
                const KVGUID type = KVGUID::FromBytes(f + 4);
                // The visitor copies the path: the one text buffer serves it too.
                GetTextInto(text_);
                visitor_.OnPropObj(objId, &type, text_.c_str());
                return true;
            }
            default:
                return false;
        }
    }

    // The chunk's next n fixed-size bytes: straight from the window when they
    // lie in it, else copied across the window's end; throws as a field read
    // would when the chunk or the data is shorter. Valid until the next read.
    const unsigned char* Fields(std::size_t n) {
        if (n <= limit_ - src_.Pos())
            if (const unsigned char* at = src_.Take(n)) return at;
        Get(scratch_, n);
        return scratch_;
    }
    static double DoubleAt(const unsigned char* p) {
        const std::uint64_t u = kv::LeU64(p);
        double d;
        std::memcpy(&d, &u, sizeof d);
        return d;
    }

    void Get(void* out, std::size_t n) {
        if (n > limit_ - src_.Pos() || src_.Read(out, n) != n) throw Malformed{};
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
        return DoubleAt(raw);
    }
    KVGUID GetGuid() {
        unsigned char raw[16];
        Get(raw, 16);
        return KVGUID::FromBytes(raw);
    }
    // A count of records of `width` bytes each that must fit in the rest of the chunk.
    std::uint64_t GetCount(std::uint64_t width) {
        const std::int32_t count = GetI32();
        if (count < 0 || static_cast<std::uint64_t>(count) > (limit_ - src_.Pos()) / width) throw Malformed{};
        return static_cast<std::uint64_t>(count);
    }
    // Up to the zero byte; a carriage return is dropped, and a carriage return
    // followed by a line feed ends the text. The text never runs past its chunk.
    std::string GetText() {
        std::string text;
        GetTextInto(text);
        return text;
    }
    void GetTextInto(std::string& text) {
        text.clear();
        if (TakePlainText(text)) return;
        bool pendingReturn = false;
        while (src_.Pos() < limit_) {
            const int b = src_.ReadByte();
            if (b <= 0) break;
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
    }

    // The common text: its zero byte in the window and the chunk, no carriage
    // return before it. It is copied in one piece; false leaves the position as
    // it was for the byte-by-byte read.
    bool TakePlainText(std::string& text) {
        const std::size_t span = static_cast<std::size_t>(std::min<std::uint64_t>(src_.Ahead(), limit_ - src_.Pos()));
        const unsigned char* at = src_.Next();
        // Texts are short: a plain scan beats a call into the library here.
        std::size_t length = 0;
        while (length < span && at[length] != 0 && at[length] != '\r') ++length;
        if (length == span || at[length] != 0) return false;
        if (length > KvChunk::kMaxTextBytes) throw CKvSystemException("a text in the mix is longer than 1 MiB");
        text.assign(reinterpret_cast<const char*>(at), length);
        src_.Take(length + 1);
        return true;
    }

    Source& src_;
    IMixChunkVisitor& visitor_;
    std::uint64_t limit_ = 0;
    std::string text_;
    unsigned char scratch_[32] = {};  // fixed fields that straddle the window's end
};

template <class MakeSource>
int ReadWith(MakeSource make, IMixChunkVisitor& visitor) {
    try {
        auto source = make();
        visitor.OnStreamSize(source.End() - source.Pos());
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

MixChunkStep ReadMixChunkAt(const unsigned char* data, std::size_t size, std::size_t position,
                            IMixChunkVisitor& visitor) {
    MixChunkStep step;
    if (data == nullptr) size = 0;
    MemorySource source(data, size);
    ChunkParser parser(source, visitor);
    const bool read = KvGuarded(false, [&] {
        parser.ReadOne(position, step);
        return true;
    });
    // Otherwise the header was whole and its size fitted; the payload was not.
    if (!read) step.status = MixChunkStep::Status::Failed;
    return step;
}
