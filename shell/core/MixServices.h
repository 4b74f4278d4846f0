#pragma once
// The mix container's services in the program: the bridge client for the
// engine data and the song's samples, the skin engine's persistence sets,
// and the sample database (a stand-in until UseSampleDatabase: no records; an
// inserted file becomes a user sample named after its file).
#include "shell/state/ShellState.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/kv_Mix.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

class allSamples;

MixServices MixServicesFor(kv_Soundgate& bridge, SkinEngine& engine);

// The container's sample look-ups and insertions go to the sample database
// the pointer shows once it is set (the scenes are made after the container);
// while it is null nothing is found or inserted.
// Before each load the folders of the user's samples go to setSampleFolders
// (a missing wave of the mix is looked for there too).
void UseSampleDatabase(MixServices& services, allSamples* const& database,
                       std::function<void(const std::vector<std::string>&)> setSampleFolders = {});
// The folders the user's own samples lie in, each once, in table order.
std::vector<std::string> UserSampleFolders(const allSamples& database);

// The sample database's insertion until it lands: a 16-bit wave becomes a
// user sample named after its file, as long as it plays (4 beats a bar of
// 75600 frames); index 0 for anything else.
ShellState::InsertedSample StandInInsertSample(const std::string& path);

}  // namespace kv::shell
