#pragma once
// Moving a finished take to its place among the saved samples.
#include <string>

namespace kv::shell {

// Moves the file by renaming it; across file systems it is copied beside the
// target, synced, put in place and the source removed. An existing target is
// replaced only when asked to. False (with why) when the take stays where it
// was.
bool MoveTake(const std::string& from, const std::string& to, bool replace, std::string& why);

}  // namespace kv::shell
