/*
 * Provides silent audio without touching the disk. A zero-filled WAV image is written to a memory
 * stream, opened into the wave store under a fixed name, and then referenced by as many segments
 * as the wanted length needs. The store's list of known names is the shared state: it decides
 * whether a template still has to be built.
 */
#include "activex/waveeditor/wave/Silence.h"

#include <vector>

#include "activex/waveeditor/wave/MemoryStream.h"
#include "activex/waveeditor/wave/WaveEditList.h"
#include "activex/waveeditor/wave/WaveStore.h"

namespace kv::waveeditor {

namespace {

// A known name ends the work at once, so a template is built on the first request for its channel
// count and rate and reused afterwards.
bool EnsureTemplate(CWaveStore& store, bool stereo, int rate) {
    const std::string name = SilenceName(stereo, rate);
    if (store.IsKnownName(name)) return true;
    CMemoryStream memory;
    if (!BuildRamWave(memory, stereo ? 2 : 1, rate, kSilenceTemplateFrames, name)) return false;
    return store.OpenFromFile(memory) >= 0;
}

}  // namespace

std::string SilenceName(bool stereo, int rate) {
    std::string name = std::string(CWaveStore::kMemoryPrefix) + (stereo ? "SilenceStereo" : "SilenceMono");
    if (rate != 44100) {
        // Appended piece by piece: GCC's optimiser sees a bogus overlap in
        // the temporary of "@" + text.
        name += '@';
        name += std::to_string(rate);
    }
    return name;
}

bool BuildRamWave(CMemoryStream& memory, int channels, int rate, std::int64_t frames, const std::string& name) {
    // Two bytes per sample: 44100 stereo frames take 2 * 44100 * 2 = 176400 bytes, plus 44 for the
    // header.
    const std::int64_t bytes = channels * frames * 2;
    if (!memory.Create(bytes + 44)) return false;
    memory.SetName(name);
    std::vector<unsigned char> image;
    AppendWaveHeader(image, static_cast<std::uint32_t>(bytes), channels, rate);
    image.resize(image.size() + static_cast<std::size_t>(bytes), 0);
    if (memory.Write(image.data(), static_cast<std::int64_t>(image.size())) != static_cast<std::int64_t>(image.size()))
        return false;
    memory.Seek(0);
    return true;
}

bool AddSilenceTemplates(CWaveStore& store) {
    return EnsureTemplate(store, false, 44100) && EnsureTemplate(store, true, 44100);
}

bool BuildSilence(CWaveStore& store, CWaveEditList& target, std::int64_t frames, bool stereo, int rate) {
    // Cleared before anything can fail, so a false answer leaves the target empty.
    target.Clear();
    if (!EnsureTemplate(store, stereo, rate)) return false;
    CWaveSegment seg;
    if (!seg.OpenFromStore(store, SilenceName(stereo, rate), false, false, 0)) return false;
    const std::int64_t c = seg.len;
    if (c <= 0) return false;
    std::int64_t at = 0;
    // With c = 44100, 100000 frames give whole pieces at 0 and 44100, then 11800 frames at 88200.
    // Every piece reads the same source from offset 0.
    for (std::int64_t i = 0; i < frames / c; ++i, at += c) target.Append(CWaveSegment{at, c, 0, seg.source});
    if (frames % c > 0) target.Append(CWaveSegment{at, frames % c, 0, seg.source});
    return true;
}

}  // namespace kv::waveeditor
