// The arranger constants text read from a hostile file: nested "#begin"
// lines and keys below them. The cost stays a few times the text's size.
#include <benchmark/benchmark.h>

#include <string>

#include "modules/trackview/arrange/SkinText.h"

namespace {

using kv::trackview::CSkinText;

// About state.range(0) bytes: the deepest nesting the text allows, with names
// that make each key below it as long as a key may be, then short key lines
// to the end. Every key stores its whole prefix, so this is the most a text
// of that size can cost.
std::string NestedText(size_t bytes) {
    const size_t levels = CSkinText::kMaxDepth - 1;
    const std::string name((CSkinText::kMaxKeyBytes - 8) / levels - 1, 'n');
    std::string text;
    for (size_t i = 0; i < levels; ++i) text += "#begin " + name + "\r\n";
    for (int key = 0; text.size() + 16 < bytes; ++key) text += "k" + std::to_string(key) + " = v\r\n";
    return text;
}

void BM_ParseNestedText(benchmark::State& state) {
    const std::string text = NestedText(size_t(state.range(0)));
    for (auto _ : state) {
        CSkinText t;
        t.Parse(text, "");
        benchmark::DoNotOptimize(t.KeyCount());
        state.counters["keys"] = double(t.KeyCount());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseNestedText)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
