#pragma once
// Flow files: the recorded movement of a scratch, pairs of little-endian
// 32-bit values (milliseconds since the recording started, sample offset
// reached since then at a flow factor of 1000).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::scratch {

struct FlowPoint {
    std::int32_t ms = 0;
    std::int32_t sample = 0;
    friend bool operator==(const FlowPoint&, const FlowPoint&) = default;
};

// More points than an hour of readings every millisecond is no flow file.
inline constexpr std::size_t kMaxFlowPoints = 3600 * 1000;

// The pairs of the file (a last incomplete pair is dropped, points beyond
// kMaxFlowPoints too); false when the file can't be read.
bool ReadFlowFile(const std::string& path, std::vector<FlowPoint>& out);
std::vector<std::uint8_t> FlowBytes(std::span<const FlowPoint> points);
// Through a renamed temporary: the file holds the old flow or the whole new one.
bool WriteFlowFile(const std::string& path, std::span<const FlowPoint> points);

}  // namespace kv::scratch
