#pragma once
// The bridge library opened by its file name, its exports called by name, as
// the main program binds them.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kv::trackview::test {

class SoundgateLibrary {
public:
    explicit SoundgateLibrary(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) throw std::runtime_error(dlerror());
    }
    ~SoundgateLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    SoundgateLibrary(const SoundgateLibrary&) = delete;
    SoundgateLibrary& operator=(const SoundgateLibrary&) = delete;

    template <class Result, class... Args>
    Result Call(const char* name, Args... args) {
        void* f = dlsym(handle_, name);
        if (f == nullptr) throw std::runtime_error(std::string("no export ") + name);
        return reinterpret_cast<Result (*)(Args...)>(f)(args...);
    }

private:
    void* handle_;
};

}  // namespace kv::trackview::test
