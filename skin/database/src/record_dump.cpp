/*
 * Writes the application record and the three tables as text, one line per field and a heading per
 * record. DumpRecords fixes the order of the sections, DumpTable walks a table, and DumpRecord
 * prints each field according to its type, all into one shared stream. The field names and their
 * order come from ForEachField.
 */
#include "kv/skin/record_dump.h"

#include <cstdio>
#include <sstream>
#include <type_traits>

#include "kv/skin/record_fields.h"

namespace kv::skin {
namespace {

// Bytes outside printable ASCII are written as \xNN, so the dump is plain text
// whatever the skin's encoding.
std::string Escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        // Without the unsigned form, bytes from 0x80 up could be negative and would pass for
        // values below 0x20.
        const auto b = static_cast<unsigned char>(c);
        // The backslash is escaped as well, as \x5C, so that a backslash in the dump can only
        // begin an escape.
        if (b < 0x20 || b >= 0x7F || c == '\\') {
            // Room for the backslash, the x, two hex digits and the closing zero.
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", b);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

template <typename R>
void DumpRecord(std::ostringstream& o, const R& r) {
    ForEachField(r, [&o](const char* name, const auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, std::string>) {
            o << name << '=' << Escaped(field) << '\n';
        } else if constexpr (std::is_same_v<F, int32_t>) {
            o << name << '=' << field << '\n';
        } else if constexpr (std::is_same_v<F, TextList>) {
            o << name << " (" << field.Count() << ")=";
            // List and pair entries are numbered from 1, and the separator goes in front of each
            // entry but the first.
            for (int32_t i = 1; i <= field.Count(); ++i) o << (i > 1 ? "|" : "") << Escaped(field.At(i));
            o << '\n';
        } else {
            o << name << " (" << field.Count() << ")=";
            for (int32_t i = 1; i <= field.Count(); ++i)
                o << (i > 1 ? "|" : "") << Escaped(field.GetName(i)) << ':' << Escaped(field.GetValue(i));
            o << '\n';
        }
    });
}

template <typename R>
void DumpTable(std::ostringstream& o, const char* kind, const RecordTable<R>& t) {
    // Entry 0 is a placeholder and is neither counted nor printed: a table of size 3 gives count=2
    // and the records 1 and 2. The test for an empty table keeps the subtraction from wrapping.
    const std::size_t n = t.empty() ? 0 : t.size() - 1;
    o << "# " << kind << " count=" << n << '\n';
    for (std::size_t i = 1; i < t.size(); ++i) {
        o << "[" << kind << ' ' << i << "]\n";
        DumpRecord(o, t[i]);
    }
}

}  // namespace

std::string DumpRecords(const ZkApplicationRecord& app, const RecordTable<ZkSceneRecord>& scenes,
                        const RecordTable<ZkElementRecord>& elements, const RecordTable<ZkBitmapRecord>& bitmaps) {
    std::ostringstream o;
    o << "[application]\n";
    DumpRecord(o, app);
    DumpTable(o, "scene", scenes);
    DumpTable(o, "element", elements);
    DumpTable(o, "bitmap", bitmaps);
    return o.str();
}

}  // namespace kv::skin
