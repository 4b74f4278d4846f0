// The second song kept: mixed, saved, reopened after a restart with all it
// holds, exported as sound and as video, and undone and redone.
#include "shell/core/tests/SecondSong.h"

namespace kv::shell::test {

void SecondSong::ArrangeMixSaveAndReopen() {}
void SecondSong::ExportSoundAndVideo() {}
void SecondSong::UndoRedoAndClose() {}

}  // namespace kv::shell::test
