#pragma once
// A track of the engine and the parts queued on it: the record the part
// start, the disk read step and the mixers share.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "legacy/engine/EngineTables.h"

namespace kv::legacy {

inline constexpr int kQueueEntries = 30;  // a ring: at most 29 parts wait
inline constexpr int kPartNameChars = 221;
inline constexpr int kPatterns = 256;
// Eleven steps (the longest definition a code can make) and the end mark.
inline constexpr int kPatternEntries = 12;
inline constexpr std::int16_t kPatternEnd = -1;
inline constexpr std::int32_t kStateOpenByName = 99;

struct PartEntry {
    std::int32_t start = 0;
    std::int32_t end = kNoEnd;
    std::int32_t seek = 0;
    std::int16_t identifier = 0;
    std::string fileName;
    const std::int16_t* stateReference = nullptr;  // the host's state variable
    std::int32_t dataLength = 0;
    std::int32_t fileOffset = 0;
    int sharedHandle = 0;  // a descriptor the host keeps open
    std::int32_t level = 256;
};

enum TrackState : std::int16_t { Idle = 0, JustOpened = -2, Streaming = -1, AllRead = 1 };

inline constexpr std::int32_t kFlagPacked = 0x01;
inline constexpr std::int32_t kFlag44k = 0x02;
inline constexpr std::int32_t kFlag22k = 0x04;
inline constexpr std::int32_t kFlag11k = 0x08;
inline constexpr std::int32_t kFlag8Bit = 0x10;
inline constexpr std::int32_t kFlagStereo = 0x20;

using PatternTable = std::array<std::int16_t, kPatterns * kPatternEntries>;

struct Track {
    PatternTable patternsA{};  // right pass and single pass
    PatternTable patternsB{};  // left pass
    std::int16_t decoderValue = 0;
    std::int32_t readOffset = 0;  // into buffer
    std::int32_t dataOffset = 0;
    std::int32_t bytesRead = 0;
    std::int32_t fill = 0;
    std::int32_t dataLength = 0;
    std::int32_t flags = 0;
    std::int32_t inputFactor = 1;
    std::int32_t inputEnd = 0;
    std::int32_t chunk = 0;
    std::int32_t produced = 0;
    std::int32_t position = 0;
    std::int32_t endPosition = kNoEnd;
    std::int32_t seek = 0;
    std::int32_t partLevel = 256;
    bool firstSample = false;
    std::int16_t panCode = 0;
    int fd = -1;
    bool ownsHandle = false;
    std::int64_t fileOffset = 0;
    std::int64_t dataFilePosition = 0;
    std::int16_t state = Idle;
    std::array<PartEntry, kQueueEntries> queue{};
    int queueRead = 0;
    int queueWrite = 0;
    std::int16_t keptIdentifier = 0;
    std::int32_t level = 0x10000;      // 16.16
    std::vector<std::uint8_t> buffer;  // the track buffer, with slack behind it

    bool QueueEmpty() const { return queueRead == queueWrite; }
    int Waiting() const { return (queueWrite - queueRead + kQueueEntries) % kQueueEntries; }
    std::int32_t Unread() const { return fill - readOffset; }
};

}  // namespace kv::legacy
