#include "common/SiblingLibrary.h"

#include <dlfcn.h>
#include <unistd.h>

namespace kv {

namespace {

std::string FolderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

// The folder of the executable or library this code is linked into; empty
// when the loader does not say.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    return FolderOf(info.dli_fname);
}

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? FolderOf(std::string(path, static_cast<std::size_t>(n))) : std::string();
}

}  // namespace

SiblingLibrary LoadSiblingLibrary(const std::string& fileName, const std::string& builtPath, const char* entryName) {
    SiblingLibrary out;
    std::string tried;
    auto note = [&tried](const std::string& what) { tried += (tried.empty() ? "" : "; ") + what; };
    // Only absolute folders: a relative one would depend on the working folder.
    for (const std::string& folder : {OwnFolder(), ProgramFolder(), FolderOf(builtPath)}) {
        if (folder.empty() || folder[0] != '/') continue;
        const std::string file = folder + fileName;
        void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* e = ::dlerror();
            note(e != nullptr ? e : file);
            continue;
        }
        out.entry = ::dlsym(handle, entryName);
        if (out.entry != nullptr) return out;
        note(file + " has no " + entryName);
    }
    out.why = "the library " + fileName + " cannot be loaded" + (tried.empty() ? std::string() : ": " + tried);
    return out;
}

}  // namespace kv
