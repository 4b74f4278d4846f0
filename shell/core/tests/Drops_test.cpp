/*
 * Checks what becomes of a sample, file or link let go over the program, and how the generator
 * scenes redraw their matrix, show their sound's name and stop playing. A test sets the shown
 * scene and the window rectangles on a rig, calls a method of its uni, and compares the texts that
 * the test engine and bridge recorded with a table row. Screen points turn into arranger points by
 * taking off the scene's and the window's place, and for archive drags the hold point too; files
 * reported by the bridge come with window points already. The records grow with each call, so a
 * table either builds a new rig per row or clears them before the row runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/core/SceneStubs.h"
#include "shell/core/UniMatrix.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/allSamples.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/PlacedEngine.h"

namespace kv::shell::test {
namespace {

using Entries = std::vector<std::string>;

// Places the two targets on MAIN as x, y, width, height: the pool covers 600..800 by 100..400 and
// the effect bay 50..90 by 50..70. The points 700,200 and 60,60 in the tables lie inside them,
// 300,300 in neither.
struct DropsRig : StateRig {
    DropsRig() {
        uni->poolSceneRect = {600, 100, 200, 300};
        uni->effectBayRect = {50, 50, 40, 20};
    }
};

// The main loop hands a reported archive drop to the scene under it, or to
// the arranger at the picture's place in the arranger window; either way the
// drop is ended once.
TEST(Drops, ArchiveDropsLandInTheArrangerUnlessASceneTakesThem) {
    // For MAIN, x is 400 - 10 - 100 - 12 = 278 and y is 300 - 5 - 50 - 7 = 238. For ANIMATOR the
    // scene's own place comes off as well: 400 - 10 - 20 - 150 - 12 = 208 and 300 - 5 - 40 - 60 -
    // 7 = 188. The pair -1000000,-1000000 ends the drag without a place.
    const struct {
        const char* scene;
        int32_t x, y;
        Entries bridge;
    } cases[] = {
        // Screen 400,300: the main scene lies at 10,5 and the arranger window
        // at 100,50 of it; the picture was held at 12,7.
        {"MAIN", 400, 300, {"DoDrag 278,238"}},
        // Back onto the pool: taken, the drag still ends, nothing is placed.
        {"MAIN", 700, 200, {"DoDrag -1000000,-1000000"}},
        {"HYPERGENERATOR", 400, 300, {"Sound HYPER Loop", "DoDrag -1000000,-1000000"}},
        // The 3D studio's scene lies at 20,40 of MAIN and the arranger window
        // over its animator tracks at 150,60 of the scene.
        {"ANIMATOR", 400, 300, {"DoDrag 208,188"}},
    };
    for (const auto& c : cases) {
        DropsRig r;
        r.shell.trackWindowRect = {100, 50, 800, 400};
        r.shell.animatorTrackRect = {150, 60, 700, 152};
        // Filed under the index the organizer gives the scene, because the engine answers for
        // scene rectangles by index and not by name.
        r.engine.sceneRectsByIndex[r.scenes->Organizer().GetSceneIndex("ANIMATOR")] = {20, 40, 1000, 600};
        r.uni->centerX = 10;
        r.uni->centerY = 5;
        r.scenes->Organizer().actualScene = c.scene;
        r.bridge.dragName = "Loop";
        r.bridge.grabX = 12;
        r.bridge.grabY = 7;
        // Run with the drag set up but no drop reported, so that a pass which acts on the drag
        // alone would leave an entry here.
        r.uni->ArchiveDropPass();
        EXPECT_TRUE(r.bridge.transport.empty()) << "no drop reported yet";
        r.bridge.dropped = true;
        r.bridge.dropX = c.x;
        r.bridge.dropY = c.y;
        r.uni->ArchiveDropPass();
        // The second pass must add nothing: the whole list is compared below, so a drop handled
        // twice would show as a second DoDrag or Sound entry.
        r.uni->ArchiveDropPass();
        EXPECT_EQ(r.bridge.transport, c.bridge) << c.scene << " " << c.x;
    }
}

TEST(Drops, ArchiveSamplesGoToTheSceneUnderThem) {
    const struct {
        const char* scene;
        int32_t x, y;
        bool consumed;
        // What the engine and the bridge must have recorded, complete and in order. An empty list
        // is a check too: a scene that takes the drop without playing or showing anything leaves
        // no entry.
        Entries engine, bridge;
    } cases[] = {
        {"MAIN", 700, 200, true, {}, {}},  // back onto the pool
        {"MAIN", 60, 60, true, {"Push MA_EFFECTBAY"}, {}},
        {"MAIN", 50, 60, false, {}, {}},  // on the button's left edge: outside
        {"MAIN", 300, 300, false, {}, {}},
        {"DRUMPADS", 10, 10, true, {}, {}},
        {"ANIMATOR", 10, 10, false, {}, {}},
        {"HYPERGENERATOR",
         10,
         10,
         true,
         {"Text MA_DISPLAY_NAME 'Loop'", "Refresh MA_DISPLAY_NAME"},
         {"Sound HYPER Loop"}},
        {"BASSGENERATOR",
         10,
         10,
         true,
         {"Text MA_DISPLAY_NAME 'Loop'", "Refresh MA_DISPLAY_NAME"},
         {"Sound BASS Loop"}},
        {"CHORDGENERATOR",
         10,
         10,
         true,
         {"Text CG_SOUNDNAME 'Loop'", "Refresh CG_SOUNDNAME"},
         {"ChordNewClip", "Sound CHORD Loop"}},
        {"SAMPLEPOOL", 10, 10, false, {}, {}},
    };
    for (const auto& c : cases) {
        DropsRig r;
        r.scenes->Organizer().actualScene = c.scene;
        // The length argument keeps all nine characters, the zero byte and the junk behind it
        // included; without it the string would already end at "Loop". The expected texts hold
        // just "Loop", so the name has to be cut at the zero byte before it is shown or sent on.
        std::string name = std::string("Loop\0junk", 9);
        // The result says whether a scene took the sample. ArchiveDropPass needs that answer to
        // choose between ending the drag without a place and putting a clip into the arranger.
        EXPECT_EQ(r.uni->DispatchDrop(c.x, c.y, name), c.consumed) << c.scene << " " << c.x;
        EXPECT_EQ(r.engine.calls, c.engine) << c.scene << " " << c.x;
        EXPECT_EQ(r.bridge.transport, c.bridge) << c.scene;
    }
    // A chord pattern while the pool shows the patterns.
    DropsRig r;
    r.scenes->Organizer().actualScene = "CHORDGENERATOR";
    // The same scene as in the table's CHORDGENERATOR row, but with this group chosen in the pool
    // the name goes to patternSample and no sound is sent to the bridge.
    r.scenes->Modules().samplePool->actualGroupNum = 22;
    std::string name = "Pattern";
    EXPECT_TRUE(r.uni->DispatchDrop(1, 1, name));
    EXPECT_EQ(r.scenes->Modules().chordGenerator->patternSample, "Pattern");
    EXPECT_TRUE(r.bridge.transport.empty());
}

// The scenes that take a dropped sample get its record of the sample
// database, the 3D studio its slot among the objects and backgrounds; a name
// the database does not hold gives 0.
struct DropTaker : DrumPads, SampleEditor, Studio3D {
    // One object fills three module slots below, so this list catches the drop whichever of them
    // receives it, as "name #index".
    std::vector<std::string> taken;
    void TakeDropEvent(int32_t, int32_t, const std::string& name, int32_t index) override {
        taken.push_back(name + " #" + std::to_string(index));
    }
};
struct PoolWith : SamplePool {
    // Borrowed from the test, which keeps the database alive for as long as the pool is used.
    // While it is null, Samples() hands out null.
    allSamples* database = nullptr;
    allSamples* Samples() override { return database; }
};

TEST(Drops, TheSceneTakesTheSamplesRecord) {
    // The row "kick" finds "Kick", so the lookup ignores case. Over MAIN the point 60,60 lies on
    // the effect bay, so the sample editor's slot gets the drop. The 3D studio looks among the
    // objects: "Cube" gives 1 there, while "Snare", a sample with record 2, gives 0.
    const struct {
        const char* scene;
        int32_t x, y;
        const char* name;
        const char* taken;  // empty: nothing taken
    } cases[] = {
        {"DRUMPADS", 10, 10, "Snare", "Snare #2"},   {"DRUMMATRIX", 10, 10, "kick", "kick #1"},
        {"FXBOX", 10, 10, "Snare", "Snare #2"},      {"MAIN", 60, 60, "Snare", "Snare #2"},
        {"DRUMPADS", 10, 10, "Nobody", "Nobody #0"}, {"ANIMATOR", 10, 10, "Cube", "Cube #1"},
        {"ANIMATOR", 10, 10, "Snare", "Snare #0"},
    };
    for (const auto& c : cases) {
        DropsRig r;
        allSamples database(r.engine, r.bridge);
        // Three entries for two samples: the names point at records 1 and 2, and index 0 stays
        // free because it is the answer for an unknown name.
        database.RecordTable.assign(3, SampleRecord{});
        database.recordCount = 2;
        database.SampleNames = {{"Kick", 1}, {"Snare", 2}};
        database.ObjectNames = {{"Cube", 1}};
        PoolWith pool;
        pool.database = &database;
        DropTaker taker;
        // A reference to the organizer's own slots, so the assignments below replace the modules
        // that DispatchDrop will reach.
        SceneModules& slots = r.scenes->ModuleSlots();
        slots.samplePool = &pool;
        slots.drumPads = &taker;
        slots.sampleEditor = &taker;
        slots.studio3D = &taker;
        r.scenes->Organizer().actualScene = c.scene;
        std::string name = c.name;
        r.uni->DispatchDrop(c.x, c.y, name);
        EXPECT_EQ(taker.taken, (Entries{c.taken})) << c.scene << " " << c.name;
    }
}

// A changed hyper or bass pattern (a clip clicked in the arranger) shows the
// name of the sound chosen at the bar under the song position.
struct SoundsByBar : TransportBridge {
    // The answer is an index into the database's RecordTable: 2 is "Lead" and 1 is "Sub" in the
    // test below. 0 means that no sound is chosen at the bar.
    int32_t GeneratorSoundAtBar(const std::string& generator, int32_t bar) override {
        if (generator == "HYPER" && bar == 3) return 2;
        if (generator == "BASS" && bar == 3) return 1;
        return 0;
    }
};

TEST(Drops, TheGeneratorsSoundNameFollowsTheBar) {
    const struct {
        const char* scene;
        int32_t bar;
        bool pending;      // the bridge reported a changed pattern
        const char* name;  // shown; nullptr: the display is left alone
        // The entry of the shell's displayTexts that belongs to the scene: 5 for the hyper
        // generator, 6 for the bass generator.
        size_t group;
    } cases[] = {
        {"HYPERGENERATOR", 3, true, "Lead", 5},
        {"BASSGENERATOR", 3, true, "Sub", 6},
        {"HYPERGENERATOR", 4, true, "", 5},  // no sound chosen at that bar
        {"HYPERGENERATOR", 3, false, nullptr, 5},
    };
    for (const auto& c : cases) {
        // Declared before the rig, and so destroyed after it: the rig's shell holds a plain
        // pointer to this bridge.
        SoundsByBar bridge;
        DropsRig r;
        r.shell.bridge = &bridge;
        allSamples database(r.engine, bridge);
        database.RecordTable.assign(3, SampleRecord{});
        database.RecordTable[1].displayName = "Sub";
        database.RecordTable[2].displayName = "Lead";
        PoolWith pool;
        pool.database = &database;
        r.scenes->ModuleSlots().samplePool = &pool;
        // A text that no record holds. It tells a display left alone, which keeps "before", from
        // one that was blanked because no sound is chosen at bar 4.
        r.shell.displayTexts[c.group].name = "before";
        r.shell.currentBar = c.bar;
        // The flags stand in the order hyper, bass, drum matrix. Both generators are marked at
        // once, and the scene shown decides whose name is refreshed.
        r.shell.sceneClipFlags = {c.pending ? 1 : 0, c.pending ? 1 : 0, 0};
        r.scenes->Organizer().actualScene = c.scene;
        r.uni->RefreshPendingMatrix();
        EXPECT_EQ(r.shell.displayTexts[c.group].name, c.name ? c.name : "before") << c.scene << " bar " << c.bar;
        EXPECT_EQ(r.engine.Only({"Text MA_DISPLAY_NAME"}),
                  c.name ? Entries{std::string("Text MA_DISPLAY_NAME '") + c.name + "'"} : Entries{})
            << c.scene << " bar " << c.bar;
    }
}

// The arranger's stop ends the pattern playback of the generator shown; the
// chord generator stops wherever the user is, when it plays.
TEST(Drops, TheArrangersStopEndsTheShownGeneratorsPlayback) {
    // In the first row the chord generator plays as well, yet just the hyper generator shown is
    // stopped. On MAIN no generator is shown, so the playing chord generator is the one to stop.
    // On MIXER the other three are marked as playing and still nothing is sent, as none of them is
    // shown.
    const struct {
        const char* scene;
        bool chordPlays;
        Entries bridge, engine;
    } cases[] = {
        {"HYPERGENERATOR", true, {"Play HYPER 0"}, {"Silent HG_PLAY passive"}},
        {"BASSGENERATOR", false, {"Play BASS 0"}, {"Silent BG_PLAY passive"}},
        {"DRUMMATRIX", false, {"Play GROOVE 0"}, {"Silent DM_PLAY passive"}},
        {"MAIN", true, {"Play CHORD 0"}, {"Silent CG_PLAY passive"}},
        {"MIXER", false, {}, {}},
    };
    for (const auto& c : cases) {
        DropsRig r;
        r.scenes->Organizer().actualScene = c.scene;
        // A copy of the slots, but they hold pointers, so the writes below reach the organizer's
        // own modules.
        const SceneModules m = r.scenes->Modules();
        m.hyperGenerator->matrixPlay = m.bassGenerator->matrixPlay = m.drumMatrix->matrixPlay = true;
        m.chordGenerator->matrixPlay = c.chordPlays;
        r.shell.stopGeneratorPlayback();
        EXPECT_EQ(r.bridge.transport, c.bridge) << c.scene;
        EXPECT_EQ(r.engine.calls, c.engine) << c.scene;
        if (SameName(c.scene, "HYPERGENERATOR")) {
            // Stopping changes both marks: matrixPlay is cleared and matrixStop is set.
            EXPECT_FALSE(m.hyperGenerator->matrixPlay);
            EXPECT_TRUE(m.hyperGenerator->matrixStop);
            EXPECT_TRUE(m.chordGenerator->matrixPlay) << "another scene's generator plays on";
        }
    }
}

TEST(Drops, MatrixFlagsWaitForTheirScene) {
    DropsRig r;
    // Hyper and drum matrix are pending, bass is not. On MIXER both must stay pending; opening the
    // hyper generator then uses up its own flag and leaves the drum matrix's.
    r.shell.sceneClipFlags = {1, 0, 1};
    r.scenes->Organizer().actualScene = "MIXER";
    r.uni->RefreshPendingMatrix();
    EXPECT_TRUE(r.bridge.transport.empty());
    r.scenes->Organizer().actualScene = "HYPERGENERATOR";
    r.uni->RefreshPendingMatrix();
    EXPECT_EQ(r.bridge.transport, Entries{"Matrix HYPER 25x16"});
    // 25 rows of 16 columns make 400 cells. They are written as column,row, so the last one is
    // 16,25.
    EXPECT_EQ(r.engine.cells.size(), 400u);
    EXPECT_EQ(r.engine.cells[0], "HG_MATRIX 1,1=9");
    EXPECT_EQ(r.engine.cells[399], "HG_MATRIX 16,25=0");
    EXPECT_EQ(r.shell.sceneClipFlags[0], 0);
    r.uni->RefreshPendingMatrix();  // nothing pending any more
    EXPECT_EQ(r.bridge.transport.size(), 1u);
    // After a scene switch the matrix is drawn whatever the flag.
    r.scenes->Organizer().actualScene = "DRUMMATRIX";
    // Unlike RefreshPendingMatrix, this neither asks for the flag nor clears it: the drum matrix's
    // flag, set at the start, is still 1 afterwards.
    r.uni->RefreshMatrix();
    EXPECT_EQ(r.bridge.transport.back(), "Matrix GROOVE 16x16");
    EXPECT_EQ(r.shell.sceneClipFlags[2], 1);
}

// The chord pattern holds four bars; the one the chord generator shows is
// drawn, its columns from the last to the first. Any mode but 16 and 64 only
// clears the matrix.
TEST(Drops, TheChordPatternShowsTheBarOfTheChordGenerator) {
    // Turns a 1-based column, row and bar into an index: bars follow each other, 25 rows to a bar,
    // 16 cells to a row. Cell 1,1 of bar 2 is (25 + 0) * 16 + 0 = 400, and cell 16,25 of bar 2 is
    // (25 + 24) * 16 + 15 = 799, the last of that bar.
    const auto at = [](int x, int y, int bar) { return size_t(((bar - 1) * 25 + (y - 1)) * 16 + (x - 1)); };
    std::vector<int32_t> cells(size_t(UniMatrix::kChordBars) * 25 * 16, 0);
    cells[at(1, 1, 1)] = 9;
    cells[at(1, 1, 2)] = 5;
    cells[at(16, 25, 2)] = 6;
    cells[at(3, 2, 4)] = 7;
    const struct {
        int32_t mode, bar;
        size_t count;
        // Cell 0, cell 15 and one more cell that may stand anywhere. In mode 64 a row is drawn
        // from column 16 down to 1, so cell 15 is column 1. In mode 16 it runs upwards and the bar
        // is not used: with bar 2 chosen, 1,1 still shows the 9 of bar 1.
        const char *first, *firstColumn, *other;
    } cases[] = {
        {64, 2, 400, "CG_MATRIX 16,1=0", "CG_MATRIX 1,1=5", "CG_MATRIX 16,25=6"},
        {64, 1, 400, "CG_MATRIX 16,1=0", "CG_MATRIX 1,1=9", "CG_MATRIX 16,25=0"},
        {64, 9, 400, "CG_MATRIX 16,1=0", "CG_MATRIX 1,1=0", "CG_MATRIX 3,2=7"},  // past the last bar: the last
        {16, 2, 400, "CG_MATRIX 1,1=9", "CG_MATRIX 16,1=0", "CG_MATRIX 1,2=0"},
        {32, 2, 0, "", "", ""},
    };
    for (const auto& c : cases) {
        DropsRig r;
        r.scenes->Modules().chordGenerator->actualBar = c.bar;
        const int32_t matrix = r.engine.ElementIndex("CG_MATRIX");
        r.uni->ShowMatrixState(matrix, cells, 25, c.mode);
        // The matrix is cleared exactly once in each row, also in mode 32, where no cell follows.
        EXPECT_EQ(r.engine.Only({"UB UB_ResetDrumMatrix"}), Entries{"UB UB_ResetDrumMatrix " + std::to_string(matrix)});
        // Stops the test on a wrong count, because the checks below index cells 0 and 15 directly.
        ASSERT_EQ(r.engine.cells.size(), c.count) << c.mode << " " << c.bar;
        if (c.count == 0) continue;
        EXPECT_EQ(r.engine.cells[0], c.first);
        EXPECT_EQ(r.engine.cells[15], c.firstColumn);
        EXPECT_NE(std::find(r.engine.cells.begin(), r.engine.cells.end(), c.other), r.engine.cells.end()) << c.other;
    }
}

TEST(Drops, DroppedFilesAndLinks) {
    namespace fs = std::filesystem;
    const kv::test::TempFolder tmp("kv-drops");
    const fs::path& dir = tmp.Path();
    // The capital extension has to be accepted like a small one. The tiny wave has 20 samples, 40
    // bytes, so it is turned away for its size; the mp3 file has 500 bytes, so its size is not
    // what stops it.
    kv::test::WriteWav((dir / "loop.WAV").string(), std::vector<int16_t>(2000, 1), 2);
    kv::test::WriteWav((dir / "tiny.wav").string(), std::vector<int16_t>(20, 1), 2);
    std::ofstream(dir / "song.mp3", std::ios::binary) << std::string(500, 'm');

    DropsRig r;
    r.shell.trackWindowRect = {100, 50, 800, 400};
    r.uni->centerX = 10;
    r.uni->centerY = 5;
    r.engine.cursorX = 400;
    r.engine.cursorY = 300;
    // The length of 3.6 must arrive at the bridge as 4. With the 4.4 of the window drop test,
    // which also gives 4, this pins rounding to the nearest whole number.
    r.shell.insertSample = [](const std::string& path) {
        return ShellState::InsertedSample{7, fs::path(path).stem().string(), path, 3.6, 2};
    };
    Entries downloads;
    // Hands back loop.WAV whatever the link says, which is why the clip for drum.wav is named
    // "loop". The list of links shows whether a download was tried at all.
    r.uni->download = [&](const std::string& url) {
        downloads.push_back(url);
        return (dir / "loop.WAV").string();
    };
    // The pointer at 400,300 gives 400 - 10 - 100 = 290 and 300 - 5 - 50 = 245; no hold point
    // comes off, as no picture is dragged. The last three links must be refused before anything is
    // fetched, hence their download count of 0.
    const struct {
        std::string path;
        Entries bridge;
        size_t downloads;
    } cases[] = {
        {(dir / "loop.WAV").string(), {"Clip 290,245 4 loop " + (dir / "loop.WAV").string() + " 2"}, 0},
        {(dir / "tiny.wav").string(), {}, 0},  // 199 bytes or fewer
        {(dir / "song.mp3").string(), {}, 0},  // no decoder given
        {(dir / "missing.wav").string(), {}, 0},
        {"http://host/sounds/drum.wav", {"Clip 290,245 4 loop " + (dir / "loop.WAV").string() + " 2"}, 1},
        {"https://host/a/..%2f/x.txt", {}, 0},
        {"http://host/a\\b.wav", {}, 0},
        {"http://host/..wav", {}, 0},
    };
    for (const auto& c : cases) {
        r.bridge.transport.clear();
        downloads.clear();
        std::string path = c.path;
        r.uni->ImportDroppedFile(path);
        EXPECT_EQ(r.bridge.transport, c.bridge) << c.path;
        EXPECT_EQ(downloads.size(), c.downloads) << c.path;
    }
}

// Files the bridge reports dropped on the arranger window become clips at
// their drop points, in order, once each; the pointer is put back whatever
// the files were.
TEST(Drops, FilesDroppedOnTheArrangerWindowLandWhereTheyWereLetGo) {
    namespace fs = std::filesystem;
    const kv::test::TempFolder tmp("kv-explorer-drops");
    const std::string kick = tmp.File("kick.wav"), snare = tmp.File("snare.wav"), text = tmp.File("notes.txt");
    kv::test::WriteWav(kick, std::vector<int16_t>(2000, 1), 2);
    kv::test::WriteWav(snare, std::vector<int16_t>(2000, 2), 2);
    // Long enough to pass the size limit, so that the file is skipped for not being a wave.
    std::ofstream(text) << std::string(500, 't');

    DropsRig r;
    // The pointer and the window's place must not count: the point is the
    // window's own.
    r.shell.trackWindowRect = {100, 50, 800, 400};
    r.uni->centerX = 10;
    r.engine.cursorX = 400;
    r.shell.insertSample = [](const std::string& path) {
        return ShellState::InsertedSample{7, fs::path(path).stem().string(), path, 4.4, 3};
    };
    using Drop = TransportBridge::ExplorerDrop;
    // In the second row the text file stands between two waves: skipping it must not keep the
    // snare behind it from landing.
    const struct {
        int32_t flag;
        std::vector<Drop> drops;
        Entries bridge;
    } cases[] = {
        {1, {{kick, 300, 120}}, {"Clip 300,120 4 kick " + kick + " 3"}},
        {1,
         {{kick, 300, 120}, {text, 5, 5}, {snare, 40, 200}},
         {"Clip 300,120 4 kick " + kick + " 3", "Clip 40,200 4 snare " + snare + " 3"}},
        {0, {{kick, 300, 120}}, {}},  // not reported yet
        {1, {{text, 300, 120}}, {}},  // not a wave
        {1, {}, {}},
    };
    for (const auto& c : cases) {
        r.bridge.transport.clear();
        r.engine.calls.clear();
        r.bridge.explorerDrops = c.drops;
        r.shell.explorerDropFlag = c.flag;
        r.uni->ExplorerDropPass();
        EXPECT_EQ(r.bridge.transport, c.bridge) << c.drops.size();
        EXPECT_EQ(r.shell.explorerDropFlag, 0);
        // The filter matches the start of an entry, so it catches UB_MausZeiger as well as the
        // other UB_Maus calls. The last one has to be UB_MausZeiger even when the single file was
        // not a wave; with no report or an empty one, the pointer must not be touched at all.
        const Entries cursor = r.engine.Only({"UB UB_Maus"});
        if (c.flag == 1 && !c.drops.empty()) {
            ASSERT_FALSE(cursor.empty());
            EXPECT_EQ(cursor.back(), "UB UB_MausZeiger");
        } else {
            EXPECT_TRUE(cursor.empty());
        }
        // The next pass without a new report does nothing.
        r.bridge.transport.clear();
        r.bridge.explorerDrops.clear();
        r.uni->ExplorerDropPass();
        EXPECT_TRUE(r.bridge.transport.empty());
    }
}

TEST(Drops, DroppedMp3FilesAreDecodedIntoTheWebWavesFolderFirst) {
    namespace fs = std::filesystem;
    const kv::test::TempFolder tmp("kv-drops-mp3");
    const fs::path& dir = tmp.Path();
    DropsRig r;
    r.shell.trackWindowRect = {100, 50, 800, 400};
    r.engine.cursorX = 400;
    r.engine.cursorY = 300;
    r.shell.UserDataFolder = (dir / "data").string();
    r.shell.insertSample = [](const std::string& path) {
        return ShellState::InsertedSample{7, fs::path(path).stem().string(), path, 4, 2};
    };
    Entries decodes;
    // Read by the decoder through its reference and set anew for each row, so one lambda plays
    // both the working and the failing decoder.
    bool completes = true;
    r.shell.decodeMp3 = [&](const std::string& mp3, const std::string& wav) {
        decodes.push_back(fs::path(mp3).filename().string() + " -> " + wav);
        if (completes) kv::test::WriteWav(wav, std::vector<int16_t>(2000, 1), 2);
        return completes;
    };
    // Writes the file on each call, because the import removes a downloaded mp3 file and the next
    // row needs it again.
    r.uni->download = [&](const std::string&) {
        std::ofstream(dir / "tune.mp3", std::ios::binary) << std::string(500, 'm');
        return (dir / "tune.mp3").string();
    };
    std::ofstream(dir / "song.MP3", std::ios::binary) << std::string(500, 'm');
    const std::string waves = (dir / "data" / "WEBWAVES").string();
    // The main scene's place stays at zero here, so the clip lands at 400 - 100 = 300 and 300 - 50
    // = 250. A file of the user's own is kept whether or not decoding works; a downloaded one is
    // removed in both cases.
    const struct {
        std::string path;
        bool completes;
        Entries bridge;
        std::string decode;
        bool sourceKept;
    } cases[] = {
        {(dir / "song.MP3").string(),
         true,
         {"Clip 300,250 4 song " + waves + "/song.wav 2"},
         "song.MP3 -> " + waves + "/song.wav",
         true},
        {(dir / "song.MP3").string(), false, {}, "song.MP3 -> " + waves + "/song.wav", true},
        {"http://host/x/tune.mp3",
         true,
         {"Clip 300,250 4 tune " + waves + "/tune.wav 2"},
         "tune.mp3 -> " + waves + "/tune.wav",
         false},
        {"http://host/x/tune.mp3", false, {}, "tune.mp3 -> " + waves + "/tune.wav", false},
    };
    for (const auto& c : cases) {
        r.bridge.transport.clear();
        decodes.clear();
        // Without this the wave from the row before would still lie there and could pass for the
        // result of a decoder that failed.
        fs::remove_all(waves);
        completes = c.completes;
        std::string path = c.path;
        r.uni->ImportDroppedFile(path);
        EXPECT_EQ(r.bridge.transport, c.bridge) << c.path << " " << c.completes;
        EXPECT_EQ(decodes, Entries{c.decode}) << c.path;
        // For a link, the path in the row is no file on disk, so the check looks at the mp3 file
        // the download wrote.
        const fs::path source = c.sourceKept ? fs::path(c.path) : dir / "tune.mp3";
        EXPECT_EQ(fs::exists(source), c.sourceKept) << c.path;
    }
}

}  // namespace
}  // namespace kv::shell::test
