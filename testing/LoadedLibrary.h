#pragma once
// A shared library opened by its file name and its exports called by name, as
// the main program binds the libraries it loads.
#include <dlfcn.h>

#include <stdexcept>
#include <string>

namespace kv::test {

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) throw std::runtime_error(dlerror());
    }
    ~LoadedLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    template <class Result, class... Args>
    Result Call(const char* name, Args... args) {
        void* f = dlsym(handle_, name);
        if (f == nullptr) throw std::runtime_error(std::string("no export ") + name);
        return reinterpret_cast<Result (*)(Args...)>(f)(args...);
    }

private:
    void* handle_;
};

}  // namespace kv::test
