/*
 * Plays one sound block by block: Render fills dry_ from the matrix or the shifter, moves
 * readBytes_ on and sends dry_ through the effects into out. Load brings in a sound, but only
 * Start hands it to the shifter, so a Start belongs between Load and the first shifted Render.
 * RenderToFile runs through the same Render and so moves the same read position and effect
 * memories as live playing.
 */
#include "legacy/engine/WavePlayer.h"

#include <algorithm>
#include <cstring>

#include "common/AtomicFile.h"
#include "legacy/engine/WavHeader.h"

namespace kv::legacy {

namespace {

constexpr int kEndFade = 32;

}  // namespace

void WavePlayer::Load(std::vector<std::int16_t> wave) {
    wave_ = std::move(wave);
    lengthBytes_ = wave_.size() * 2;
    readBytes_ = 0;
    effects_.Clear();
    loaded_ = true;
}

void WavePlayer::Unload() {
    wave_.clear();
    loaded_ = false;
    lengthBytes_ = readBytes_ = 0;
}

// The sound grows to hold a longer melody but never shrinks, and lengthBytes_ stays as it was.
void WavePlayer::WriteMatrix(std::span<const std::int16_t> melody) {
    if (wave_.size() < melody.size()) wave_.resize(melody.size(), 0);
    std::copy(melody.begin(), melody.end(), wave_.begin());
}

void WavePlayer::Start(const WaveSettings& s) {
    readBytes_ = 0;
    shifter_.Reset(wave_, GrainParametersFor(s.pitch, s.stretchMode));
}

void WavePlayer::Render(std::span<std::int16_t> out, std::int64_t position, const WaveSettings& s,
                        const EffectCoefficients& c) {
    const std::size_t k = out.size();
    // Silence unless filled below; the effects run on it even when no sound is left.
    dry_.assign(k, 0);
    std::size_t produced = 0;
    if (loaded_ && !wave_.empty() && (s.loopMode != 0 || readBytes_ < lengthBytes_)) {
        // Played once, the sound ends inside the block; the rest is silence.
        produced = s.loopMode != 0 ? k : std::min(k, (lengthBytes_ - readBytes_) / 2);
        if (s.matrixMode) {
            // The length may differ from the sound held: reading wraps at n and gives 0 past the
            // end of wave_. With n = 8 and 6 samples read, i = 3 reads sample 1. The lower bound
            // of 1 keeps the remainder defined for a length of 0.
            const std::size_t n = std::max<std::size_t>(lengthBytes_ / 2, 1);
            for (std::size_t i = 0; i < produced; ++i) {
                const std::size_t at = (readBytes_ / 2 + i) % n;
                dry_[i] = at < wave_.size() ? wave_[at] : 0;
            }
        } else {
            shifter_.SetParameters(GrainParametersFor(s.pitch, s.stretchMode));
            shifter_.Run(std::span(dry_).first(produced));
        }
        readBytes_ += produced * 2;
    }
    const auto beat = static_cast<std::int64_t>(beatBytes_);
    // The effects want a sample index inside the beat: at 44100 bytes a beat, position 50000 gives
    // 5900 / 2 = 2950.
    effects_.Run(out, dry_, static_cast<std::int32_t>((position % beat) / 2), c, s.stretchMode);
}

bool WavePlayer::RenderToFile(const std::string& path, const WaveSettings& s, const EffectCoefficients& c) {
    const std::int64_t beat = beatBytes_;
    // The extra 3000 bytes let a sound that stops just short of a beat keep that beat: 86000 bytes
    // count as 89000, which holds 2 beats of 44100 where 86000 alone holds 1.
    std::int64_t term = static_cast<std::int64_t>(lengthBytes_) + 3000;
    // Dividing by 256 and 64 makes pitch a factor in which 16384 stands for 1.
    if (s.stretchMode == 1) term = term / 256 * s.pitch / 64;
    const std::int64_t blocks = std::max<std::int64_t>(term / beat, 1);
    Start(s);
    std::string file = WavHeader(1, static_cast<std::uint32_t>(blocks * beat));
    std::vector<std::int16_t> block(static_cast<std::size_t>(beat / 2));
    for (std::int64_t b = 0; b < blocks; ++b) {
        // A block is one whole beat, so its place inside the beat is 0 each time.
        Render(block, 0, s, c);
        for (std::int16_t& v : block) v = static_cast<std::int16_t>(std::clamp(v * 2, -32767, 32767));
        if (b + 1 == blocks && block.size() >= kEndFade) {
            const std::size_t n = block.size();
            for (int j = 0; j < kEndFade && static_cast<std::size_t>(j) < n; ++j) {
                std::int16_t& v = block[n - kEndFade + static_cast<std::size_t>(j)];
                // The factor falls from 32/32 to 1/32, so a last sample of 3200 ends at 100.
                v = static_cast<std::int16_t>(v * (kEndFade - j) / kEndFade);
            }
        }
        const std::size_t at = file.size();
        file.resize(at + block.size() * 2);
        std::memcpy(file.data() + at, block.data(), block.size() * 2);
    }
    return WriteFileAtomically(path, file, SavePolicy::UserWork);
}

}  // namespace kv::legacy
