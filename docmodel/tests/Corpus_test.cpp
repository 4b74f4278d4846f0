// Replays the fuzzer's seed corpus (and whatever it found and kept) through
// the loader into a document with the test modules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "docmodel/DocProxy.h"
#include "docmodel/MixLoader.h"
#include "docmodel/tests/TestDoc.h"

TEST(ChunkCorpus, EveryFileLoadsOrFailsCleanly) {
    KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = nullptr;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(KV_FUZZ_CORPUS)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        TestDoc t;
        const int result = LoadMixBytes(t.doc, bytes.data(), bytes.size(), nullptr, &t.doc);
        EXPECT_TRUE(result == 0 || result == 1) << entry.path();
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
        EXPECT_EQ(recorded.doc.GetChildPosCnt(&recorded.doc), 0) << entry.path();
        ++files;
    }
    ErrorReportHook = old;
    EXPECT_GT(files, 0);
}
