#include <cstdint>

#include "assets/assets.h"
#include "docmodel/Doc.h"

namespace kv::content {
namespace {

void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

}  // namespace

std::string emptyMix() {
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
    put16(out, kFormatId);
    put32(out, kHeader);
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
        put32(out, 0);  // length of the set's text
        put32(out, 0);  // reserved
    }
    put32(out, static_cast<std::uint32_t>(engine.size() - 1));
    put32(out, 0);
    out.append(reinterpret_cast<const char*>(engine.data()), engine.size());
    return out;
}

}  // namespace kv::content
