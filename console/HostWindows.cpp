// The console's windows on the window layer of the process that loaded the
// library, when the process offers it (console_host.h).
#include <dlfcn.h>

#include "console/ConsoleWindowsFactory.h"
#include "console/windows/LayerWindows.h"
#include "kv/console/console_host.h"

namespace kv::console {

Console::WindowsFactory HostWindowsFactory() {
    // The program's own symbol, not one of a library loaded beside us.
    void* symbol = ::dlsym(RTLD_DEFAULT, KV_CONSOLE_HOST_SYMBOL);
    if (symbol == nullptr) return {};
    const auto hostOf = reinterpret_cast<KvConsoleHostOfProcessProc>(symbol);
    return [hostOf](Console& console) -> std::unique_ptr<ConsoleWindows> {
        const KvConsoleHost* host = hostOf();
        if (host == nullptr || host->layer == nullptr || host->fonts == nullptr || host->post == nullptr)
            return nullptr;
        return std::make_unique<LayerWindows>(console, *host);
    };
}

}  // namespace kv::console
