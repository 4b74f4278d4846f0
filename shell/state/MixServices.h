#pragma once
// The mix container's services in the program: the bridge client for the
// engine data and the song's samples, the skin engine's persistence sets,
// and a stand-in of the sample database until it lands (no records; an
// inserted file becomes a user sample named after its file).
#include "shell/state/ShellState.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/kv_Mix.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

MixServices MixServicesFor(kv_Soundgate& bridge, SkinEngine& engine);

// The sample database's insertion until it lands: a 16-bit wave becomes a
// user sample named after its file, as long as it plays (4 beats a bar of
// 75600 frames); index 0 for anything else.
ShellState::InsertedSample StandInInsertSample(const std::string& path);

}  // namespace kv::shell
