#pragma once
// Where the console's windows come from: the window layer of the process
// that loaded the library, when it offers one.
#include "console/Console.h"

namespace kv::console {

// A factory for the windows of the host's window layer; an empty one when
// the process has no window layer (the console then works without windows).
Console::WindowsFactory HostWindowsFactory();

}  // namespace kv::console
