/*
 * Reads and sets the level of a system mixer line channel by channel, converting between the
 * device's raw range and the common scale. The line is looked up afresh on each call, so no
 * pointer to it is kept; a missing device or control ends in nullopt or false.
 */
#include "legacy/engine/SoundMixerLines.h"

#include <algorithm>
#include <utility>

namespace kv::legacy {

SoundMixerLines::SoundMixerLines(std::unique_ptr<kv::sound::MixerDevice> device) : device_(std::move(device)) {}

kv::sound::MixerLine* SoundMixerLines::Find(Line line) {
    if (device_ == nullptr) return nullptr;
    if (line == Line::Microphone) {
        kv::sound::MixerLine* found = device_->FindCapture("Capture");
        return found != nullptr ? found : device_->FindCapture("Mic");
    }
    kv::sound::MixerLine* found = device_->Find("Master");
    return found != nullptr ? found : device_->Find("PCM");
}

std::optional<MixerLines::Control> SoundMixerLines::Read(Line line) {
    kv::sound::MixerLine* l = Find(line);
    if (l == nullptr) return std::nullopt;
    Control c;
    c.minimum = 0;
    c.maximum = kv::sound::kMixerLevelMax;
    const kv::sound::MixerRange range = l->Range();
    // A line that reports no channels is still tried once, as channel 0. One channel that fails
    // drops the whole reading.
    for (int ch = 0; ch < std::max(l->Channels(), 1); ++ch) {
        long raw = range.min;
        if (!l->Get(ch, raw)) return std::nullopt;
        c.channels.push_back(static_cast<std::uint32_t>(kv::sound::ReadLevel(raw, range)));
    }
    return c;
}

bool SoundMixerLines::Write(Line line, std::span<const std::uint32_t> channels) {
    kv::sound::MixerLine* l = Find(line);
    if (l == nullptr || channels.empty()) return false;
    const kv::sound::MixerRange range = l->Range();
    bool all = true;
    for (int ch = 0; ch < std::max(l->Channels(), 1); ++ch) {
        // A line with more channels than given takes the last one given.
        const std::uint32_t level = channels[std::min<std::size_t>(static_cast<std::size_t>(ch), channels.size() - 1)];
        const auto clamped = static_cast<std::int32_t>(std::min<std::uint32_t>(level, kv::sound::kMixerLevelMax));
        // Set stands before the && so that it runs for each channel even after one has failed; the
        // other way round, the channels after a failure would keep their old level.
        all = l->Set(ch, kv::sound::WriteRaw(clamped, range)) && all;
    }
    return all;
}

}  // namespace kv::legacy
