// The second song's outside sounds and its picture: a take recorded in the
// studio, a track grabbed from a disc, and the 3D studio's choices.
#include "shell/core/tests/SecondSong.h"

namespace kv::shell::test {

void SecondSong::RecordATake() {}
void SecondSong::GrabACdTrack() {}
void SecondSong::ChooseThe3DView() {}

}  // namespace kv::shell::test
