#include "content/samples/Archive.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "legacy/codec/ZrkArchive.h"
#include "legacy/codec/ZrkCodec.h"

namespace kv::content::samples {

namespace {

double Db(double ratio) { return ratio <= 0 ? -200.0 : 20.0 * std::log10(ratio); }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

bool IsLoopCategory(int category) { return category >= 1 && category <= 10; }

LevelBand BandOf(int category) { return IsLoopCategory(category) ? kLoopBand : kHitBand; }

std::string CheckSample(const std::vector<std::vector<std::int16_t>>& channels, int category, int bars) {
    if (channels.empty() || channels[0].empty()) return "no samples";
    const std::size_t n = channels[0].size();
    double sum = 0, sumSq = 0;
    int peak = 0;
    std::size_t count = 0;
    for (const auto& ch : channels) {
        if (ch.size() != n) return "channels of different lengths";
        for (const std::int16_t s : ch) {
            if (s == 32767 || s == -32768) return "full-scale sample";
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            sum += s;
            sumSq += static_cast<double>(s) * s;
        }
        count += ch.size();
    }
    char buf[160];
    const double rmsDb = Db(std::sqrt(sumSq / static_cast<double>(count)) / 32768.0);
    const double peakDb = Db(peak / 32768.0);
    const double dc = std::abs(sum / static_cast<double>(count)) / 32768.0;
    if (rmsDb < kSilentDb) return "silent";
    if (peakDb > kPeakCeilingDb) {
        std::snprintf(buf, sizeof buf, "peak %.2f dBFS above %.1f", peakDb, kPeakCeilingDb);
        return buf;
    }
    const LevelBand band = BandOf(category);
    if (rmsDb < band.rmsLow || rmsDb > band.rmsHigh) {
        std::snprintf(buf, sizeof buf, "RMS %.2f dBFS outside %.1f..%.1f", rmsDb, band.rmsLow, band.rmsHigh);
        return buf;
    }
    if (dc >= kMaxDc) {
        std::snprintf(buf, sizeof buf, "DC %.3f %% of full scale", 100 * dc);
        return buf;
    }
    if (!IsLoopCategory(category)) return {};
    if (n != static_cast<std::size_t>(bars) * kBarFrames) {
        std::snprintf(buf, sizeof buf, "%zu frames, not %d bars", n, bars);
        return buf;
    }
    // Across the seam the signal moves no further than it does between
    // nearly all of its neighbouring samples.
    std::vector<int> steps(n - 1);
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const auto& x = channels[c];
        for (std::size_t i = 0; i + 1 < n; ++i) steps[i] = std::abs(x[i + 1] - x[i]);
        const auto at = static_cast<std::ptrdiff_t>(static_cast<double>(steps.size() - 1) * 0.999);
        std::nth_element(steps.begin(), steps.begin() + at, steps.end());
        const int limit = steps[static_cast<std::size_t>(at)];
        const int seam = std::abs(x[n - 1] - x[0]);
        if (seam > limit) {
            std::snprintf(buf, sizeof buf,
                          "seam step %d above the 99.9th percentile step %d (channel %zu: %d %d | %d %d)", seam, limit,
                          c, x[n - 2], x[n - 1], x[0], x[1]);
            return buf;
        }
    }
    return {};
}

std::vector<std::int16_t> HalfLevelPcm(std::span<const float> x) {
    std::vector<std::int16_t> out(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) {
        const double v = std::round(static_cast<double>(x[i]) * 16384.0);
        out[i] = static_cast<std::int16_t>(std::clamp(v, -16382.0, 16382.0));
    }
    return out;
}

namespace {

// The samples the codes of an encoded chunk play (the start sample too) and
// the running value after the last of them, as a reader of the codec's
// codes counts them: a run five, a pair two, a definition's pair two.
struct Played {
    std::size_t samples = 1;
    std::int16_t value = 0;
};

Played PlayedBy(std::span<const std::uint8_t> packed) {
    kv::legacy::ZrkHeader header;
    Played p;
    if (kv::legacy::ZrkReadHeader(packed, header) != kv::legacy::ZrkStatus::Ok) return p;
    const auto& delta = kv::legacy::ZrkBuildTables().delta;
    std::array<std::array<std::uint8_t, 2>, 256> slots{};
    p.value = header.startValue;
    for (std::size_t i = header.codeOffset; i < packed.size();) {
        int code = packed[i++];
        if (code == kv::legacy::kZrkRunCode) {
            p.samples += kv::legacy::kZrkRunLength;
            continue;
        }
        if (code == kv::legacy::kZrkDefineCode) {
            code = packed[i];
            slots[packed[i]] = {packed[i + 1], packed[i + 2]};
            i += 3;
        }
        for (const std::uint8_t index : slots[static_cast<std::size_t>(code)])
            p.value = kv::legacy::ZrkStep(p.value, delta[index]);
        p.samples += 2;
    }
    return p;
}

// The archive's single-step code: one step, its index in the next byte.
constexpr std::uint8_t kSingleStepCode = 255;

}  // namespace

std::vector<std::uint8_t> PackChannel(std::span<const float> x, const std::string& title) {
    // The encoder codes samples in pairs after the first and leaves a last
    // single one uncoded, which would decode as 0: a click at the end of
    // every loop of even length. The archive's code set has a single step
    // for it, so the codes play exactly the chunk's samples and a reader
    // that decodes to the chunk's end stops at its last sample.
    const std::vector<std::int16_t> pcm = HalfLevelPcm(x);
    if (pcm.empty()) return {};
    std::vector<std::uint8_t> packed = kv::legacy::ZrkEncode(pcm, title, 44100);
    const Played played = PlayedBy(packed);
    if (played.samples + 1 == pcm.size()) {
        packed.push_back(kSingleStepCode);
        packed.push_back(
            static_cast<std::uint8_t>(kv::legacy::ZrkBestCode(played.value, kv::legacy::ZrkQuantise(pcm.back()))));
    }
    return packed;
}

bool ArchiveWriter::Add(const std::string& name, char key, const std::string& title, int bars, int category,
                        const std::vector<std::vector<float>>& channels, std::string& why) {
    if (channels.empty() || channels.size() > 2) {
        why = "one or two channels";
        return false;
    }
    std::vector<std::vector<std::uint8_t>> packed;
    std::vector<std::vector<std::int16_t>> decoded;
    using Clock = std::chrono::steady_clock;
    const auto encodeStart = Clock::now();
    for (const auto& ch : channels) packed.push_back(PackChannel(ch, title));
    const auto checkStart = Clock::now();
    encodeSeconds_ += std::chrono::duration<double>(checkStart - encodeStart).count();
    for (const auto& chunk : packed) {
        // Decoded the way the program reads the archive.
        const std::int32_t n = kv::legacy::ZrkArchiveSamples(chunk);
        std::vector<std::int16_t> out(n > 0 ? static_cast<std::size_t>(n) : 0u, 0);
        if (n <= 0 || kv::legacy::ZrkDecodeArchive(chunk, {}, out) != 2 * n) {
            why = "does not decode";
            return false;
        }
        decoded.push_back(std::move(out));
    }
    why = CheckSample(decoded, category, bars);
    checkSeconds_ += std::chrono::duration<double>(Clock::now() - checkStart).count();
    if (!why.empty()) return false;

    // A pitched sample carries "$" and its key; an unpitched one no "$", which
    // the reader takes as harmony "G" (a "$" at the end would give none).
    const std::string keyMark = key ? "$" + std::string(1, key) : "";
    const std::string marks = std::string(channels.size() == 2 ? "(L)" : "") + keyMark;
    for (std::size_t c = 0; c < packed.size(); ++c) {
        Record r;
        r.number = nextNumber_++;
        r.offset = static_cast<std::int64_t>(block_.size());
        r.length = static_cast<std::int64_t>(packed[c].size());
        r.bars = bars;
        if (c == 0) {
            r.fileName = name + marks;
            r.title = title;
            r.category = category;
        } else {
            // The right channel: never listed, never counted.
            r.fileName = name + "(R)" + keyMark;
        }
        block_.insert(block_.end(), packed[c].begin(), packed[c].end());
        records_.push_back(std::move(r));
    }
    return true;
}

void ArchiveWriter::RepeatRecords(std::size_t total) {
    const std::vector<Record> originals = records_;
    if (originals.empty()) return;
    for (int copy = 2; records_.size() < total; ++copy) {
        for (std::size_t i = 0; i < originals.size() && records_.size() < total; ++i) {
            // A right channel comes with its left one.
            if (originals[i].category == 0) continue;
            Record r = originals[i];
            r.number = nextNumber_++;
            r.title += " " + std::to_string(copy);
            records_.push_back(std::move(r));
            if (i + 1 < originals.size() && originals[i + 1].category == 0) {
                Record right = originals[i + 1];
                right.number = nextNumber_++;
                records_.push_back(std::move(right));
            }
        }
    }
}

int ArchiveWriter::Count(int category) const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [&](const Record& r) { return r.category == category; }));
}

std::string ArchiveWriter::Database() const {
    std::string out;
    out += "\"Vimba5 sample archive\"\r\n";
    out += "\"140 BPM, 44100 Hz\"\r\n";
    out += std::to_string(records_.size()) + "\r\n";
    out += "[SAMPLES]\r\n";
    for (const Record& r : records_) {
        out += std::to_string(r.number) + ",0," + Quoted(r.fileName) + "," + std::to_string(r.offset) + "," +
               std::to_string(r.length) + "," + Quoted(r.title) + "," + Quoted(r.tail) + "," + std::to_string(r.bars) +
               "," + std::to_string(r.category) + ",\"\",0,\"\"\r\n";
    }
    return out;
}

}  // namespace kv::content::samples
