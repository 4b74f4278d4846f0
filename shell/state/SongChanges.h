#pragma once
// Whether the song has changes a save would keep, for the questions before
// it is dropped (the end of the program, another song opened, a new song):
// the song's own edits, which the bridge marks until the next save, load or
// clear (an undo or redo is an edit too), and the mixer's, which only the
// mix stores. A save, a load and a new song clear both.
#include "shell/state/ShellState.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

inline bool SongChanged(const ShellState& shell) {
    return shell.mixEdited || (shell.bridge != nullptr && shell.bridge->MainIsModified());
}

// After a save, a load or a new song: the mixer's marks go (the bridge
// clears its own).
inline void SongSaved(ShellState& shell) { shell.mixEdited = false; }

}  // namespace kv::shell
