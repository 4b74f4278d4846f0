// Start-up cost of the skin database: a skin of 40 scenes and 3,000 elements
// read from its XML files (a first start, which also writes the cache) and
// from the RAW record cache (every later start); and a skin whose scenes all
// name one scene file, which is read once for all of them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "kv/skin/database.h"
#include "testing/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using namespace kv::skin;

constexpr int kScenes = 40;
// Both load benchmarks compare GetButtonNumber with kScenes * kElementsPerScene, so the check
// follows when either count changes.
constexpr int kElementsPerScene = 75;  // 3,000 in all
// Must stay at 3 or more: the buttons name the bitmaps numbered 1 and 2 of their scene as sources.
constexpr int kBitmapsPerScene = 100;

// Creates the missing parent folders first. Binary mode keeps the \r\n of the ini text as written,
// and the temporary stream is flushed and closed when the statement ends.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// A skin shaped like a real one: every element with position, sources,
// function, values and a special; every bitmap with a source position.
// Removed when the program ends.
fs::path MakeSkin() {
    // One folder for the whole process, filled by the first call and shared by both load
    // benchmarks.
    static const kv::test::TempFolder folder("kv-skindb-bench");
    const fs::path& root = folder.Path();
    // Load calls MakeSkin within the timed loops, so later calls must cost next to nothing: they
    // end here after one look for the ini. The benchmarks make their first call before their loop,
    // which keeps the generating out of the times.
    if (fs::exists(root / "Kuvo_AM.ini")) return root;
    // The last two lines, the folder skin and the prefix kv, fit the main file written below as
    // skin/kv1280.xml; the 1280 is the level Load passes.
    Write(root / "Kuvo_AM.ini", "\"BENCH\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"kv\"\r\n");
    std::ostringstream app;
    app << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SKIN>\n"
        << "<APPLICATION TITLE=\"Bench\" TEXTPATH=\"skin\\texts.txt\" RAWPATH=\"skin\\kv1280e.raw\" BPM=\"140\">"
        << "<SPECIAL BPMBASE=\"140\"/></APPLICATION>\n<SCENES>\n";
    for (int s = 0; s < kScenes; ++s) {
        const std::string name = "SC" + std::to_string(s);
        app << '<' << name << " PATH=\"skin\\" << name << ".xml\"><SPECIAL PARENT=\"FALSE\"/>"
            << "<WINDOW LEFT=\"10\" TOP=\"20\" WIDTH=\"800\" HEIGHT=\"600\" WINDOWNAME=\"" << name << "\"/></" << name
            << ">\n";
        std::ostringstream scene;
        scene
            << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<SCENE>\n<DEFAULT><BITMAP>"
            << "<DEFAULT SUBTYP=\"Bitmap\"><TEXT FONT=\"Sans\" SIZE=\"10\"/></DEFAULT></BITMAP></DEFAULT>\n<BITMAP>\n";
        // Names carry the scene number, so they are unique across the skin: bitmap 5 of scene 3 is
        // B3_5, at TOP 100 in buttons\b5.bmp.
        for (int b = 0; b < kBitmapsPerScene; ++b)
            scene << "<B" << s << '_' << b << " SUBTYP=\"Bitmap\"><SOURCEPOSITION LEFT=\"0\" TOP=\"" << b * 20
                  << "\" WIDTH=\"40\" HEIGHT=\"20\" PATH=\"buttons\\b" << b << ".bmp\"/></B" << s << '_' << b << ">\n";
        scene << "</BITMAP>\n<BUTTON>\n";
        for (int e = 0; e < kElementsPerScene; ++e) {
            // The element's name is needed four times, in both tags, the quick tip and the
            // function name, so it is built once. Element 7 of scene 3 is E3_7, at LEFT 49, with
            // sources B3_1 and B3_2.
            std::ostringstream el;
            el << 'E' << s << '_' << e;
            scene << '<' << el.str() << " SUBTYP=\"BUTTON rollover\" QUICKTIP=\"T_" << el.str()
                  << "\" ORDER=\"last\" PERSISTENT=\"P\"><POSITION LEFT=\"" << e * 7
                  << "\" TOP=\"33\" WIDTH=\"40\" HEIGHT=\"20\"/><SOURCE PASSIVE=\"B" << s << "_1\" ACTIVE=\"B" << s
                  << "_2\"/><FUNCTION FUNCTIONNAME=\"" << el.str() << "\" FUNCTIONVALUE=\"1\"/>"
                  << "<VALUES MIN=\"0\" MAX=\"100\" POINTERWIDTH=\"12\"/><SHORTCUT K=\"Return\"/><SPECIAL X=\"1\"/></"
                  << el.str() << ">\n";
        }
        scene << "</BUTTON>\n</SCENE>\n";
        Write(root / "skin" / (name + ".xml"), scene.str());
    }
    app << "</SCENES>\n</SKIN>\n";
    Write(root / "skin" / "kv1280.xml", app.str());
    return root;
}

// One start of the database on the given cache folder. What that folder holds decides whether the
// XML or the cache is measured. Nothing is judged here: the callers check LastLoad and the button
// count.
std::unique_ptr<ZkDataBaseMaster> Load(const fs::path& cache) {
    DatabaseEnvironment env;
    env.cacheRoot = cache;
    env.showMessage = [](const std::string&) {};
    auto db = std::make_unique<ZkDataBaseMaster>(env);
    bool only = false;
    db->ReadDataBase(MakeSkin().string(), "Kuvo_AM.ini", false, 1280, only);
    return db;
}

void BM_LoadFromXml(benchmark::State& state) {
    const fs::path cache = MakeSkin() / "cache-xml";
    for (auto _ : state) {
        state.PauseTiming();
        // Without this the second pass would find the cache the first one wrote. On the first pass
        // the folder may not exist yet, which remove_all accepts.
        fs::remove_all(cache);
        state.ResumeTiming();
        // The database is destroyed at the end of the pass with the clock running, so the time
        // includes freeing its records.
        auto db = Load(cache);
        // A load that failed or took the cache would otherwise pass for a very fast parse.
        if (!db->LastLoad().scenesFromXml || db->GetButtonNumber() != kScenes * kElementsPerScene)
            state.SkipWithError("skin did not parse");
        benchmark::DoNotOptimize(db);
    }
}
BENCHMARK(BM_LoadFromXml)->Unit(benchmark::kMillisecond);

void BM_LoadFromRawCache(benchmark::State& state) {
    // A folder apart from BM_LoadFromXml's, which deletes its own on every pass.
    const fs::path cache = MakeSkin() / "cache-raw";
    // Writes the cache before the loop starts, so that even the first timed pass can read from it.
    Load(cache);
    for (auto _ : state) {
        auto db = Load(cache);
        if (!db->LastLoad().elementsFromRaw || db->GetButtonNumber() != kScenes * kElementsPerScene)
            state.SkipWithError("cache not used");
        benchmark::DoNotOptimize(db);
    }
}
BENCHMARK(BM_LoadFromRawCache)->Unit(benchmark::kMillisecond);

// `scenes` scenes that all name one scene file of `elements` buttons.
fs::path MakeSharedSkin(int scenes, int elements) {
    static const kv::test::TempFolder folder("kv-skindb-bench-shared");
    // Each size gets its own subfolder, such as 1000x10, whose presence marks the skin as made.
    // The library may call a benchmark several times per size, and later calls reuse it.
    const fs::path root = folder.Path() / (std::to_string(scenes) + "x" + std::to_string(elements));
    if (fs::exists(root)) return root;
    Write(root / "Kuvo_AM.ini", "\"S\"\r\n\"pics\\\"\r\n\"skin\\\"\r\n\"kv\"\r\n");
    std::ostringstream app;
    app << "<SKIN><APPLICATION RAWPATH=\"skin\\e.raw\"/><SCENES>";
    for (int s = 0; s < scenes; ++s) app << "<S" << s << " PATH=\"skin\\shared.xml\"/>";
    app << "</SCENES></SKIN>";
    Write(root / "skin" / "kv1280.xml", app.str());
    std::ostringstream scene;
    scene << "<SCENE><BUTTON>";
    for (int e = 0; e < elements; ++e)
        scene << "<E" << e << " SUBTYP=\"BUTTON\"><POSITION LEFT=\"" << e << "\" TOP=\"2\"/></E" << e << ">";
    scene << "</BUTTON></SCENE>";
    Write(root / "skin" / "shared.xml", scene.str());
    return root;
}

// 1,000 scenes naming one file of state.range(0) elements: the file is read
// once and its records copied per scene (the records are what costs).
void BM_LoadSharedSceneFile(benchmark::State& state) {
    const int scenes = 1000, elements = static_cast<int>(state.range(0));
    const fs::path skin = MakeSharedSkin(scenes, elements);
    for (auto _ : state) {
        state.PauseTiming();
        // The cache has to go before each pass, since the check below wants the scene file read
        // exactly once.
        fs::remove_all(skin / "cache");
        state.ResumeTiming();
        DatabaseEnvironment env;
        env.cacheRoot = skin / "cache";
        env.showMessage = [](const std::string&) {};
        ZkDataBaseMaster db(env);
        bool only = false;
        db.ReadDataBase(skin.string(), "Kuvo_AM.ini", false, 1280, only);
        if (db.LastLoad().sceneFilesRead != 1 || db.GetButtonNumber() != scenes * elements)
            state.SkipWithError("shared file not read once");
    }
    // One item is one button record, so the runs with 10,000 and 100,000 records can be compared
    // per record.
    state.SetItemsProcessed(state.iterations() * scenes * elements);
}
BENCHMARK(BM_LoadSharedSceneFile)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
