#pragma once
// WAV images for the tests (built chunk by chunk), written to a per-test
// temporary folder (testing/TempFolder.h).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace wavetest {

using Bytes = kv::test::WavBytes;

// Writes the image and answers its path, for tests that hand the path on.
inline std::string WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    kv::test::WriteFileBytes(path, bytes);
    return path.string();
}

}  // namespace wavetest
