#include <cstdint>

#include "common/ByteWriter.h"
#include "content/assets/Assets.h"
#include "docmodel/Doc.h"

namespace kv::content {
namespace {}  // namespace

std::string EmptyMix() {
    CDoc doc;
    doc.NewDocument();
    const std::vector<unsigned char> engine = doc.SaveToBytes();
    if (engine.empty()) return {};

    // The program's mix container around the engine data: format id, data
    // offset, the author and title area (both empty), three empty persistence
    // sets, then the data's last index and the data.
    constexpr std::uint32_t kFormatId = 3569;
    constexpr std::uint32_t kHeader = 548;  // with three empty sets
    std::string out;
    kv::AppendLeU16(out, kFormatId);
    kv::AppendLeU32(out, kHeader);
    out.append(10, '\0');
    std::string names;
    names += '\0';
    names += '\x01';
    names += 's';
    names += '\x01';
    names += '\0';
    names.resize(500, '\0');
    out += names;
    for (int set = 0; set < 3; ++set) {
        kv::AppendLeU32(out, 0);  // length of the set's text
        kv::AppendLeU32(out, 0);  // reserved
    }
    kv::AppendLeU32(out, static_cast<std::uint32_t>(engine.size() - 1));
    kv::AppendLeU32(out, 0);
    out.append(reinterpret_cast<const char*>(engine.data()), engine.size());
    return out;
}

}  // namespace kv::content
