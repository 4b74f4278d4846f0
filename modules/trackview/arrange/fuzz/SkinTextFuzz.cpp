// libFuzzer target over the arranger constants text: parsed whole, its keys
// read with every value type, its sections walked. Built by
// scripts/fuzz-arranger-text; the seeds in modules/trackview/arrange/fuzz/corpus
// are replayed by the normal tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "modules/trackview/arrange/SkinText.h"

namespace {

using kv::trackview::CSkinText;

void ReadAll(CSkinText& t, int depth) {
    for (const auto& [key, value] : t.Keys()) {
        float f = 0;
        int32_t i = 0;
        bool b = false;
        std::string s;
        t.GetValue(key, &f, CSkinText::ValueType::Float);
        t.GetValue(key, &i, CSkinText::ValueType::Int);
        t.GetValue(key, &s, CSkinText::ValueType::Text);
        t.GetValue(key, &b, CSkinText::ValueType::Flag);
        t.GetValue(key, &i, CSkinText::ValueType::RgbTriple);
        t.GetValue(key, &i, CSkinText::ValueType::HexColour);
        if (key.size() > CSkinText::kMaxKeyBytes) __builtin_trap();
        if (CSkinText* child = const_cast<CSkinText*>(t.FindSection(key)); child != nullptr && depth < 64)
            ReadAll(*child, depth + 1);
    }
    for (const std::string* k = t.FirstKey(); k != nullptr; k = t.NextKey()) t.GetString(*k);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CSkinText t;
    t.Parse(std::string(reinterpret_cast<const char*>(data), size), "P_");
    ReadAll(t, 0);
    return 0;
}
