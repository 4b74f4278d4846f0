// Fuzz target: one input read as an uninstall script, as a file list, a
// folder list and an install log of an installation. Every path the work
// lists hold must be absolute, made of whole components and inside the
// installation; the leftover script's text must quote each of them whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setup/uninstall/InstallPaths.h"
#include "setup/uninstall/LeftoverScript.h"
#include "setup/uninstall/UninstallScript.h"
#include "setup/uninstall/WorkLists.h"

namespace {

void Check(const kv::setup::Installation& at, const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        if (kv::setup::NormalPath(p) != p || !kv::setup::IsInside(p, at.root)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kv::setup::Installation at = kv::setup::Installation::OfProgramFolder("/opt/kv/bin");
    const kv::setup::UninstallScript script = kv::setup::ParseUninstallScript(text);
    for (const auto& block : script.blocks) {
        if (block.size() > kv::setup::kMessagesPerBlock) std::abort();
    }
    // Every list the script names reads as the input itself.
    const kv::setup::WorkLists lists = kv::setup::BuildWorkLists(
        script, at, [text](const std::string&) { return std::optional<std::string>(std::string(text)); });
    kv::setup::WorkLists logLists;
    kv::setup::ReadInstallLog(text, at, logLists);
    const kv::setup::WorkLists& log = logLists;
    for (const kv::setup::WorkLists* l : {&lists, &log}) {
        Check(at, l->files);
        Check(at, l->folders);
        Check(at, l->hardDeletes);
    }
    const std::string sh =
        kv::setup::LeftoverScriptText(at.programFolder, {lists.hardDeletes, lists.files, lists.folders});
    if (sh.find("\n'") != std::string::npos) std::abort();
    return 0;
}
