#pragma once
// The recording studio's slots filled from the program's parts: the tools
// library's recording input and mixer lines by name, the sample database
// through the shell, the bridge's clips and the skin's wave graph.
#include <functional>

#include "shell/scenes/recording/CdDriveControl.h"
#include "shell/scenes/recording/RecordingHooks.h"
#include "shell/scenes/recording/kv_RecordingStudio.h"
#include "shell/state/LateLibrary.h"
#include "shell/state/ShellState.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

void BindRecording(RecordingHooks& hooks, LateLibrary& tool, ShellState& shell, kv_Soundgate& bridge,
                   const kv_RecordingStudio& studio);

// The CD input over the recording slots: once input 1 (the CD) is selected,
// the takes record the CD player's sound instead of the sound card's, and
// the CD line's level (flags 2 and 3) is the gain on that sound. The drive
// is asked for when the CD input is first used.
void BindCdRecording(RecordingHooks& hooks, std::function<CdDriveControl*()> drive);

}  // namespace kv::shell
