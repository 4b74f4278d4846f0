#pragma once
// Offline rendering of a chain into a 16-bit stereo WAV file.

#include <cstdint>

#include "bridge/audio/RenderContext.h"

namespace System {

// Frames rendered per block.
inline constexpr int kWavBlockFrames = 1024;

// Asked between blocks; true means the user wants the render stopped. The
// program installs one that reads the Escape key; none is installed at first.
using CancelCheck = bool (*)();
void SetCancelCheck(CancelCheck check);

// Renders `frames` frames of the chain at `rate` / `divisor` frames per second
// into a WAV file declared at `rate`. Throws "System::WAVWriter - cannot
// create file" when the file cannot be created, and "System::WAVWriter::Write
// - output to file has failed" when writing fails; after the header is
// written the file is always completed with the sizes of what was written,
// also on a cancel or a failing chain. The file is synced before it is renamed
// over `path`, and the folder after. When the disk refuses the data, the file
// under `path` is left as it was.
void WAVWriter(RenderNode* root, double rate, std::int64_t frames, const char* path, double tempo, double divisor);

}  // namespace System
