// The console without windows: a process that offers no window layer gets
// the console's model alone.
#include "console/ConsoleWindowsFactory.h"

namespace kv::console {

Console::WindowsFactory HostWindowsFactory() { return {}; }

}  // namespace kv::console
