#pragma once
// A pattern file holding the built-in reverb tables, written once per test
// program into the test's temporary folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "effects/dsp/ReverbTables.h"

namespace kv::test {

inline const std::string& DefaultPatternPath() {
    static const std::string path = [] {
        // One file per process: CTest runs the cases of a program side by side.
        const std::string p = ::testing::TempDir() + "effectbay_default_" + std::to_string(getpid()) + ".pattern";
        std::ofstream out(p);
        kv::dsp::WriteReverbPattern(out, kv::dsp::DefaultReverbTables());
        return p;
    }();
    return path;
}

}  // namespace kv::test
