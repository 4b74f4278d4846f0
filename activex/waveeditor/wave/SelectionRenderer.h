#pragma once
// Renders a selection of an edit list into a file: at a fixed gain (saving,
// normalising) or through an envelope curve (fades). Output is 16-bit PCM,
// stereo when the list is or forceStereo asks, with or without a 44-byte
// header that states the list's own rate. The file is written through the
// safe save: it appears whole or not at all, so a failed render leaves no
// partial file and answers false.

#include <cstdint>
#include <string>

#include "activex/waveeditor/wave/SampleRange.h"
#include "common/AtomicFile.h"

namespace kv::waveeditor {

class CWaveEditList;

struct RenderRequest {
    CSampleRange range;
    std::string file;
    bool forceStereo = false;
    bool writeHeader = true;
    float gain = 1.0f;
    // An envelope over x in [0, 1): none renders at gain.
    double (*curve)(double) = nullptr;
    SavePolicy policy = SavePolicy::UserWork;
    // Never replaces a file of that name (temporary files).
    bool asNew = false;
};

inline double FadeInCurve(double x) { return x; }
inline double FadeOutCurve(double x) { return 1.0 - x; }

// True when the range is a valid selection of the list and the whole file
// was written and put in place.
bool RenderSelection(const CWaveEditList& list, const RenderRequest& request);

// Frames rendered per block: memory use does not grow with the selection.
inline constexpr std::int64_t kRenderBlockFrames = 1024;

}  // namespace kv::waveeditor
