// The offline render's WAV file reaches the disk before it takes the target's
// name: fsync and rename are wrapped at link time for this test program (see
// CMakeLists.txt), so the order of the calls can be seen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "RenderTestNodes.h"
#include "WaveTestFiles.h"
#include "audio/RenderWavWriter.h"

namespace {
std::vector<std::string> g_calls;
}

extern "C" int __real_fsync(int fd);
extern "C" int __real_rename(const char* from, const char* to);
extern "C" int __wrap_fsync(int fd) {
    struct stat st {};
    ::fstat(fd, &st);
    g_calls.push_back(S_ISDIR(st.st_mode) ? "sync folder" : "sync file");
    return __real_fsync(fd);
}
extern "C" int __wrap_rename(const char* from, const char* to) {
    g_calls.push_back("rename");
    return __real_rename(from, to);
}

TEST(WavExport, FileIsSyncedBeforeTheRenameAndTheFolderAfter) {
    const auto path = (wavetest::TempDir("sync") / "export.wav").string();
    rendertest::Pattern node({{0.25f, -0.25f}});
    g_calls.clear();
    System::WAVWriter(&node, 44100.0, 3000, path.c_str(), 7.0 / 3.0, 1.0);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    EXPECT_EQ(wavetest::ReadFile(path).size(), 44u + 3000u * 4u);
}
