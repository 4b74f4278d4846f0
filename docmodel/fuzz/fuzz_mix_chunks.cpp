// libFuzzer target: any byte stream goes through the chunk reader and the
// loader into a document with the test modules (directly, and through the
// undo proxy as one step that is then undone); a stream that loads is saved
// and loaded again, and its tracks are destroyed.
#include <cstddef>
#include <cstdint>

#include "common/KvException.h"
#include "docmodel/Doc.h"
#include "docmodel/DocProxy.h"
#include "docmodel/MixLoader.h"
#include "docmodel/tests/FakeIds.h"
#include "docmodel/tests/FakeModule.h"

namespace {
using Song = InProcessSong;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ErrorReportHook = nullptr;
    {
        // Loaded through the undo proxy as one step, then undone: nothing stays placed.
        Song recorded;
        CDocProxy proxy(recorded.doc);
        proxy.BeginUndo();
        LoadMixBytes(proxy, data, size, nullptr, &recorded.doc);
        proxy.Undo();
        if (recorded.doc.GetChildPosCnt(&recorded.doc) != 0) __builtin_trap();
    }
    Song song;
    if (LoadMixBytes(song.doc, data, size, nullptr, &song.doc) != 1) return 0;
    const std::vector<unsigned char> saved = song.doc.SaveToBytes();
    Song again;
    if (LoadMixBytes(again.doc, saved.data(), saved.size(), nullptr, &again.doc) != 1) __builtin_trap();
    // Taking the loaded tree apart walks every placement the file made.
    while (void* pos = song.doc.GetChildPos(&song.doc, 0)) song.doc.DestroyArrangeObj(song.doc.GetArrangeObjAt(pos));
    return 0;
}
