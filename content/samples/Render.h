// The sound sources of the archive and the mixing of notes into loops.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kv::content::samples {

// Interleaving-free stereo buffer.
struct Stereo {
    std::vector<float> l, r;
    explicit Stereo(std::size_t frames = 0) : l(frames, 0.f), r(frames, 0.f) {}
    std::size_t Frames() const { return l.size(); }
};

// One drum hit, mono at 44100 Hz.
struct Hit {
    std::string name;  // the file's name without its folder and ending
    std::vector<float> samples;
};

// The kits' hits by kind (the hit categories 13..18), each list sorted by path.
struct DrumHits {
    std::map<int, std::vector<Hit>> byCategory;
};

// Reads the hits of every kit below folder (WAV, FLAC, AIFF through
// libsndfile; 48 kHz and other rates resampled to 44100 Hz). At most
// perKind hits of each kind are kept, taken evenly across the kits.
DrumHits LoadDrumHits(const std::string& folder, std::size_t perKind);

// A General MIDI sound font played one note at a time at 44100 Hz with its
// reverb and chorus off. Notes are rendered alone from a silent synth, so
// each starts at its first frame; results are kept for reuse.
class NoteSynth {
public:
    explicit NoteSynth(const std::string& soundFont);
    ~NoteSynth();
    NoteSynth(const NoteSynth&) = delete;
    NoteSynth& operator=(const NoteSynth&) = delete;

    bool Ok() const { return ok_; }
    // The note held for holdFrames, then its release (at most maxTail frames).
    const Stereo& Note(int bank, int program, int key, int velocity, int holdFrames, int maxTail = 66150);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool ok_ = false;
    std::map<std::tuple<int, int, int, int, int, int>, Stereo> cache_;
};

// Adds src into dst from frame at (parts beyond dst's end are dropped).
void MixIn(Stereo& dst, const Stereo& src, std::size_t at, float gainL, float gainR);
void MixIn(Stereo& dst, const std::vector<float>& mono, std::size_t at, float gainL, float gainR);

// The loop of loopFrames whose events were mixed into a buffer twice (at 0
// and at loopFrames): the second pass, so the first pass's tails ring on
// across the loop start.
Stereo SecondPass(const Stereo& twice, std::size_t loopFrames);

// Removes DC, brings the RMS to rmsDb and keeps peaks below peakDb with a
// smooth limiter. Stereo channels share one gain.
void LevelLoop(Stereo& s, double rmsDb, double peakDb);
// Scales so that the peak is at peakDb.
void LevelPeak(std::vector<float>& x, double peakDb);

}  // namespace kv::content::samples
