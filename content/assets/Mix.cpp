#include "content/AppValues.h"
#include "content/assets/Assets.h"
#include "docmodel/Doc.h"
#include "shell/state/kv_Mix.h"

namespace kv::content {

std::string EmptyMix() {
    CDoc doc;
    doc.NewDocument();
    // A song loaded from the start mix, and every one saved from it, keeps
    // this tempo: a reader of its Tempo chunk gets the base tempo, not 0.
    doc.SetTempo(kBaseBeatsPerMinute / 60.0);
    const std::vector<unsigned char> engine = doc.SaveToBytes();
    if (engine.empty()) return {};

    // The program's own mix container around the engine data: no author or
    // title, and of the three persistence sets only the pads' one filled.
    const std::string data(reinterpret_cast<const char*>(engine.data()), engine.size());
    return kv::shell::kv_Mix::BuildContainer("", "", "", "", StartKit(), data);
}

}  // namespace kv::content
