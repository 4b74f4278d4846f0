/*
 * Finds exports by name, through the given table or a library opened on the first lookup, and
 * keeps each address found. An opened handle is kept until destruction, so a later miss repeats
 * only the symbol lookup.
 */
#include "shell/state/LateLibrary.h"

#include <dlfcn.h>

namespace kv::shell {

LateLibrary::LateLibrary(std::string absolutePath) : path_(std::move(absolutePath)) {}

LateLibrary::LateLibrary(Lookup table) : table_(std::move(table)) {}

// Addresses from Find may be invalid after this, so callers must not outlive the object with them.
LateLibrary::~LateLibrary() {
    if (handle_) ::dlclose(handle_);
}

void* LateLibrary::Find(const std::string& name) {
    if (const auto it = bound_.find(name); it != bound_.end()) return it->second;
    void* address = nullptr;
    if (table_) {
        address = table_(name);
    } else {
        if (!handle_) {
            // Only an absolute path: a bare name would go through the
            // system's library search.
            if (path_.empty() || path_.front() != '/') {
                error_ = "not an absolute library path: " + path_;
                return nullptr;
            }
            // RTLD_NOW makes unresolved symbols fail here rather than in a later call; RTLD_LOCAL
            // keeps the exports from libraries loaded afterwards.
            handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle_) {
                const char* why = ::dlerror();
                error_ = why ? why : "cannot open " + path_;
                return nullptr;
            }
        }
        ::dlerror();
        address = ::dlsym(handle_, name.c_str());
    }
    if (!address) {
        error_ = (path_.empty() ? std::string("the table") : path_) + " lacks " + name;
        return nullptr;
    }
    error_.clear();
    // Only found addresses are stored, which is what lets a miss be tried again.
    bound_.emplace(name, address);
    return address;
}

}  // namespace kv::shell
