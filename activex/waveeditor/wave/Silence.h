#pragma once
// Silence without rendering: one second of zero samples held in memory per
// channel count (and rate), registered in the wave store under a name that
// never reaches the file system, and lists of any length built from it.

#include <cstdint>
#include <string>

namespace kv::waveeditor {

class CMemoryStream;
class CWaveEditList;
class CWaveStore;

inline constexpr std::int64_t kSilenceTemplateFrames = 44100;

// "Ram:\SilenceMono" and "Ram:\SilenceStereo" at 44100 Hz; other rates add
// "@<rate>", so silence matches the rate of the wave it goes into.
std::string SilenceName(bool stereo, int rate);

// A WAV image of frames zero frames in memory, named name.
bool BuildRamWave(CMemoryStream& memory, int channels, int rate, std::int64_t frames, const std::string& name);

// Registers both 44100 Hz templates.
bool AddSilenceTemplates(CWaveStore& store);

// Fills target (cleared first) with frames of silence from position 0:
// whole templates, then one shorter piece. Zero frames give an empty list.
bool BuildSilence(CWaveStore& store, CWaveEditList& target, std::int64_t frames, bool stereo, int rate);

}  // namespace kv::waveeditor
