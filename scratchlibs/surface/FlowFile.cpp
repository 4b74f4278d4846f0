/*
 * Reads and writes flows as 8-byte records, the time first and then the sample offset. Reading
 * maps the file and decodes whole records up to a limit; writing builds all the bytes in memory
 * and hands them to a replacing write.
 */
#include "scratchlibs/surface/FlowFile.h"

#include <algorithm>
#include <filesystem>

#include "common/MappedFile.h"

namespace kv::scratch {

namespace {

std::int32_t ReadLe32(const std::uint8_t* p) {
    // Each byte is widened to unsigned before the shift, so a high byte of 0x80 or more can't
    // overflow a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void PutLe32(std::vector<std::uint8_t>& out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

}  // namespace

bool ReadFlowFile(const std::string& path, std::vector<FlowPoint>& out) {
    out.clear();
    kv::MappedFile file;
    if (!file.OpenRead(path)) {
        // An empty file is an empty flow, not a missing one.
        std::error_code ec;
        return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0;
    }
    // Whole-number division drops the tail: 21 bytes give 2 points.
    const std::size_t n = std::min(file.Size() / 8, kMaxFlowPoints);
    out.reserve(n);
    const std::uint8_t* p = file.Data();
    for (std::size_t i = 0; i < n; ++i, p += 8) out.push_back({ReadLe32(p), ReadLe32(p + 4)});
    return true;
}

std::vector<std::uint8_t> FlowBytes(std::span<const FlowPoint> points) {
    std::vector<std::uint8_t> out;
    out.reserve(points.size() * 8);
    for (const FlowPoint& p : points) {
        PutLe32(out, p.ms);
        PutLe32(out, p.sample);
    }
    return out;
}

bool WriteFlowFile(const std::string& path, std::span<const FlowPoint> points) {
    return kv::WriteFileReplacing(path, FlowBytes(points));
}

}  // namespace kv::scratch
