// language: the language chooser. With a product code on its command line
// it shows the flags and, on a click, puts that language's files of the
// product in place and starts the program; without one it starts the
// program at once.
#include <unistd.h>

#include <climits>
#include <iostream>
#include <memory>
#include <string>

#include "platform/window/SdlBackend.h"
#include "setup/language/ChooserLaunch.h"
#include "setup/language/ChooserWindow.h"
#include "setup/language/LocaleSet.h"
#include "setup/uninstall/Questions.h"
#include "setup/uninstall/WorkLists.h"

namespace {

constexpr const char* kTitle = "language";
constexpr const char* kCorrupt = "The File localeset is corrupted. Can't open Languagemenu !!";

}  // namespace

// The target folder is known only once localeset has been parsed, since upPath and downPath come
// from it, so an unreadable or corrupt file ends the run before any start is tried.
int main(int argc, char** argv) {
    char self[PATH_MAX];
    // readlink writes no closing NUL, so the text is built from the returned length n; the link
    // names the running binary whatever the working folder is.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return 1;
    const std::string exe(self, std::size_t(n));
    kv::setup::ChooserPlace place;
    // "/opt/P/bin/language" gives "/opt/P/bin"; the minimum of 1 keeps "/" for a program lying
    // directly in the root folder.
    place.chooserFolder = exe.substr(0, std::max<std::size_t>(exe.rfind('/'), 1));
    for (int i = 1; i < argc; ++i) place.commandLine += (i > 1 ? " " : "") + std::string(argv[i]);

    const std::optional<std::string> text = kv::setup::ReadListFile(place.chooserFolder + "/localeset");
    if (!text) {
        std::cerr << kTitle << ": cannot read " << place.chooserFolder << "/localeset\n";
        return 1;
    }
    const std::optional<kv::setup::LocaleSet> set = kv::setup::ParseLocaleSet(*text);
    if (!set) {
        // A negative result sends the message to the error stream instead.
        if (kv::setup::ShowMessageBox(kTitle, kCorrupt, false, "OK") < 0)
            std::cerr << kTitle << ": " << kCorrupt << "\n";
        return 1;
    }
    place.targetFolder = kv::setup::TargetFolder(place.chooserFolder, set->upPath, set->downPath);
    kv::setup::SpawnLauncher launcher;
    if (place.commandLine.empty()) {
        if (!kv::setup::StartTargetProgram(place, launcher)) {
            std::cerr << kTitle << ": cannot start " << place.targetFolder << "/" << kv::setup::kStartProgram << "\n";
        }
        return 0;
    }
    // Made only on this path, so the direct start above needs no display.
    std::unique_ptr<kv::window::WindowLayer> layer;
    try {
        layer = std::make_unique<kv::window::WindowLayer>(std::make_unique<kv::window::SdlBackend>());
    } catch (const std::exception& e) {
        std::cerr << kTitle << ": no display: " << e.what() << "\n";
        return 1;
    }
    // Declared after all it is given, so it is destroyed before the layer and the launcher.
    kv::setup::ChooserWindow window(*layer, *set, place, launcher);
    window.Run();
    return 0;
}
