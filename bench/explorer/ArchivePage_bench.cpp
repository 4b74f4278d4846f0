// A 500-link archive page over loopback. PageFetchLayoutDraw: fetched,
// laid out and drawn (the goal is under 150 ms); PageLayoutDraw: the layout
// and drawing alone, its share; CurlFetch: `curl -s -o /dev/null` on the
// same page, the fetch alone.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/net/Fetch.h"
#include "platform/window/FontLibrary.h"
#include "shell/scenes/pool/archive/PageView.h"
#include "testing/LoopbackServer.h"
#include "testing/RunProgram.h"
#include "testing/TempFolder.h"

namespace {

// The constructor fills page first and then writes the same text to page.htm in the temporary
// folder, so the served copy and the one laid out straight from memory are identical. The tmp
// member is declared first because the constructor needs its path.
struct Site {
    kv::test::TempFolder tmp{"kv-archive-bench"};
    std::string page;
    Site() {
        page = "<html><head><title>Sound archive</title></head><body><h1>Loops</h1><table>";
        // Gives 500 rows, linking /loops/loop0.wav to /loops/loop499.wav.
        for (int i = 0; i < 500; ++i)
            page += "<tr><td><a href=\"/loops/loop" + std::to_string(i) + ".wav\">Loop " + std::to_string(i) +
                    "</a></td><td>140 BPM</td><td>4 bars</td></tr>";
        page += "</table></body></html>";
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a server can read the file.
        std::ofstream(tmp.Path() / "page.htm") << page;
    }
};

Site& TheSite() {
    // Built on the first call and shared by the benchmarks, so making the page must not be left to
    // a timed loop alone.
    static Site site;
    return site;
}

void Draw(kv::window::FontLibrary& fonts, const std::string& html, benchmark::State& state) {
    kv::shell::PageView view(fonts);
    view.Layout(640, 480);
    view.Load(html, "http://127.0.0.1/page.htm");
    kv::gfx2d::Surface canvas(640, 480, kv::gfx2d::PixelFormat::Bgra32);
    view.Draw(canvas.View(), 0);
    // 500 table rows need more than the 480 pixels of the view, so a smaller height means the rows
    // were not laid out.
    if (view.Height() < 480) state.SkipWithError("the page did not lay out");
}

void BM_PageFetchLayoutDraw(benchmark::State& state) {
    kv::test::LoopbackServer server(kv::test::LoopbackServer::kServeFolder, TheSite().tmp.Path());
    kv::window::FontLibrary fonts;
    for (auto _ : state) {
        const kv::net::FetchResult r = kv::net::Fetch(server.Url("/page.htm"), {});
        if (r.status != kv::net::FetchStatus::Ok) {
            state.SkipWithError("the page did not come");
            // A range-for over the state does not end by itself after SkipWithError, hence the
            // return.
            return;
        }
        Draw(fonts, r.body, state);
    }
}
// Wall-clock time, since waiting for the server costs this thread no CPU time.
BENCHMARK(BM_PageFetchLayoutDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PageLayoutDraw(benchmark::State& state) {
    kv::window::FontLibrary fonts;
    for (auto _ : state) Draw(fonts, TheSite().page, state);
}
BENCHMARK(BM_PageLayoutDraw)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlFetch(benchmark::State& state) {
    kv::test::LoopbackServer server(kv::test::LoopbackServer::kServeFolder, TheSite().tmp.Path());
    const std::string url = server.Url("/page.htm");
    for (auto _ : state)
        if (kv::test::RunProgram({"curl", "-s", "-o", "/dev/null", url}) != 0) {
            state.SkipWithError("curl did not fetch the page");
            break;
        }
}
// curl works in a process of its own, so only wall-clock time sees it; the figure includes
// starting that process each time.
BENCHMARK(BM_CurlFetch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
