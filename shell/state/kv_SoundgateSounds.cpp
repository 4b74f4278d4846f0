// The generators' sounds chosen by a sample's display name: the name is
// looked up in the sample database and handed to the bridge as its wave file
// or as its place in the packed samples' block file.
#include <cmath>

#include "bridge/Soundgate.h"
#include "shell/state/ShellState.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {
namespace {

// The block file's name without its folder (the bridge knows the folder of
// each block type).
std::string FileNamePart(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A length as a whole number, halves to the even neighbour; 0 when it is not
// a usable number.
int32_t Whole(double value) {
    const double r = std::nearbyint(value);
    return std::isfinite(r) && r >= 0 && r <= 1e9 ? static_cast<int32_t>(r) : 0;
}

constexpr int32_t kPackedBlock = 1;
constexpr int32_t kNoBlock = -1;

}  // namespace

std::string kv_Soundgate::BlockStem() const { return blockFileStem ? blockFileStem() : std::string(); }

kv_Soundgate::SoundRecord kv_Soundgate::Record(int32_t index) const {
    return index > 0 && sampleRecord ? sampleRecord(index) : SoundRecord{};
}

int32_t kv_Soundgate::Resolve(const std::string& sample, SoundRecord& record) {
    const int32_t index = findSample ? findSample(sample) : 0;
    record = Record(index);
    if (record.path.empty()) {
        const SoundRecord right = record.stereoLeft ? Record(index + 1) : SoundRecord{};
        rightZrkOffset = right.blockOffset;
        rightZrkLength = right.blockLength;
    }
    return index;
}

// The pad's sound follows the record (a wave file when it has a path), not
// the category the pool happens to show: pads restored after a load while
// the pool shows another category keep their sounds.
int32_t kv_Soundgate::R_GrooveSetPadSound(int32_t pad, const std::string& sample) {
    SoundRecord r;
    Resolve(sample, r);
    const int32_t length = Whole(r.lengthBeats);
    if (!r.path.empty())
        return Plain<decltype(&::GrooveSetPadSound)>("GrooveSetPadSound", pad, sample.c_str(), r.path.c_str(), 1,
                                                     length, 0, 0, 0, 0, kNoBlock);
    const std::string block = FileNamePart(BlockStem());
    return Plain<decltype(&::GrooveSetPadSound)>("GrooveSetPadSound", pad, sample.c_str(), block.c_str(), 0, length,
                                                 r.blockOffset, r.blockLength, rightZrkOffset, rightZrkLength,
                                                 kPackedBlock);
}

int32_t kv_Soundgate::SetKeyMatrixSound(bool bass, const std::string& sample) {
    SoundRecord r;
    const int32_t index = Resolve(sample, r);
    const int32_t bar = currentBar ? currentBar() : 1;
    if (bar >= 0 && static_cast<size_t>(bar) < kSoundBars)
        (bass ? bassSoundByBar : hyperSoundByBar)[static_cast<size_t>(bar)] = index;
    if (setGlobalValue) setGlobalValue(bass ? "bgSamName" : "hgSamName", sample);
    const char* exportName = bass ? "BassSetSound" : "HyperSetSound";
    using SetSound = decltype(&::HyperSetSound);
    if (!r.path.empty()) return Plain<SetSound>(exportName, sample.c_str(), r.path.c_str(), 1, 0, 0, 0, 0, kNoBlock);
    const std::string block = FileNamePart(BlockStem());
    return Plain<SetSound>(exportName, sample.c_str(), block.c_str(), 0, r.blockOffset, r.blockLength, rightZrkOffset,
                           rightZrkLength, kPackedBlock);
}

int32_t kv_Soundgate::R_HyperSetSound(const std::string& sample) { return SetKeyMatrixSound(false, sample); }

int32_t kv_Soundgate::R_BassSetSound(const std::string& sample) { return SetKeyMatrixSound(true, sample); }

int32_t kv_Soundgate::R_ChordSetSound(const std::string& sample) {
    SoundRecord r;
    const int32_t index = Resolve(sample, r);
    // The chord player takes its length in whole bars; a sample's length is
    // kept in beats. A part bar counts whole, so no sound is cut short.
    const double bars = std::ceil(r.lengthBeats / 4.0);
    if (!r.path.empty())
        return Plain<decltype(&::ChordSetSound)>("ChordSetSound", r.path.c_str(), 1, 0, 0, 0, 0, Whole(bars));
    // An unknown name, a record without packed bytes or one at the block's
    // start (offset 0 tells the chord player "no packed sound"; the archive
    // never puts a chunk there) keeps the previous packed sound.
    if (index != 0 && r.blockLength > 0 && r.blockOffset != 0)
        lastChordSound = {BlockStem(), r.blockOffset, r.blockLength, rightZrkOffset, rightZrkLength, Whole(bars)};
    const ChordSound& c = lastChordSound;
    return Plain<decltype(&::ChordSetSound)>("ChordSetSound", c.file.c_str(), 0, c.leftOffset, c.leftLength,
                                             c.rightOffset, c.rightLength, c.lengthValue);
}

// Decided by the record like the pads; a packed sample goes with its block
// type, which the bridge needs to find the block file.
int32_t kv_Soundgate::R_SetMatrixDefaultSound(int32_t matrix, const std::string& sample) {
    SoundRecord r;
    Resolve(sample, r);
    using SetDefault = decltype(&::SetMatrixDefaultSound);
    if (!r.path.empty())
        return Plain<SetDefault>("SetMatrixDefaultSound", matrix, sample.c_str(), r.path.c_str(), 1, 0, 0, 0, 0, 1.0,
                                 kNoBlock);
    const std::string block = FileNamePart(BlockStem());
    return Plain<SetDefault>("SetMatrixDefaultSound", matrix, sample.c_str(), block.c_str(), 0, r.blockOffset,
                             r.blockLength, rightZrkOffset, rightZrkLength, 1.0, kPackedBlock);
}

int32_t kv_Soundgate::GeneratorSoundAtBar(const std::string& generator, int32_t bar) {
    if (bar < 0 || static_cast<size_t>(bar) >= kSoundBars) return 0;
    if (SameName(generator, "HYPER")) return hyperSoundByBar[static_cast<size_t>(bar)];
    if (SameName(generator, "BASS")) return bassSoundByBar[static_cast<size_t>(bar)];
    return 0;
}

int32_t kv_Soundgate::GeneratorSetSound(const std::string& generator, const std::string& name) {
    if (SameName(generator, "HYPER")) return R_HyperSetSound(name);
    if (SameName(generator, "BASS")) return R_BassSetSound(name);
    if (SameName(generator, "CHORD")) return R_ChordSetSound(name);
    return 0;
}

int32_t kv_Soundgate::GeneratorPlay(const std::string& generator, int32_t on) {
    if (SameName(generator, "HYPER")) return R_HyperPlay(on);
    if (SameName(generator, "BASS")) return R_BassPlay(on);
    if (SameName(generator, "GROOVE")) return R_GroovePlay(on);
    if (SameName(generator, "CHORD")) return R_ChordPlay(on);
    return 0;
}

int32_t kv_Soundgate::R_SetSampleFolders(const std::vector<std::string>& folders) {
    std::string lines;
    for (const std::string& f : folders)
        if (f.find('\n') == std::string::npos) lines += f + "\n";
    if (const auto fn = Bound<decltype(&::SetSampleFolders)>("SetSampleFolders")) fn(lines.c_str());
    return 0;
}

}  // namespace kv::shell
