// The uninstaller's removal of a 2,000-file installation (20 folders of 100
// small files) against `xargs rm -f` on the same file list followed by
// `rmdir` on the folder list, both on a tree in memory (/dev/shm when there
// is one). The tree is made again, outside the timing, before each run.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "setup/uninstall/Removal.h"

namespace {

namespace fs = std::filesystem;

struct Tree {
    fs::path top;
    kv::setup::Installation at;
    kv::setup::WorkLists lists;
    fs::path fileList, folderList;

    Tree() {
        const fs::path parent = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (parent / "kv-uninstall-bench-XXXXXX").string();
        top = ::mkdtemp(pattern.data());
        at = kv::setup::Installation::OfProgramFolder((top / "P" / "bin").string());
        fileList = top / "files.lst";
        folderList = top / "dirs.lst";
    }
    ~Tree() { fs::remove_all(top); }

    void Make() {
        lists = {};
        std::ofstream files(fileList), folders(folderList);
        for (int d = 0; d < 20; ++d) {
            const fs::path folder = fs::path(at.programFolder) / ("folder" + std::to_string(d));
            fs::create_directories(folder);
            lists.folders.push_back(folder.string());
            folders << folder.string() << "\n";
            for (int f = 0; f < 100; ++f) {
                const fs::path file = folder / ("file" + std::to_string(f) + ".bin");
                std::ofstream(file) << "x";
                lists.files.push_back(file.string());
                files << file.string() << "\n";
            }
        }
    }
};

void BM_RemoveInstalled(benchmark::State& state) {
    Tree tree;
    for (auto _ : state) {
        state.PauseTiming();
        tree.Make();
        state.ResumeTiming();
        std::vector<std::string> refused;
        const kv::setup::Leftovers left = kv::setup::RemoveInstalled(tree.at, tree.lists, refused);
        if (!left.files.empty() || !left.folders.empty()) state.SkipWithError("something stayed");
    }
}
BENCHMARK(BM_RemoveInstalled)->Unit(benchmark::kMillisecond);

void BM_XargsRmAndRmdir(benchmark::State& state) {
    Tree tree;
    const std::string command =
        "xargs rm -f < '" + tree.fileList.string() + "' && xargs rmdir < '" + tree.folderList.string() + "'";
    for (auto _ : state) {
        state.PauseTiming();
        tree.Make();
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0) state.SkipWithError("xargs failed");
    }
}
BENCHMARK(BM_XargsRmAndRmdir)->Unit(benchmark::kMillisecond);

}  // namespace
