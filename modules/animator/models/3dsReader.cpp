/*
 * Reads a chunked model stream in one forward pass and turns it into calls on an I3dsBuilder.
 * C3dsReader::Read takes a 6-byte header, checks the chunk against the innermost one still open,
 * looks its id up in a table and hands the payload, wrapped in a C3dsChunkInput, to the handler
 * found. After a leaf the reader jumps to the chunk's end; after a container it goes on with the
 * first sub-chunk. The builder keeps the current object, material and selected property between
 * calls, so a colour or percentage chunk depends on the chunks read before it.
 */
#include "modules/animator/models/3dsReader.h"

#include <array>
#include <bit>
#include <new>
#include <string>

#include "common/ByteReader.h"
#include "common/KvException.h"

namespace kv::animator {

// One chunk's payload as its handler sees it: reads never pass the chunk's
// end, so a count that promises more than the chunk holds comes back short.
class C3dsChunkInput {
public:
    // end is an absolute stream position; length is the chunk's whole length, header included.
    C3dsChunkInput(ChunkStream& stream, std::uint64_t end, std::uint32_t length, std::string_view modelPath)
        : stream_(stream), end_(end), length_(length), modelPath_(modelPath) {}

    // When fewer than count bytes are left in the chunk, nothing is consumed. A stream that
    // delivers less than asked fails as well.
    bool Bytes(void* out, std::size_t count) {
        if (Left() < count) return false;
        return stream_.Read(out, count) == count;
    }
    bool U16(std::uint16_t& v) {
        std::uint8_t b[2];
        if (!Bytes(b, 2)) return false;
        v = LeU16(b);
        return true;
    }
    bool U32(std::uint32_t& v) {
        std::uint8_t b[4];
        if (!Bytes(b, 4)) return false;
        v = LeU32(b);
        return true;
    }
    bool F32(float& v) {
        std::uint32_t bits = 0;
        if (!U32(bits)) return false;
        v = std::bit_cast<float>(bits);
        return true;
    }
    // On failure the floats already read stay in out, so callers drop the whole array.
    bool Floats(float* out, int count) {
        for (int i = 0; i < count; ++i)
            if (!F32(out[i])) return false;
        return true;
    }
    // Up to a 0 byte or a CR LF pair, or the chunk's end.
    void String(std::string& s) {
        s.clear();
        std::uint8_t c = 0;
        while (Bytes(&c, 1) && c != 0) {
            // A CR needs a look at the byte after it: "a\r\nb" gives "a" and leaves "b" unread,
            // while "a\rb" keeps the CR and goes on.
            if (c == '\r' && Left() > 0) {
                std::uint8_t next = 0;
                Bytes(&next, 1);
                if (next == '\n') return;
                s.push_back(char(c));
                // The byte looked at was the terminator, so the string ends here with the CR kept.
                if (next == 0) return;
                c = next;
            }
            s.push_back(char(c));
        }
    }
    std::uint64_t Left() const {
        std::uint64_t at = stream_.Tell();
        // The comparison keeps the unsigned subtraction from wrapping to a huge remainder if the
        // stream stands past the end.
        return at < end_ ? end_ - at : 0;
    }
    std::uint32_t Length() const { return length_; }
    std::string_view ModelPath() const { return modelPath_; }

private:
    ChunkStream& stream_;
    std::uint64_t end_;
    std::uint32_t length_;
    std::string_view modelPath_;
};

namespace {

// Takes just the name; the bytes after it are sub-chunks, which fill the object begun here.
int ReadNamedObject(C3dsChunkInput& in, I3dsBuilder& m) {
    std::string name;
    in.String(name);
    m.BeginObject(name);
    return 1;
}

// A count, then each record read field by field and handed on at once.
template <class Record>
int ReadCounted(C3dsChunkInput& in, Record record) {
    // Records reach the builder before later ones are known to be there, so a failure can leave it
    // partly filled; C3dsReader::Read resets it then. A count of 0 succeeds.
    std::uint16_t n = 0;
    if (!in.U16(n)) return 0;
    for (int i = 0; i < n; ++i)
        if (!record()) return 0;
    return 1;
}

int ReadVertices(C3dsChunkInput& in, I3dsBuilder& m) {
    return ReadCounted(in, [&] {
        float v[3];
        if (!in.Floats(v, 3)) return false;
        m.AddVertex(v[0], v[1], v[2]);
        return true;
    });
}

int ReadFaces(C3dsChunkInput& in, I3dsBuilder& m) {
    return ReadCounted(in, [&] {
        std::uint16_t f[4];
        for (auto& v : f)
            if (!in.U16(v)) return false;
        // The fourth word holds flags. With 14 (binary 1110) bit 3 gives edge 1 and the low three
        // bits are 6, so the corners stay in order; with 7, corners 0, 1, 2 become 0, 2, 1 and
        // edge is 0.
        const int edge = (f[3] >> 3) & 1;
        // Only faces flagged 110 keep their corner order; the others are
        // wound the other way round.
        if ((f[3] & 7) == 6) {
            m.AddFace(f[0], f[1], f[2], edge);
        } else {
            m.AddFace(f[0], f[2], f[1], edge);
        }
        return true;
    });
}

// Arrives as a sub-chunk of the faces. Face numbers are handed on without a range check, since the
// builder is the one that knows the mesh.
int ReadFaceMaterial(C3dsChunkInput& in, I3dsBuilder& m) {
    std::string name;
    in.String(name);
    m.BeginFaceMaterial(name);
    return ReadCounted(in, [&] {
        std::uint16_t face = 0;
        if (!in.U16(face)) return false;
        m.AddMaterialFace(face);
        return true;
    });
}

int ReadMapCoords(C3dsChunkInput& in, I3dsBuilder& m) {
    return ReadCounted(in, [&] {
        float uv[2];
        if (!in.Floats(uv, 2)) return false;
        m.AddMapCoord(uv[0], uv[1]);
        return true;
    });
}

int ReadSmoothing(C3dsChunkInput& in, I3dsBuilder& m) {
    // The length is at least the header's 6 bytes and within the parent, so
    // the count is bounded by the bytes the chunk holds.
    const std::uint32_t words = (in.Length() - 6) / 4;
    // No count is stored: a length of 14 means (14 - 6) / 4 = 2 words, one per face in face order.
    // One to three odd bytes at the end are left for the leaf skip.
    for (std::uint32_t i = 0; i < words; ++i) {
        std::uint32_t w = 0;
        if (!in.U32(w)) return 0;
        m.AddSmoothingGroup(w);
    }
    return 1;
}

// Four rows of three floats: the three axes, then the origin.
int ReadLocalAxes(C3dsChunkInput& in, I3dsBuilder& m) {
    std::array<float, 12> rows{};
    if (!in.Floats(rows.data(), 12)) return 0;
    m.SetMatrix(rows);
    return 1;
}

int ReadMaterialName(C3dsChunkInput& in, I3dsBuilder& m) {
    std::string name;
    in.String(name);
    m.BeginMaterial(name);
    return 1;
}

// The selector is a template argument, so each instance fits the plain function pointer ReadProc.
// No payload is read here: the colour or percentage follows as a sub-chunk and lands in the
// selected property.
template <void (I3dsBuilder::*Select)()>
int ReadSelect(C3dsChunkInput&, I3dsBuilder& m) {
    (m.*Select)();
    return 1;
}

int ReadMapFile(C3dsChunkInput& in, I3dsBuilder& m) {
    std::string name;
    in.String(name);
    // "C:\m\chair.3ds" with "m.bmp" gives "C:\m\m.bmp". Without a folder the path is the name with
    // a backslash in front.
    std::string path(DirectoryOf(in.ModelPath()));
    path += '\\';
    path += name;
    m.SetTextureMap(name, path);
    return 1;
}

// A component from 0 to 1 as 0..255, truncated; values outside the range
// (and NaN) saturate instead of overflowing the conversion.
int ColorByte(float f) {
    const float v = f * 255.0f;
    // Written as a negated test because NaN compares false with everything and so ends up here as
    // 0. In range, 0.5 gives 127.5 and is cut to 127.
    if (!(v > 0.0f)) return 0;
    return v >= 255.0f ? 255 : int(v);
}

int ReadColorFloats(C3dsChunkInput& in, I3dsBuilder& m) {
    float c[3];
    if (!in.Floats(c, 3)) return 0;
    m.SetColor(ColorByte(c[0]), ColorByte(c[1]), ColorByte(c[2]));
    return 1;
}

int ReadColorBytes(C3dsChunkInput& in, I3dsBuilder& m) {
    std::uint8_t c[3];
    if (!in.Bytes(c, 3)) return 0;
    m.SetColor(c[0], c[1], c[2]);
    return 1;
}

// Whole percent to a fraction: 50 becomes 0.5. Values above 100 are not clamped, so 150 becomes
// 1.5.
int ReadPercentInt(C3dsChunkInput& in, I3dsBuilder& m) {
    std::uint16_t p = 0;
    if (!in.U16(p)) return 0;
    m.SetAmount(float(p) * 0.01f);
    return 1;
}

int ReadPercentFloat(C3dsChunkInput& in, I3dsBuilder& m) {
    float f = 0.0f;
    if (!in.F32(f)) return 0;
    m.SetAmount(f);
    return 1;
}

// The flags and the parent are read to prove the chunk is complete, but not handed on. The pivot
// and track chunks that follow go to the node selected here.
int ReadNodeHeader(C3dsChunkInput& in, I3dsBuilder& m) {
    std::string name;
    in.String(name);
    std::uint8_t flags[4];
    std::uint16_t parent = 0;
    if (!in.Bytes(flags, 4) || !in.U16(parent)) return 0;
    m.SelectNode(name);
    return 1;
}

int ReadPivot(C3dsChunkInput& in, I3dsBuilder& m) {
    float p[3];
    if (!in.Floats(p, 3)) return 0;
    m.SetPivot(p[0], p[1], p[2]);
    return 1;
}

// The track header, then fixed-size keys: no spline parameters are read.
template <int Values, class Hand>
int ReadTrack(C3dsChunkInput& in, Hand hand) {
    std::uint8_t skipped[10];
    std::uint16_t low = 0, high = 0;
    if (!in.Bytes(skipped, 10) || !in.U16(low) || !in.U16(high)) return 0;
    // The low half of the count is taken as signed, so 0x8000 and above turn negative and give a
    // track without keys, which still succeeds. The high half just has to be present.
    const int count = std::int16_t(low);
    for (int i = 0; i < count; ++i) {
        std::uint16_t frame = 0;
        std::uint8_t rest[4];
        float v[Values];
        // A key takes 6 + 4 * Values bytes: 18 for positions and scales, 22 for rotations. A
        // missing byte fails the whole read.
        if (!in.U16(frame) || !in.Bytes(rest, 4) || !in.Floats(v, Values)) return 0;
        hand(int(frame), v);
    }
    return 1;
}

int ReadPosTrack(C3dsChunkInput& in, I3dsBuilder& m) {
    return ReadTrack<3>(in, [&](int f, const float* v) { m.AddPosKey(f, v[0], v[1], v[2]); });
}
int ReadRotTrack(C3dsChunkInput& in, I3dsBuilder& m) {
    return ReadTrack<4>(in, [&](int f, const float* v) { m.AddRotKey(f, v[0], v[1], v[2], v[3]); });
}
int ReadScaleTrack(C3dsChunkInput& in, I3dsBuilder& m) {
    return ReadTrack<3>(in, [&](int f, const float* v) { m.AddScaleKey(f, v[0], v[1], v[2]); });
}

// leaf defaults to true, so a row whose chunk holds sub-chunks must say false; otherwise they are
// skipped unread.
struct HandlerRow {
    std::uint16_t id;
    C3dsChunkHandler::ReadProc read;
    bool leaf = true;
};

// A null procedure with false marks a pure container. A row with both a procedure and false reads
// its own fields first, and the sub-chunks start where it stopped.
constexpr HandlerRow kHandlers[] = {
    {0x4D4D, nullptr, false},  // main
    {0x3D3D, nullptr, false},  // editor data
    {0x3DAA, nullptr, false},  // material library
    {0x4000, ReadNamedObject, false},
    {0x4100, nullptr, false},  // triangle mesh
    {0x4110, ReadVertices},
    {0x4120, ReadFaces, false},
    {0x4130, ReadFaceMaterial},
    {0x4140, ReadMapCoords},
    {0x4150, ReadSmoothing},
    {0x4160, ReadLocalAxes},
    {0xAFFF, nullptr, false},  // material block
    {0xA000, ReadMaterialName},
    {0xA010, ReadSelect<&I3dsBuilder::SelectAmbient>, false},
    {0xA020, ReadSelect<&I3dsBuilder::SelectDiffuse>, false},
    {0xA030, ReadSelect<&I3dsBuilder::SelectSpecular>, false},
    {0xA040, ReadSelect<&I3dsBuilder::SelectShininess>, false},
    {0xA050, ReadSelect<&I3dsBuilder::SelectTransparency>, false},
    {0xA084, ReadSelect<&I3dsBuilder::SelectSelfIllum>, false},
    {0xA200, ReadSelect<&I3dsBuilder::SelectTextureMap>, false},
    {0xA300, ReadMapFile},
    {0x0010, ReadColorFloats},
    {0x0011, ReadColorBytes},
    {0x0030, ReadPercentInt},
    {0x0031, ReadPercentFloat},
    {0xB000, nullptr, false},  // keyframer data
    {0xB002, nullptr, false},  // object node
    {0xB010, ReadNodeHeader},
    {0xB013, ReadPivot},
    {0xB020, ReadPosTrack},
    {0xB021, ReadRotTrack},
    {0xB022, ReadScaleTrack},
};

}  // namespace

C3dsReader::C3dsReader() {
    handlers_.reserve(std::size(kHandlers));
    for (const auto& row : kHandlers)
        handlers_.push_back(std::make_unique<C3dsChunkHandler>(row.id, row.read, row.leaf));
}

C3dsReader::~C3dsReader() = default;

// Returns null for an id without a row; the handler stays owned by the reader.
C3dsChunkHandler* C3dsReader::Find(std::uint16_t id) const {
    for (const auto& h : handlers_)
        if (h->GetID() == id) return h.get();
    return nullptr;
}

// Nothing is reset on entry, so chunks add to what the builder already holds, and finishing the
// model is left to the caller.
int C3dsReader::Read(ChunkStream& stream, I3dsBuilder& model, std::string_view modelPath) {
    try {
        // Ends of the chunks entered and not yet left, innermost last.
        std::vector<std::uint64_t> parents;
        while (!stream.AtEnd()) {
            const std::uint64_t start = stream.Tell();
            std::uint8_t header[6];
            // A single stray byte at the end stops the loop and counts as success, while a header
            // cut after its id fails.
            if (stream.Read(header, 2) < 2) break;
            if (stream.Read(header + 2, 4) < 4) {
                model.Reset();
                return 0;
            }
            const std::uint16_t id = LeU16(header);
            const std::uint32_t length = LeU32(header + 2);
            while (!parents.empty() && parents.back() <= start) parents.pop_back();
            // Chunks that ended at or before start have just been dropped. With open ends 100 and
            // 60 and a header at 60, the inner one is gone and the limit is 100.
            const std::uint64_t limit = parents.empty() ? stream.Size() : parents.back();
            const std::uint64_t end = start + length;
            // The sum is 64 bits wide, so a length near 4 GiB cannot wrap around under the limit.
            // A length below 6 must fail too: with 0, seeking to end would return to the same
            // header forever.
            if (length < 6 || end > limit) {
                model.Reset();
                return 0;
            }
            C3dsChunkHandler* handler = Find(id);
            if (handler == nullptr) {
                stream.Seek(end);
                continue;
            }
            handler->length = length;
            C3dsChunkInput in(stream, end, length, modelPath);
            if (handler->Read(in, model) == 0) {
                model.Reset();
                return 0;
            }
            if (handler->IsLeaf()) {
                // Fields cannot be read past end, so this seek goes forward or stays put.
                stream.Seek(end);
            } else {
                // Whatever the handler left unread are the chunk's sub-chunks.
                parents.push_back(end);
            }
        }
        return 1;
    } catch (_CKvException& e) {
        KvReportError(e);
    } catch (const std::bad_alloc&) {
        // Turned into the module's own exception type so that running out of memory is reported
        // the same way as other errors.
        CKvNoMemoryException e;
        KvReportError(e);
    } catch (...) {
    }
    try {
        // Reset may itself throw; that is swallowed so the caller still gets 0.
        model.Reset();
    } catch (...) {
    }
    return 0;
}

// The result points into the caller's string and lives no longer than it. "chair.3ds" and
// "/chair.3ds" both give an empty folder.
std::string_view DirectoryOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view{} : path.substr(0, slash);
}

}  // namespace kv::animator
