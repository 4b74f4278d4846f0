// The sample archive: packed channel chunks in one block file, described by
// the sample database, and the check by numbers every decoded sample passes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kv::content::samples {

// 140 BPM at 44100 Hz.
inline constexpr int kStepFrames = 4725;
inline constexpr int kBeatFrames = 18900;
inline constexpr int kBarFrames = 75600;

// Category numbers of the pool.
enum Category : int {
    kBeats = 1,
    kBass = 3,
    kGuitar = 4,
    kKeys = 5,
    kSpheres = 6,
    kMaleVocals = 7,
    kFemaleVocals = 8,
    kFx = 9,
    kExtra = 10,
    kKick = 13,
    kSnare = 14,
    kHiHat = 15,
    kCymbal = 16,
    kPercussion = 17,
    kGrooveExtra = 18,
    kAcid = 19,
    kMellow = 20,
    kPercussive = 21,
    kBassGenerator = 23,
    kChordGenerator = 24,
};

bool IsLoopCategory(int category);

// Levels of the decoded sample, in dBFS.
struct LevelBand {
    double rmsLow;
    double rmsHigh;
};
inline constexpr double kPeakCeilingDb = -1.0;
inline constexpr double kHitPeakDb = -3.0;
inline constexpr double kLoopRmsDb = -18.0;
inline constexpr LevelBand kLoopBand{-21.0, -15.0};
inline constexpr LevelBand kHitBand{-50.0, -6.0};
inline constexpr double kSilentDb = -60.0;
inline constexpr double kMaxDc = 0.005;  // of full scale
LevelBand BandOf(int category);

// The check by numbers of one decoded sample (one vector per channel).
// Empty when it passes, else what failed.
std::string CheckSample(const std::vector<std::vector<std::int16_t>>& channels, int category, int bars);

// One line of the database.
struct Record {
    std::int32_t number = 0;
    std::string fileName;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::string title;
    std::string tail;
    int bars = 0;
    int category = 0;
};

// Collects samples, packs each channel into the block and writes the
// database. Samples are given at the level they are to decode at; the writer
// halves them, since decoding doubles the level.
class ArchiveWriter {
public:
    // name: the file name without marks; key: a letter C..B, or 0 when
    // unpitched. Runs the check on the decoded channels; false (nothing
    // added) with why set when the sample fails it.
    bool Add(const std::string& name, char key, const std::string& title, int bars, int category,
             const std::vector<std::vector<float>>& channels, std::string& why);

    const std::vector<std::uint8_t>& Block() const { return block_; }
    const std::vector<Record>& Records() const { return records_; }
    // The database text (CR LF, four header items, one record a line).
    std::string Database() const;
    // How many samples (not channel records) a category holds.
    int Count(int category) const;
    int HighestNumber() const { return nextNumber_ - 1; }
    // Lists the samples again, each copy with a number and a title of its
    // own but the same packed data, until the database holds at least total
    // records (a stereo pair stays whole). For speed measurements of the
    // program on a database of the size the full archive may reach.
    void RepeatRecords(std::size_t total);
    // Time spent encoding, and decoding with the check, in seconds.
    double EncodeSeconds() const { return encodeSeconds_; }
    double CheckSeconds() const { return checkSeconds_; }

private:
    double encodeSeconds_ = 0;
    double checkSeconds_ = 0;
    // The block starts with a few unused bytes: a chunk at offset 0 would read
    // as "no packed sound" to the chord generator.
    static constexpr std::size_t kLeadIn = 16;
    std::vector<std::uint8_t> block_ = std::vector<std::uint8_t>(kLeadIn, 0);
    std::vector<Record> records_;
    std::int32_t nextNumber_ = 1;
};

// Float samples (full scale ±1) to the 16-bit source the encoder takes, at
// half level. Beyond the encoder's ±16382 nothing is kept.
std::vector<std::int16_t> HalfLevelPcm(std::span<const float> x);

// One channel as a packed chunk whose every sample decodes (see the .cpp).
std::vector<std::uint8_t> PackChannel(std::span<const float> x, const std::string& title);

}  // namespace kv::content::samples
