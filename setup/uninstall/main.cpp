// Deinstal: removes the installation it lies in, as its script rmscript
// directs. Takes no command line.
#include <unistd.h>

#include <climits>
#include <iostream>
#include <string>

#include "setup/uninstall/InstallPaths.h"
#include "setup/uninstall/UninstallRun.h"
#include "setup/uninstall/UninstallScript.h"

int main() {
    char self[PATH_MAX];
    // readlink adds no terminating zero, so the text is taken by its length n in the string below;
    // one byte of the buffer stays unused.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        std::cerr << "Deinstal: cannot find its own folder\n";
        return 1;
    }
    std::string exe(self, std::size_t(n));
    // Cutting at the last slash turns /opt/kv/bin/Deinstal into /opt/kv/bin, and the install root
    // is derived from that folder.
    const kv::setup::Installation at = kv::setup::Installation::OfProgramFolder(exe.substr(0, exe.rfind('/')));
    const int language = kv::setup::LanguageOfEnvironment();
    kv::setup::DesktopQuestions questions(language);
    kv::setup::DesktopCloseRequests closeRequests;
    kv::setup::SpawnLauncher launcher;
    const std::string program = at.programFolder + "/" + std::string(kv::setup::kProgramName);
    // The lambda holds its own copy of the program path and looks the processes up anew at each
    // call, so a program that ends in between is noticed.
    kv::setup::UninstallServices services{questions, closeRequests, launcher,
                                          [program] { return kv::setup::ProcessesRunning(program); }, std::cerr};
    switch (kv::setup::RunUninstall(at, language, services)) {
        case kv::setup::UninstallResult::Removed:
            return 0;
        // A user who says no has not met an error, so this exits with 0 just as a removal does.
        case kv::setup::UninstallResult::Declined:
            return 0;
        case kv::setup::UninstallResult::NoScript:
            return 1;
    }
    return 1;
}
