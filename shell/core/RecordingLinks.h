#pragma once
// The recording studio's slots filled from the program's parts: the tools
// library's recording input and mixer lines by name, the sample database
// through the shell, the bridge's clips and the skin's wave graph.
#include "shell/scenes/recording/RecordingHooks.h"
#include "shell/scenes/recording/kv_RecordingStudio.h"
#include "shell/state/LateLibrary.h"
#include "shell/state/ShellState.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

void BindRecording(RecordingHooks& hooks, LateLibrary& tool, ShellState& shell, kv_Soundgate& bridge,
                   const kv_RecordingStudio& studio);

}  // namespace kv::shell
