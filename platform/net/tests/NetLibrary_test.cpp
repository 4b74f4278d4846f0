// libcurl is loaded with the first transfer, not with the program: a process
// that never downloads does not map it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/net/Download.h"
#include "platform/net/Fetch.h"
#include "testing/TempFolder.h"

namespace kv::net {
namespace {

bool CurlMapped() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("libcurl") != std::string::npos) return true;
    }
    return false;
}

// In a fresh process of this program (the "threadsafe" death-test style
// starts the test program again), so that no other test has loaded libcurl.
TEST(NetLibraryLoad, CurlIsMappedAtTheFirstTransferOnly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const kv::test::TempFolder folder("kv-net-load");
            std::string saved;
            const bool before = CurlMapped();
            // A refused address needs no transfer.
            const bool refused =
                Download("ftp://example.org/a.wav", folder.Path().string(), saved) == DownloadStatus::Refused;
            const bool stillNone = !CurlMapped();
            FetchLimits limits;
            limits.connectTimeoutMs = 2000;
            // Nothing listens on port 1 of this machine.
            const bool unreachable = Fetch("http://127.0.0.1:1/", limits).status == FetchStatus::Unreachable;
            std::exit(!before && refused && stillNone && unreachable && CurlMapped() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kv::net
