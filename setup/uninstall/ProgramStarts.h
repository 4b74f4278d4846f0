#pragma once
// Starting the programs a script names: only regular executable files
// inside the installation, started directly with an argument vector (no
// shell, no file associations), in their own folder, without waiting.
#include <string>
#include <vector>

#include "setup/uninstall/InstallPaths.h"

namespace kv::setup {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts program with args (args[0] is the program's name) in folder;
    // false when it could not be started.
    virtual bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) = 0;
};

// posix_spawn, the child in its own folder; nobody waits for it.
class SpawnLauncher final : public Launcher {
public:
    bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& folder) override;
};

// Starts each entry (relative to the program folder); an entry that is no
// executable file inside the installation is refused. Answers the entries
// that were refused or failed to start.
std::vector<std::string> StartListedPrograms(const Installation& at, const std::vector<std::string>& entries,
                                             Launcher& launcher);

}  // namespace kv::setup
