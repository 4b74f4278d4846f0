// libFuzzer target over the wave file utilities, the SZDD expander and the
// MP3 block reader: the first byte picks the utility (and a factor), the rest
// is the input file (the right file of a stereo join is its second half).
// A first byte of 0xF0 or more picks the block reader: two bytes of skip and
// piece size, then the MP3 file; 0xE0 to 0xEF the version note reader of an
// ELF image. None may crash, hang, or write anything but
// its output file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/TempFolder.h"
#include "tools/FileVersion.h"
#include "tools/Mp3Files.h"
#include "tools/SystemUtilities.h"
#include "tools/WaveUtilities.h"

namespace {

namespace fs = std::filesystem;

// One folder for the whole run, in memory when the machine has /dev/shm.
const std::string& WorkFolder() {
    static const kv::test::TempFolder made(
        "kvwavefuzz", fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
    static const std::string path = made.Path().string() + "/";
    return path;
}

void Put(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// Opens the stream past skip bytes, cuts two pieces (the second may run past
// its end) and closes it; a piece asked for once it is closed is refused.
void CutBlocks(const std::string& dir, const uint8_t* data, size_t size) {
    if (size < 2) return;
    const int32_t skip = int32_t(data[0]) * 64, bytes = (int32_t(data[1]) + 1) * 256;
    const std::string mp3 = dir + "in.mp3", out = dir + "out.wav";
    Put(mp3, data + 2, size - 2);
    kv::tools::Mp3Blocks blocks;
    if (blocks.Open(mp3, skip) != 0) return;
    blocks.Read(out, bytes);
    blocks.Read(out, bytes);
    blocks.Close();
    if (blocks.Read(out, bytes) != 1) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t pick = data[0];
    ++data;
    --size;
    const std::string& dir = WorkFolder();
    const std::string in = dir + "in.wav", other = dir + "other.wav", out = dir + "out.wav";
    std::error_code ec;
    fs::remove(out, ec);
    if (pick >= 0xF0) {
        CutBlocks(dir, data, size);
        return 0;
    }
    if (pick >= 0xE0) {
        kv::tools::VersionOfImage({data, size});
        return 0;
    }
    switch (pick % 6) {
        case 0:
            Put(in, data, size / 2);
            Put(other, data + size / 2, size - size / 2);
            kv::tools::Mono2Stereo(in, other, out);
            break;
        case 1:
            Put(in, data, size);
            Put(other, data, size);
            kv::tools::Raw2Wav(in, other);
            break;
        case 2:
            Put(in, data, size);
            kv::tools::Reverse(in, out);
            break;
        case 3: {
            Put(in, data, size);
            // Factors from the smallest allowed to 8; small inputs keep the output small.
            const float factor = size < 4096 ? 0.02f + float(pick / 6) / 6.0f : 1.0f;
            kv::tools::PitchWaveFile(in, out, factor);
            break;
        }
        case 4:
            Put(in, data, size);
            kv::tools::GetBpm(in);
            break;
        default: {
            std::vector<uint8_t> out;
            kv::tools::ExpandSzdd({data, size}, out);
            break;
        }
    }
    return 0;
}
