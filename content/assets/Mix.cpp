#include "content/assets/Assets.h"
#include "docmodel/Doc.h"
#include "shell/state/kv_Mix.h"

namespace kv::content {
namespace {}  // namespace

std::string EmptyMix() {
    CDoc doc;
    doc.NewDocument();
    const std::vector<unsigned char> engine = doc.SaveToBytes();
    if (engine.empty()) return {};

    // The program's own mix container around the engine data: no author or
    // title and three empty persistence sets.
    const std::string data(reinterpret_cast<const char*>(engine.data()), engine.size());
    return kv::shell::kv_Mix::BuildContainer("", "", "", "", "", data);
}

}  // namespace kv::content
