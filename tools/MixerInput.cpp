/*
 * Reads or writes the capture level of one input, and switches the recording source by matching
 * entry names. Both entry points work on a device the caller owns and accept null, and both answer
 * 0 when there is nothing to act on. Levels pass through the line's raw range in each direction,
 * so callers see only the library's scale.
 */
#include "tools/MixerInput.h"

#include <algorithm>
#include <optional>
#include <span>

#include "common/CaseFolding.h"

namespace kv::tools {

namespace {
kv::sound::MixerLine* FindInputLine(kv::sound::MixerDevice& device, bool cd) {
    const std::span<const std::string_view> names =
        cd ? std::span<const std::string_view>(kCdLines) : std::span<const std::string_view>(kMicrophoneLines);
    for (std::string_view name : names)
        if (kv::sound::MixerLine* line = device.FindCapture(std::string(name))) return line;
    return nullptr;
}
}  // namespace

int32_t MixerInput(kv::sound::MixerDevice* device, int32_t level, int32_t flags) {
    if (device == nullptr) return 0;
    kv::sound::MixerLine* line = FindInputLine(*device, (flags & 2) != 0);
    if (line == nullptr) return 0;
    const kv::sound::MixerRange range = line->Range();
    // A line reporting 0 or 1 channels gives last = 0, so the first and last channel are then the
    // same one.
    const int last = std::max(line->Channels(), 1) - 1;
    if ((flags & 1) != 0) {
        const long raw = kv::sound::WriteRaw(level, range);
        line->Set(0, raw);
        if (last != 0) line->Set(last, raw);
        return 0;
    }
    long first = 0, lastRaw = 0;
    if (!line->Get(0, first) || !line->Get(last, lastRaw)) return 0;
    // The floor of the average, so two equal channels read as either one.
    const long average = (first + lastRaw) >= 0 ? (first + lastRaw) / 2 : -((-(first + lastRaw) + 1) / 2);
    // A raw range may lie below zero, where plain division rounds up: channels at -3 and -4 sum to
    // -7 and give -(8 / 2) = -4, not -3.
    return kv::sound::ReadLevel(average, range);
}

bool IsMicrophoneName(std::string_view name) { return name == "Microphone" || kv::ascii::StartsWithNoCase(name, "Mi"); }

bool IsCdName(std::string_view name) { return kv::ascii::StartsWithNoCase(name, "CD"); }

int32_t SelectInput(kv::sound::MixerDevice* device, int32_t source) {
    if (device == nullptr) return 0;
    std::optional<kv::sound::MixerInputList> list = device->ReadInputs();
    if (!list) return 0;
    // Bounded by both lists, in case their lengths differ.
    for (std::size_t i = 0; i < list->names.size() && i < list->selected.size(); ++i) {
        const bool match =
            (source == 0 && IsMicrophoneName(list->names[i])) || (source == 1 && IsCdName(list->names[i]));
        // With source 1 and the entries "Mic" and "CD", an exclusive list ends with just "CD" on,
        // while in a list of switches "Mic" keeps its state.
        if (match)
            list->selected[i] = true;
        else if (list->exclusive)
            list->selected[i] = false;
    }
    device->WriteInputs(*list);
    return 0;
}

}  // namespace kv::tools
