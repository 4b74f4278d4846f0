#pragma once
// Starting the desktop's helper programs (the opener of help and web pages)
// from an argument vector, never through a shell.
#include <string>
#include <vector>

namespace kv::skin {

// Starts argv[0] (looked up in PATH) with the given arguments as a child
// process with its standard input from /dev/null, and does not wait for it;
// a thread of its own reaps it once it ends. False when argv is empty or the
// program could not be started.
bool LaunchDetached(const std::vector<std::string>& argv);

// The desktop's opener for addresses and documents (Debian: xdg-utils).
inline constexpr const char* kDesktopOpener = "xdg-open";

}  // namespace kv::skin
