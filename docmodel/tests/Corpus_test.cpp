// Replays the fuzzer's seed corpus (and whatever it found and kept) through
// the loader into a document with the test modules.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "docmodel/DocProxy.h"
#include "docmodel/MixLoader.h"
#include "docmodel/tests/TestDoc.h"
#include "testing/CorpusReplay.h"

TEST(ChunkCorpus, EveryFileLoadsOrFailsCleanly) {
    KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = nullptr;
    const std::size_t files = kv::test::ForEachCorpusFile(
        KV_FUZZ_CORPUS, [](const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path) {
            TestDoc t;
            const int result = LoadMixBytes(t.doc, bytes.data(), bytes.size(), nullptr, &t.doc);
            EXPECT_TRUE(result == 0 || result == 1) << path;
            if (result == 1) {
                t.doc.SaveToBytes();
                while (void* pos = t.doc.GetChildPos(&t.doc, 0)) t.doc.DestroyArrangeObj(t.doc.GetArrangeObjAt(pos));
            }
            // Through the undo proxy as one step, undone: nothing stays placed.
            TestDoc recorded;
            CDocProxy proxy(recorded.doc);
            proxy.BeginUndo();
            LoadMixBytes(proxy, bytes.data(), bytes.size(), nullptr, &recorded.doc);
            proxy.Undo();
            EXPECT_EQ(recorded.doc.GetChildPosCnt(&recorded.doc), 0) << path;
        });
    ErrorReportHook = old;
    EXPECT_GT(files, 0u);
}
