// The whole default content, all six skin levels, written by one thread into
// a fresh folder each time. Goal: under 10 s.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "content/assets/Assets.h"
#include "content/skin/Paint.h"
#include "content/skin/Scene.h"
#include "content/skin/Writer.h"
#include "testing/TempFolder.h"

namespace {
namespace fs = std::filesystem;

void BM_DefaultContentAllLevels(benchmark::State& state) {
    const kv::test::TempFolder tmp("kv-content-bench");
    const fs::path& root = tmp.Path();
    int run = 0;
    for (auto _ : state) {
        // Each pass writes to a path no earlier pass has used: 0, 1 and 2 below the temporary
        // folder.
        const fs::path out = root / std::to_string(run++);
        std::string error;
        using namespace kv::content;
        if (!WriteSkin(out, AllScenes(), EnglishTexts(), DefaultIdentity(), {}, error))
            state.SkipWithError(error.c_str());
        WriteStereoWav(out / "metro.wav", MetronomeClick());
        WriteStereoWav(out / "TonA.Wav", TuningTone());
        WriteIfChanged(out / "Peakview.fnt", BitmapFontFile(DejaVuSansPath(), 12));
        WriteIfChanged(out / "effectbay.pat", ReverbPattern());
        WriteIfChanged(out / "start.mix", EmptyMix());
        // Clearing up is kept out of the measured time. The clock has to run again before the body
        // ends, so that the next pass is timed from its first write.
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
    }
}
// The count is fixed at three, as the library would otherwise choose the number of passes itself.
BENCHMARK(BM_DefaultContentAllLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
