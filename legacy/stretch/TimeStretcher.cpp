/*
 * Stretches one WAV file into another. StretchWave maps the source, has its header and periods
 * read, and chooses between three ways to make the samples: along the source's own or analysed
 * periods, along a separate period file, or by resampling. The complete result is assembled in
 * memory and handed over in a single write at the end, so each earlier failure returns before the
 * destination is touched.
 */
#include "legacy/stretch/TimeStretcher.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "common/AtomicFile.h"
#include "common/MappedFile.h"
#include "legacy/stretch/PeriodAnalysis.h"
#include "legacy/stretch/PeriodSynthesis.h"
#include "legacy/stretch/StretchSource.h"

namespace kv::legacy {

namespace {

void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
    if (at + 4 > s.size()) return;
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The period file's name chooses plain resampling when it reads h?l or h?d.
bool ChoosesResampling(const std::string& path) {
    const std::size_t cut =
        path.find_last_of('\\') != std::string::npos ? path.find_last_of('\\') : path.find_last_of('/');
    // Only the start of the name counts, so lists/hul.txt qualifies as well. A backslash anywhere
    // in the path takes precedence over slashes.
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    if (name.size() < 3) return false;
    const char a = name[0], c = name[2];
    return (a == 'h' || a == 'H') && (c == 'l' || c == 'L' || c == 'd' || c == 'D');
}

}  // namespace

int StretchWave(const std::string& source, const std::string& destination, float factor,
                const std::string& periodFile) {
    if (source.empty() || destination.empty()) return -1;
    MappedFile in;
    if (!in.OpenRead(source)) return -1;
    StretchSource s;
    if (!ReadStretchSource(in.Bytes(), s) || s.channels != 1 || s.bits != 16) return -1;
    std::vector<std::int16_t> x(s.dataSize / 2);
    if (!x.empty()) std::memcpy(x.data(), in.Data() + s.dataOffset, x.size() * 2);

    // The negated comparison also sends a NaN factor to the fixed mode.
    const bool fixed = !(factor > 0.1f);
    if (fixed) factor = kFixedFactor;
    // Rounded to bytes, then down to a whole sample: 88200 bytes at the fixed factor give 94080,
    // or 47040 samples.
    const auto b = static_cast<std::size_t>(std::llround(static_cast<double>(s.dataSize) * factor)) & ~std::size_t{1};
    const std::size_t t = b / 2;
    std::vector<std::int16_t> y;
    if (!fixed) {
        // A list stored in the source replaces the analysis, marks included.
        if (!s.storedList) {
            s.periods = FindPeriods(x);
            MarkBeats(s.periods, FindOnsets(x));
        }
        y = SynthesizePeriods(x, s.periods, factor, t);
    } else if (ChoosesResampling(periodFile)) {
        y = ResampleLinear(x, factor, t);
    } else {
        MappedFile list;
        // A missing or refused period file is no error; the periods from ReadStretchSource stay in
        // use.
        if (!periodFile.empty() && list.OpenRead(periodFile)) {
            auto periods = CheckedPeriods(list.Bytes(), x.size());
            if (!periods.empty()) s.periods = std::move(periods);
        }
        y = SynthesizePeriods(x, s.periods, factor, t);
    }

    // The source's header, with the sizes of the new data.
    std::string out(reinterpret_cast<const char*>(in.Data()), s.dataOffset);
    const std::size_t total = s.dataOffset + b;
    // The RIFF size leaves out its first 8 bytes. The data size sits in the 4 bytes just before
    // the samples. Chunks behind the source's data are not copied, so a stored list does not carry
    // over.
    PutU32(out, 4, static_cast<std::uint32_t>(total - 8));
    if (s.dataOffset >= 4) PutU32(out, s.dataOffset - 4, static_cast<std::uint32_t>(b));
    out.append(reinterpret_cast<const char*>(y.data()), y.size() * 2);
    return WriteFileAtomically(destination, out, SavePolicy::UserWork) ? 0 : -1;
}

}  // namespace kv::legacy
