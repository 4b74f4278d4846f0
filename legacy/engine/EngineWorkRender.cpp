// Renders into work files: the wave player's sound, and the groove's
// instruments pitched, reversed and shaped by the groove's effect values.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "common/AtomicFile.h"
#include "common/MappedFile.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/WavHeader.h"
#include "legacy/engine/WorkRender.h"

namespace kv::legacy {

namespace {

constexpr int kHeaderMode = 4;
// An archive slice larger than this is no sample the engine could render.
constexpr std::int64_t kMostSliceBytes = std::int64_t{1} << 30;

bool ReadSlice(int fd, std::int64_t offset, std::int64_t length, std::vector<std::uint8_t>& out) {
    if (offset < 0 || length <= 0 || length > kMostSliceBytes) return false;
    out.assign(static_cast<std::size_t>(length), 0);
    std::size_t got = 0;
    while (got < out.size()) {
        const ssize_t n =
            ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
        // pread may return fewer bytes than asked, so the loop goes on from what it got; an error
        // or an early end of file fails the whole slice.
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

// Decodes a file or an archive slice to mono and writes it as one work file. With instrument 0 or
// less the sound goes unshaped to target; from 1 up it is pitched and run through the groove's
// effects, and target is ignored for the instrument's own path. Returns 1 on failure.
std::int32_t Engine::WavToTemp(const char* source, const char* target, int instrument, int archiveFd,
                               std::int64_t offset, std::int64_t length, int pad) {
    if (!Initialised() || source == nullptr) return 0;
    // WaveLoad passes an empty name for a null file, so without an archive this returns 0 and it
    // plays the work file already there.
    if (*source == '\0' && archiveFd <= 0) return 0;
    if (instrument > kInstruments) return 1;
    const bool header = wave_.konvertMode == kHeaderMode;

    std::span<const std::uint8_t> image;
    // Declared outside the branch because image may point into this mapping until the decoding is
    // done.
    MappedFile file;
    if (archiveFd > 0) {
        const bool cached = slice_.fd == archiveFd && slice_.offset == offset && slice_.length == length;
        if (!cached) {
            // Emptied before reading and given its key only after a full read, so a failed read
            // can't leave partial bytes under a matching key.
            slice_ = SliceCache{};
            if (!ReadSlice(archiveFd, offset, length, slice_.bytes)) {
                slice_ = SliceCache{};
                return 1;
            }
            slice_.fd = archiveFd;
            slice_.offset = offset;
            slice_.length = length;
            ++sliceCopies_;
        }
        image = slice_.bytes;
    } else {
        if (!file.OpenRead(source)) return 1;
        image = file.Bytes();
    }
    std::vector<std::int16_t> sound;
    if (!DecodeToMono(image, sound)) return 1;

    std::string path;
    if (instrument <= 0) {
        if (target == nullptr || *target == '\0') return 1;
        path = target;
    } else {
        const int i = instrument - 1;
        path = InstrumentPath(i);
        if (path.empty()) return 1;
        // A stereo beat's bytes serve here as a count of mono samples: 75600 samples are four
        // beats of 18900 frames.
        const auto beat = static_cast<std::size_t>(notes_.beatBytes);
        if (sound.size() > beat) sound.resize(beat);
        const GrooveInstrument& in = groove_.instruments[static_cast<std::size_t>(i)];
        std::vector<std::int16_t> pitched = PitchInstrument(sound, in.pitch, in.reverse != 0, beat);
        const EffectCoefficients c = GrooveCoefficients(groove_, notes_.beatBytes);
        // Zeros after the sound give the echo room to ring out, but never past the same limit.
        if (c.echoOn != 0 && c.echoDelay > 0)
            pitched.resize(std::min(pitched.size() + static_cast<std::size_t>(c.echoDelay) +
                                        static_cast<std::size_t>(groove_.effects[3]),
                                    beat),
                           0);
        EffectChain chain(notes_.beatBytes);
        sound.assign(pitched.size(), 0);
        chain.Run(sound, pitched, 0, c);
    }
    // Padding follows the effects, so the echo's tail is counted in the length, and the header
    // below gets the padded size.
    if (pad > 0 && !sound.empty()) PadToSixteenths(sound, notes_.sixteenthFrames);

    const std::uint32_t bytes = static_cast<std::uint32_t>(sound.size() * 2);
    std::string out;
    if (header) out = WavHeader(1, bytes);
    const std::size_t at = out.size();
    out.resize(at + bytes);
    std::memcpy(out.data() + at, sound.data(), bytes);
    return WriteFileAtomically(path, out, SavePolicy::Cache) ? 0 : 1;
}

}  // namespace kv::legacy
