// Writes the default chord patterns into <sample folder>/PATTERNS, where the
// sample pool lists them.
//   kv_pattern_gen <sample folder>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "content/patterns/ChordPatterns.h"
#include "shell/scenes/generators/PatternFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_pattern_gen <sample folder>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "PATTERNS";
    std::error_code ec;
    // An existing folder leaves ec clear, so the tool can run again over its own output; missing
    // parent folders are made too.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "kv_pattern_gen: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // The first file that cannot be written ends the run with 1, and the patterns written before
    // it stay in the folder. A wrong argument count returns 2 instead, before anything is created.
    for (const kv::content::ChordPattern& p : kv::content::DefaultChordPatterns()) {
        const std::filesystem::path file = dir / p.FileName();
        if (!kv::shell::WritePatternFile(file.string(), p.arrays)) {
            std::fprintf(stderr, "kv_pattern_gen: cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
