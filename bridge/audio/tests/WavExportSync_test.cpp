// The offline render's WAV file reaches the disk before it takes the target's
// name: fsync and rename are wrapped at link time for this test program (see
// CMakeLists.txt), so the order of the calls can be seen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "bridge/audio/RenderWavWriter.h"
#include "bridge/audio/tests/RenderTestNodes.h"
#include "bridge/audio/tests/WaveTestFiles.h"
#include "testing/FileBytes.h"
#include "testing/SyncCalls.h"

TEST(WavExport, FileIsSyncedBeforeTheRenameAndTheFolderAfter) {
    const kv::test::TempFolder tmp("kv-audio-sync");
    const auto path = tmp.File("export.wav");
    rendertest::Pattern node({{0.25f, -0.25f}});
    kv::test::SyncCalls().clear();
    System::WAVWriter(&node, 44100.0, 3000, path.c_str(), 7.0 / 3.0, 1.0);
    EXPECT_EQ(kv::test::SyncCalls(), (std::vector<std::string>{"sync file", "rename", "sync folder"}));
    EXPECT_EQ(kv::test::ReadFileBytes(path).size(), 44u + 3000u * 4u);
}
