// The second song's own sounds: the groove, bass, hyper and chord
// generators, a pool loop edited in the sample editor, and a spoken line.
#include "shell/core/tests/SecondSong.h"

namespace kv::shell::test {

void SecondSong::MakeAGroove() {}
void SecondSong::MakeBassHyperAndChords() {}
void SecondSong::EditADrumLoop() {}
void SecondSong::SpeakAVoice() {}

}  // namespace kv::shell::test
