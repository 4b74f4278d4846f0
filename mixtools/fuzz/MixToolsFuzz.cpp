// libFuzzer target over the mix files the tools read: the first byte picks
// the cleaner's reading, analysis and writing, or the extraction of embedded
// waves; the rest is the file. Neither may change the file, write outside
// its destination, hang or crash.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/KvException.h"
#include "mixtools/ChunkCleaner.h"
#include "mixtools/FileSupport.h"
#include "mixtools/WaveEmbedder.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using kv::mixtools::CChunkCleaner;
using kv::mixtools::CWaveEmbedder;

// One folder for the whole run, in memory when the machine has /dev/shm.
const std::string& WorkFolder() {
    static const kv::test::TempFolder made(
        "kvmixfuzz", fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    static const std::string folder = made.Path().string();
    return folder;
}

std::vector<unsigned char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), {});
}

void Clean(const std::uint8_t* data, std::size_t size) {
    CChunkCleaner cleaner("/dev/null");
    if (kv::mixtools::DumpChunks(data, size, cleaner) != 1 || !cleaner.LoopRead()) return;
    cleaner.ListUnused();
    const std::string target = WorkFolder() + "/corrected.mix";
    kv::AtomicFile out(target, kv::SavePolicy::Cache);
    if (!out.Open() || !cleaner.WriteCorrected(out) || !out.Commit()) __builtin_trap();
    // The corrected file is the source without some of its chunks.
    if (fs::file_size(target) > size) __builtin_trap();
    fs::remove(target);
}

void Extract(const std::uint8_t* data, std::size_t size) {
    const std::string folder = WorkFolder();
    const std::string mix = folder + "/song.mix";
    const std::string dest = folder + "/dest";
    std::ofstream(mix, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fs::create_directories(dest);
    {
        CWaveEmbedder embedder;
        KvGuarded(false, [&] {
            if (!embedder.Open(mix.c_str()) || !embedder.SetDefaultDestination(dest.c_str()) ||
                !embedder.ReadWaveList())
                return false;
            std::vector<char> song(1024), disk(1024), where(1024);
            for (int i = 0; i < 64; ++i)
                if (!embedder.CreateNextWaveFile(song.data(), disk.data(), where.data(), 1024)) break;
            return true;
        });
    }
    // Nothing but the file and the destination, and the file as it was.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "song.mix" && name != "dest") __builtin_trap();
    }
    const std::vector<unsigned char> after = ReadAll(mix);
    if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0)) __builtin_trap();
    fs::remove_all(dest);
    fs::remove(mix);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ErrorReportHook = nullptr;
    if (size == 0) return 0;
    if (data[0] % 2 == 0)
        Clean(data + 1, size - 1);
    else
        Extract(data + 1, size - 1);
    return 0;
}
