/*
 * Turns the skin records into a byte string and back, low byte first, with a version in front.
 * Writer and Reader both walk a record through ForEachField, so the order in which that function
 * visits the fields is the stored layout, and a change there or in one of the two classes must be
 * matched in the other. Each class carries an ok flag that stays false after the first failure,
 * which lets the callers run the whole sequence and test it once at the end. The encoders then
 * return no value, and the decoders return false and leave the caller's records as they were.
 */
#include "kv/skin/raw_format.h"

#include <limits>
#include <type_traits>

#include "common/ByteReader.h"
#include "kv/skin/limits.h"
#include "kv/skin/record_fields.h"

namespace kv::skin {
namespace {

constexpr uint16_t kListDimensions = 1;
constexpr uint16_t kPairDimensions = 2;
constexpr int32_t kPairRows = 3;
// An empty text still takes its two length bytes, so a stored text is at least this long.
constexpr std::size_t kMinTextBytes = 2;
// The length in front of a text has 16 bits, so 65535 bytes is the longest text that can be
// stored.
constexpr std::size_t kMaxTextBytes = std::numeric_limits<uint16_t>::max();

class Writer {
public:
    bool ok = true;
    std::string out;

    // Low byte first: 0x0102 is written as 02 01.
    void U16(uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    }
    void I32(int32_t v) {
        // The shifts work on the unsigned form, so negative values come out as two's complement:
        // -2 is written as FE FF FF FF.
        const auto u = static_cast<uint32_t>(v);
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((u >> shift) & 0xFF);
    }
    void Text(const std::string& s) {
        // A text that is too long writes nothing, so what follows in out is no longer a valid
        // layout. The encoders test ok and discard it.
        if (s.size() > kMaxTextBytes) {
            ok = false;
            return;
        }
        U16(static_cast<uint16_t>(s.size()));
        out += s;
    }
    void List(const TextList& l) {
        U16(kListDimensions);
        I32(static_cast<int32_t>(l.Raw().size()));
        I32(0);
        for (const std::string& s : l.Raw()) Text(s);
    }
    // Columns are written one after another, with the texts of a column side by side. The row
    // count is fixed, so the column count is the dimension that varies.
    void GetPairs(const PairArray& p) {
        U16(kPairDimensions);
        I32(kPairRows);
        I32(0);
        I32(static_cast<int32_t>(p.Raw().size()));
        I32(0);
        for (const auto& col : p.Raw())
            for (const std::string& s : col) Text(s);
    }
    template <typename R>
    void GetRecord(const R& r) {
        ForEachField(r, [this](const char*, const auto& field) {
            using F = std::decay_t<decltype(field)>;
            // A field type that matches none of the three named ones goes to GetPairs and must
            // offer what a PairArray does. Reader::GetRecord has the same chain, and a new field
            // type needs a branch in both.
            if constexpr (std::is_same_v<F, std::string>)
                Text(field);
            else if constexpr (std::is_same_v<F, int32_t>)
                I32(field);
            else if constexpr (std::is_same_v<F, TextList>)
                List(field);
            else
                GetPairs(field);
        });
    }
    template <typename R>
    void GetTable(const RecordTable<R>& t) {
        // The table always holds its entry 0; an empty vector still writes it.
        const int32_t n = t.empty() ? 0 : static_cast<int32_t>(t.size()) - 1;
        // The number stored is the highest index, not the number of records that follow: a table
        // of 4 entries writes 3 and then 4 records.
        I32(n);
        if (t.empty()) GetRecord(R{});
        for (const R& r : t) GetRecord(r);
    }
};

class Reader {
public:
    // The view is not copied, so the bytes must outlive the reader.
    explicit Reader(std::string_view b) : bytes_(b) {}
    bool ok = true;

    // pos_ moves on only after Need has agreed, so it cannot pass the end and the subtraction
    // cannot wrap.
    std::size_t Left() const { return bytes_.size() - pos_; }
    bool AtEnd() const { return pos_ == bytes_.size(); }

    uint16_t U16() {
        // A failed read yields 0 and leaves the position alone. The 0 is no real value until ok
        // has been checked.
        if (!Need(2)) return 0;
        const uint16_t v = kv::LeU16(At());
        pos_ += 2;
        return v;
    }
    int32_t I32() {
        if (!Need(4)) return 0;
        const int32_t v = kv::LeI32(At());
        pos_ += 4;
        return v;
    }
    void Text(std::string& s) {
        const uint16_t n = U16();
        // If the length could not be read, n is 0, but Need still refuses because ok is already
        // false, and s keeps its old content.
        if (!Need(n)) return;
        s.assign(bytes_.substr(pos_, n));
        pos_ += n;
    }
    // Element count of one dimension, checked against the bytes left.
    int32_t Count(std::size_t minBytesEach) {
        const int32_t c = I32();
        // The sign is tested before the cast, which would turn a negative count into a huge one.
        // Dividing the bytes left avoids an overflowing product: with 50 bytes left and 10 per
        // element, 5 passes and 6 fails. The test comes before the callers allocate.
        if (!ok || c < 0 || static_cast<std::size_t>(c) > Left() / minBytesEach) ok = false;
        return ok ? c : 0;
    }
    void List(TextList& l) {
        const uint16_t dims = U16();
        if (dims == 0) {  // an array without storage reads back empty
            l = TextList();
            return;
        }
        if (dims != kListDimensions) return Fail();
        const int32_t n = Count(kMinTextBytes + 4);
        if (I32() != 0 || n < 1) return Fail();
        l.Raw().assign(static_cast<std::size_t>(n), std::string());
        for (std::string& s : l.Raw()) Text(s);
    }
    void GetPairs(PairArray& p) {
        const uint16_t dims = U16();
        if (dims == 0) {
            p = PairArray();
            return;
        }
        if (dims != kPairDimensions) return Fail();
        // The two reads happen from left to right, and the second is skipped once the first has
        // failed.
        if (I32() != kPairRows || I32() != 0) return Fail();
        const int32_t n = Count(kPairRows * kMinTextBytes + 4);
        if (I32() != 0 || n < 1) return Fail();
        p.Raw().assign(static_cast<std::size_t>(n), PairArray::Column{});
        for (auto& col : p.Raw())
            for (std::string& s : col) Text(s);
    }
    template <typename R>
    void GetRecord(R& r) {
        ForEachField(r, [this](const char*, auto& field) {
            // ForEachField cannot be stopped from here, so the fields after a failure are passed
            // over one by one.
            if (!ok) return;
            using F = std::decay_t<decltype(field)>;
            if constexpr (std::is_same_v<F, std::string>)
                Text(field);
            else if constexpr (std::is_same_v<F, int32_t>)
                field = I32();
            else if constexpr (std::is_same_v<F, TextList>)
                List(field);
            else
                GetPairs(field);
        });
    }
    template <typename R>
    void GetTable(RecordTable<R>& t) {
        // The fields are counted on a throwaway record. Each stored field takes at least two
        // bytes, so twice the field count is a lower bound for the size of one record.
        std::size_t fields = 0;
        R probe;
        ForEachField(probe, [&fields](const char*, auto&) { ++fields; });
        const int32_t n = I32();
        // n is the highest index, so n + 1 records must fit. With 5 fields a record takes at least
        // 10 bytes, and 100 bytes left allow n up to 9. The test keeps a damaged number from
        // causing a large allocation.
        if (!ok || n < 0 || static_cast<std::size_t>(n) > kMaxRecords ||
            static_cast<std::size_t>(n) + 1 > Left() / (fields * kMinTextBytes))
            return Fail();
        t.assign(static_cast<std::size_t>(n) + 1, R{});
        for (R& r : t) {
            GetRecord(r);
            if (!ok) return;
        }
    }

private:
    void Fail() { ok = false; }
    // Once ok is false, each later request is refused too, even one for 0 bytes.
    bool Need(std::size_t n) {
        if (ok && Left() >= n) return true;
        ok = false;
        return false;
    }
    const unsigned char* At() const { return reinterpret_cast<const unsigned char*>(bytes_.data() + pos_); }
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// The number of parts is not stored. Both directions take it from LibraryVersion, so changing that
// type changes the layout.
void WriteVersion(Writer& w, const LibraryVersion& v) {
    for (int32_t part : v) w.I32(part);
}

void ReadVersion(Reader& r, LibraryVersion& v) {
    for (int32_t& part : v) part = r.I32();
}

}  // namespace

std::optional<std::string> EncodeApplicationRaw(const LibraryVersion& version, const ZkApplicationRecord& app,
                                                const RecordTable<ZkSceneRecord>& scenes) {
    Writer w;
    WriteVersion(w, version);
    w.GetRecord(app);
    w.GetTable(scenes);
    if (!w.ok) return std::nullopt;
    return std::move(w.out);
}

std::optional<std::string> EncodeElementRaw(const LibraryVersion& version, const RecordTable<ZkElementRecord>& elements,
                                            const RecordTable<ZkBitmapRecord>& bitmaps) {
    Writer w;
    WriteVersion(w, version);
    w.GetTable(elements);
    w.GetTable(bitmaps);
    if (!w.ok) return std::nullopt;
    return std::move(w.out);
}

// Everything is read into local records first and moved to the caller only after the last check.
// The order of the reads must match EncodeApplicationRaw.
bool DecodeApplicationRaw(std::string_view bytes, LibraryVersion& version, ZkApplicationRecord& app,
                          RecordTable<ZkSceneRecord>& scenes) {
    Reader r(bytes);
    LibraryVersion v{};
    ZkApplicationRecord a;
    RecordTable<ZkSceneRecord> s;
    ReadVersion(r, v);
    r.GetRecord(a);
    r.GetTable(s);
    // Bytes left over after the last table count as a failure, just like bytes that are missing.
    if (!r.ok || !r.AtEnd()) return false;
    version = v;
    app = std::move(a);
    scenes = std::move(s);
    return true;
}

bool DecodeElementRaw(std::string_view bytes, LibraryVersion& version, RecordTable<ZkElementRecord>& elements,
                      RecordTable<ZkBitmapRecord>& bitmaps) {
    Reader r(bytes);
    LibraryVersion v{};
    RecordTable<ZkElementRecord> e;
    RecordTable<ZkBitmapRecord> b;
    ReadVersion(r, v);
    r.GetTable(e);
    r.GetTable(b);
    if (!r.ok || !r.AtEnd()) return false;
    version = v;
    elements = std::move(e);
    bitmaps = std::move(b);
    return true;
}

}  // namespace kv::skin
