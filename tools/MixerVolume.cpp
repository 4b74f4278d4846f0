/*
 * Finds the output line, then converts between its raw range and the library's scale for the first
 * and last channel.
 */
#include "tools/MixerVolume.h"

#include <algorithm>

namespace kv::tools {

int32_t MixerVolume(MixerDevice* device, int32_t& left, int32_t& right, int32_t flags) {
    const bool write = (flags & 1) != 0;
    // Set before the early returns, so a failed read leaves 32767 in both.
    if (!write) left = right = kLevelUnknown;
    if (device == nullptr) return 1;
    MixerLine* line = nullptr;
    if ((flags & 4) != 0) {
        line = device->Find("CD");
    } else {
        line = device->Find("PCM");
        if (line == nullptr) line = device->Find("Master");
    }
    // A missing line leaves the mixer untouched.
    if (line == nullptr) return 0;
    const MixerRange range = line->Range();
    const int last = std::max(line->Channels(), 1) - 1;
    if (write) {
        line->Set(0, WriteRaw(left, range));
        // On a line with one channel last is 0, so the level from right is the one that stays.
        line->Set(last, WriteRaw(right, range));
        return 0;
    }
    long first = 0, lastRaw = 0;
    if (!line->Get(0, first) || !line->Get(last, lastRaw)) return 0;
    left = ReadLevel(first, range);
    right = ReadLevel(lastRaw, range);
    return 0;
}

}  // namespace kv::tools
