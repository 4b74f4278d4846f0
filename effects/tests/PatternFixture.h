#pragma once
// A pattern file holding the built-in reverb tables, written once per test
// program into a temporary folder of its own.
#include <fstream>
#include <string>

#include "effects/dsp/ReverbTables.h"
#include "testing/TempFolder.h"

namespace kv::test {

inline const std::string& DefaultPatternPath() {
    // One folder per process: CTest runs the cases of a program side by side.
    static const TempFolder folder("effectbay");
    static const std::string path = [] {
        const std::string p = folder.File("default.pattern");
        std::ofstream out(p);
        kv::dsp::WriteReverbPattern(out, kv::dsp::DefaultReverbTables());
        return p;
    }();
    return path;
}

}  // namespace kv::test
