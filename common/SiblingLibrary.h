#pragma once
// A library of this program's own loaded on first use rather than with the
// program: looked for beside the executable or library that links this code
// (the program folder, where the build and the installation put every
// library), then beside the program, then at the path it was built to (a test
// program outside the program folder). It stays loaded for the life of the
// process, so what it hands out stays valid.
#include <string>

namespace kv {

struct SiblingLibrary {
    void* entry = nullptr;  // the named entry's address; null when not loaded
    std::string why;        // when entry is null: every place tried, and why it failed
};

// Loads fileName (a bare file name) and finds entryName in it.
SiblingLibrary LoadSiblingLibrary(const std::string& fileName, const std::string& builtPath, const char* entryName);

}  // namespace kv
