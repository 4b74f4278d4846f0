/*
 * Checks kv_Soundgate by giving it a table of small recording functions in place of the bridge and
 * comparing what they heard with what each wrapper was asked to pass on. Many of these functions
 * append a line of text to the shared list calls; the ones that only return or fill a value are
 * checked through that value instead. Table hands out the functions by name and counts the
 * lookups, so a test can also see when a name is searched for. R_DoSoundgateInit opens the
 * wrappers, so tests of open wrappers call it first and then clear calls to drop the start-up
 * line. A last kind of test opens a real shared library by its path.
 */
#include "shell/state/kv_Soundgate.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kv::shell::test {
namespace {

// What reached the table's exports, one line per call.
std::vector<std::string> calls;

// Formats with %g, which drops trailing zeros and keeps six significant digits: 12.0 becomes "12",
// 0.5 stays "0.5", and seven thirds becomes "2.33333". The expected strings in the tests rely on
// this form, and its longest output fits well within the 32 bytes.
std::string Num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

// Joins the groups of arguments with bars. The last group is the track count, a comma and the
// three switches run together, so 48 tracks with all switches at 1 read "48,111". Swapped
// arguments therefore show up as a different string.
int Init(const char* modules, const char* constants, const char* mix, int x, int y, int w, int h, double tempo,
         int tracks, int hyper, int groove, int bass) {
    calls.push_back(std::string("DoSoundgateInit ") + modules + "|" + constants + "|" + mix + "|" + std::to_string(x) +
                    "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + "|" + Num(tempo) +
                    "|" + std::to_string(tracks) + "," + std::to_string(hyper) + std::to_string(groove) +
                    std::to_string(bass));
    return 0;
}
// Has the same parameter list as Init because the gate calls either through a bare address, where
// a differing signature would be undefined behaviour. It records only its name, since just the
// result of -1 matters.
int FailingInit(const char*, const char*, const char*, int, int, int, int, double, int, int, int, int) {
    calls.push_back("DoSoundgateInit");
    return -1;
}
int AudioMainLoop(int use, double start, double end) {
    calls.push_back("AudioMainLoop " + std::to_string(use) + " " + Num(start) + " " + Num(end));
    return 0;
}
// The answer 7 is neither 0 nor 1, which separates the two routes: R_SendProxyCommand must still
// give 0, while SendProxyCommand must hand the 7 back.
int Proxy(const char* command, double value) {
    calls.push_back(std::string("SendProxyCommand ") + command + " " + Num(value));
    return 7;
}
// Answers -1 so that a wrapper passing the bridge's result on would fail the expected 0.
// CreateClip and MainPlay answer -1 for the same check.
int SeekToBar(double bar) {
    calls.push_back("SeekToBar " + Num(bar));
    return -1;
}
// Writes the arguments in the order they arrive, with block last, so the final number of the
// expected line is what the wrapper sent for the block.
int CreateClip(int track, float pos, double length, const char* name, const char* path, int isWave, int colour, int lo,
               int ll, int ro, int rl, int block) {
    calls.push_back("ArrangerCreateNewClip " + std::to_string(track) + " " + Num(pos) + " " + Num(length) + " " + name +
                    " " + path + " " + std::to_string(isWave) + " " + std::to_string(colour) + " " +
                    std::to_string(lo) + " " + std::to_string(ll) + " " + std::to_string(ro) + " " +
                    std::to_string(rl) + " " + std::to_string(block));
    return -1;
}
int SetDisplayYPos(double fraction) {
    calls.push_back("SetDisplayYPos " + Num(fraction));
    return 0;
}
// Records nothing; the test sees the call through the 7.5 written to the caller's variable. The
// result 0 carries no information about the position.
int GetPlayPos(double* position) {
    *position = 7.5;
    return 0;
}
// Copies 13 bytes, the 12 characters and the terminator, without knowing the size of the buffer,
// so whoever calls it must provide at least that much room.
int GetImportSample(char* out) {
    std::strcpy(out, "/songs/a.wav");
    return 0;
}
int MainCanUndo() { return 1; }
int MainPlay(int play) {
    calls.push_back("MainPlay " + std::to_string(play));
    return -1;
}
// Ignores the track. 0.25 is exact in binary, so the test can compare with plain equality.
double GetTrackVol(int) { return 0.25; }
int SetPathForBlockType(const char* path, int block) {
    calls.push_back(std::string("SetPathForBlockType ") + path + " " + std::to_string(block));
    return 0;
}
// Prints the parent pointer as a decimal number, so a window handle given as 9 reads "9" in the
// expected line. The answer -1 plays a failed start, which the wrapper is expected to report.
int Do3DInit(const char* folder, const char* resource, int x, int y, int w, int h, void* parent, int tracks) {
    calls.push_back(std::string("Do3DInit ") + folder + "|" + resource + "|" + std::to_string(x) + "," +
                    std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h) + "|" +
                    std::to_string(reinterpret_cast<std::uintptr_t>(parent)) + "|" + std::to_string(tracks));
    return -1;
}
int Set3DParent(void* parent, int asChild) {
    calls.push_back("Set3DParent " + std::to_string(reinterpret_cast<std::uintptr_t>(parent)) + " " +
                    std::to_string(asChild));
    return 0;
}
int Move3DWindow(int x, int y, int w, int h) {
    calls.push_back("Move3DWindow " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                    std::to_string(h));
    return 0;
}
int AnimatorFullScreen(int w, int h, void* receiver) {
    calls.push_back("AnimatorFullScreen " + std::to_string(w) + "x" + std::to_string(h) + " " +
                    std::to_string(reinterpret_cast<std::uintptr_t>(receiver)));
    return 0;
}
int SetAmbientColors(int r, int g, int b) {
    calls.push_back("Ambient " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
    return 0;
}
int SetDiffuseColors(int r, int g, int b) {
    calls.push_back("Diffuse " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
    return 0;
}
int Clear3D() {
    calls.push_back("Clear3D");
    return 0;
}
using ProgressProc = int (*)(int, int);
// Lives outside the fixture and is not reset between tests, so a test that installs a listener has
// to take it out again.
ProgressProc exportProgress = nullptr;
int SetExportProgress(ProgressProc p) {
    exportProgress = p;
    calls.push_back(p ? "Progress set" : "Progress cleared");
    return 0;
}
// Puts the codec in quotes so that an empty one is still visible as ''. Start and end are cut to
// whole numbers, which keeps -1 as "-1". Returns 0 when a listener stops the render and 3 when
// both frames went through, so the result tells the two endings apart.
int DoLive3DExport(int w, int h, const char* path, double start, double end, int fps, const char* codec) {
    calls.push_back("DoLive3DExport " + std::to_string(w) + "x" + std::to_string(h) + " " + path + " " +
                    std::to_string(int(start)) + " " + std::to_string(int(end)) + " " + std::to_string(fps) + " '" +
                    codec + "'");
    // Two frames; the listener's answer after the first ends the render.
    for (int f = 1; f <= 2; ++f)
        if (exportProgress && exportProgress(f, 2) != 0) return 0;
    return 3;
}
int ExportInterleaved(const char* path, const char* video) {
    calls.push_back(std::string("ExportInterleaved ") + path + " " + video);
    return 1;
}

// The bridge's exports as far as the tests need them; every other name is a
// hole. Counts how often each name was looked up.
struct Table {
    // Functions are stored as untyped addresses, so nothing checks their signatures: each must
    // match what the gate calls under that name. The map may be edited during a test to replace,
    // remove or add an export.
    std::map<std::string, void*> exports = {
        {"DoSoundgateInit", reinterpret_cast<void*>(&Init)},
        {"AudioMainLoop", reinterpret_cast<void*>(&AudioMainLoop)},
        {"SendProxyCommand", reinterpret_cast<void*>(&Proxy)},
        {"SeekToBar", reinterpret_cast<void*>(&SeekToBar)},
        {"ArrangerCreateNewClip", reinterpret_cast<void*>(&CreateClip)},
        {"SetDisplayYPos", reinterpret_cast<void*>(&SetDisplayYPos)},
        {"GetPlayPos", reinterpret_cast<void*>(&GetPlayPos)},
        {"GetImportSample", reinterpret_cast<void*>(&GetImportSample)},
        {"MainCanUndo", reinterpret_cast<void*>(&MainCanUndo)},
        {"MainPlay", reinterpret_cast<void*>(&MainPlay)},
        {"GetTrackVol", reinterpret_cast<void*>(&GetTrackVol)},
        {"SetPathForBlockType", reinterpret_cast<void*>(&SetPathForBlockType)},
        {"Do3DInit", reinterpret_cast<void*>(&Do3DInit)},
        {"Set3DParent", reinterpret_cast<void*>(&Set3DParent)},
        {"Move3DWindow", reinterpret_cast<void*>(&Move3DWindow)},
        {"AnimatorFullScreen", reinterpret_cast<void*>(&AnimatorFullScreen)},
        {"SetAmbientColors", reinterpret_cast<void*>(&SetAmbientColors)},
        {"SetDiffuseColors", reinterpret_cast<void*>(&SetDiffuseColors)},
        {"Clear3D", reinterpret_cast<void*>(&Clear3D)},
        {"SetExportProgress", reinterpret_cast<void*>(&SetExportProgress)},
        {"DoLive3DExport", reinterpret_cast<void*>(&DoLive3DExport)},
        {"ExportInterleaved", reinterpret_cast<void*>(&ExportInterleaved)},
    };
    // Misses are counted as well as hits. Reading a name with [] creates an entry of 0, so a check
    // that the map is empty has to come before such a read.
    std::map<std::string, int> lookups;
    // The returned function keeps this table's address and reads exports at the moment of each
    // lookup. Later edits of the map are therefore seen, and the table must outlive any gate that
    // may still look up a name.
    LateLibrary::Lookup Lookup() {
        return [this](const std::string& name) -> void* {
            ++lookups[name];
            const auto it = exports.find(name);
            return it == exports.end() ? nullptr : it->second;
        };
    }
};

class Soundgate : public ::testing::Test {
protected:
    // calls is shared by the whole program, so lines left by an earlier test would otherwise break
    // the exact comparisons here.
    void SetUp() override { calls.clear(); }
    // Has to stay above gate: members are built in the order of declaration and destroyed in
    // reverse, so the table exists before its lookup is handed over and is still there when the
    // gate goes.
    Table table;
    kv_Soundgate gate{table.Lookup()};
};

TEST_F(Soundgate, BeforeTheStartNothingIsLookedUpAndEveryWrapperAnswersItsDefault) {
    // The odd starting values show whether an output was touched: a wrapper writing 0 or an empty
    // text would be noticed just as one writing real data.
    double position = -3;
    std::string text = "unchanged";
    EXPECT_EQ(gate.R_SendProxyCommand("SelectAll", 1), 0);
    EXPECT_EQ(gate.R_GetPlayPos(&position), 0);
    EXPECT_EQ(gate.R_GetImportSample(text), 0);
    EXPECT_EQ(gate.R_MainCanUndo(), 0);
    EXPECT_EQ(gate.R_GetTrackVol(0), 0.0);
    EXPECT_EQ(gate.R_SeekToBar(3), 0);
    EXPECT_EQ(position, -3);
    EXPECT_EQ(text, "unchanged");
    EXPECT_TRUE(calls.empty());
    // Stands before the block folder call below, because that one does reach the bridge and so
    // needs a lookup even ahead of the start.
    EXPECT_TRUE(table.lookups.empty());
    // The block folders go over before the start.
    gate.R_SetPathForBlockType("/zrk/Vimba50D", 1);
    EXPECT_EQ(calls, std::vector<std::string>{"SetPathForBlockType /zrk/Vimba50D 1"});
}

TEST_F(Soundgate, StartUpPassesItsArgumentsInOrderAndAnswersTheBridgesResult) {
    SoundgateStart start;
    start.modulesFolder = "/opt/v/modules";
    start.arrangerConstants = "ArrangerConstants_c.txt";
    start.x = 2010;
    start.y = 20;
    start.width = 640;
    start.height = 300;
    EXPECT_EQ(gate.R_DoSoundgateInit(start), 0);
    EXPECT_TRUE(gate.audioPI);
    ASSERT_EQ(calls.size(), 1u);
    // The test gives no mix, tempo, track count or switches, so the empty field between the two
    // bars and the tail "2.33333|48,111" show what is sent when a caller leaves them alone.
    EXPECT_EQ(calls[0], "DoSoundgateInit /opt/v/modules|ArrangerConstants_c.txt||2010,20,640,300|2.33333|48,111");

    // A failed start is answered as such, and the wrappers are open anyway.
    table.exports["DoSoundgateInit"] = reinterpret_cast<void*>(&FailingInit);
    // A new gate is needed because the first one has already bound Init and would keep using it,
    // whatever the table now holds.
    kv_Soundgate failing(table.Lookup());
    EXPECT_EQ(failing.R_DoSoundgateInit(start), -1);
    EXPECT_TRUE(failing.audioPI);
    EXPECT_FALSE(failing.Error().empty());

    // No init export at all: not bound, still open.
    table.exports.erase("DoSoundgateInit");
    // Again a new gate, since the two before it hold an address for this name. The distinct result
    // kNotBound tells a missing export from one that ran and failed.
    kv_Soundgate unbound(table.Lookup());
    EXPECT_EQ(unbound.R_DoSoundgateInit(start), kv_Soundgate::kNotBound);
    EXPECT_TRUE(unbound.audioPI);
}

TEST_F(Soundgate, ConversionsReachTheBridgeAsItsExportsTakeThem) {
    gate.R_DoSoundgateInit({});
    // Drops the start-up's own line, so that the list holds only what the calls under test send.
    calls.clear();
    struct Case {
        std::function<int32_t(kv_Soundgate&)> call;
        std::string reaches;
    };
    // The bar is rounded to a whole number with halves going to the even side: 2.5 reaches the
    // bridge as 2, 3.5 as 4 and 3.4 as 3. The display position becomes a fraction, 19 of 38 giving
    // 0.5. The clip's block arrives as -1 whether the caller gave 1 or 77.
    const Case cases[] = {
        {[](kv_Soundgate& g) { return g.R_ToggleMainLoop(1, 0, 12); }, "AudioMainLoop 1 0 12"},
        {[](kv_Soundgate& g) { return g.R_SendProxyCommand("SelectAll", 1); }, "SendProxyCommand SelectAll 1"},
        {[](kv_Soundgate& g) { return g.R_SeekToBar(2.5); }, "SeekToBar 2"},
        {[](kv_Soundgate& g) { return g.R_SeekToBar(3.5); }, "SeekToBar 4"},
        {[](kv_Soundgate& g) { return g.R_SeekToBar(3.4); }, "SeekToBar 3"},
        {[](kv_Soundgate& g) { return g.R_SetDisplayYPos(19, 38); }, "SetDisplayYPos 0.5"},
        {[](kv_Soundgate& g) { return g.R_MainPlay(1); }, "MainPlay 1"},
        {[](kv_Soundgate& g) { return g.R_ArrangerCreateNewClip(3, 8.5f, 4, "Loop", "/w/l.wav", 1, 2, 5, 6, 7, 8, 1); },
         "ArrangerCreateNewClip 3 8.5 4 Loop /w/l.wav 1 2 5 6 7 8 -1"},
        {[](kv_Soundgate& g) { return g.R_ArrangerCreateNewClip(0, 0, 1, "B", "blk", 0, 0, 0, 0, 0, 0, 77); },
         "ArrangerCreateNewClip 0 0 1 B blk 0 0 0 0 0 0 -1"},
    };
    // Comparing the whole list, not just searching it, also catches a wrapper that calls the
    // bridge twice or calls a second export.
    for (const Case& c : cases) {
        calls.clear();
        // Plain wrappers answer 0 whatever the bridge answered.
        EXPECT_EQ(c.call(gate), 0) << c.reaches;
        EXPECT_EQ(calls, std::vector<std::string>{c.reaches});
    }
    // A zero maximum gives no fraction: nothing is sent.
    calls.clear();
    gate.R_SetDisplayYPos(3, 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(Soundgate, OutputsAndResultsComeBackFromBoundExportsOnly) {
    gate.R_DoSoundgateInit({});
    double position = 0;
    gate.R_GetPlayPos(&position);
    EXPECT_EQ(position, 7.5);
    // The string goes in 513 characters long to give the bridge room to write, and must come back
    // cut at the terminator. Without the cut it would keep its full length and differ from the 12
    // characters expected.
    std::string text(513, ' ');
    gate.R_GetImportSample(text);
    EXPECT_EQ(text, "/songs/a.wav");
    EXPECT_EQ(gate.R_MainCanUndo(), 1);
    EXPECT_TRUE(gate.MainCanUndo());
    EXPECT_EQ(gate.R_GetTrackVol(2), 0.25);
    // The shell's own proxy call sees the bridge's answer.
    EXPECT_EQ(gate.SendProxyCommand("UpdateArranger", 0), 7);

    // Holes: the caller's values stay, the answer is the default.
    double offline = 9;
    std::string file = "keep";
    float x = 1, y = 2;
    EXPECT_EQ(gate.R_GetOfflinePlayPos(&offline), 0);
    EXPECT_EQ(gate.R_GetExplorerFile(file), 0);
    EXPECT_EQ(gate.R_GetNewScrollPos(&x, &y), 0);
    EXPECT_EQ(gate.R_GetMixLength(), 0.0);
    EXPECT_EQ(offline, 9);
    EXPECT_EQ(file, "keep");
    EXPECT_EQ(x, 1);
    EXPECT_EQ(gate.R_Stop3DPreview(), 0);
}

TEST_F(Soundgate, AMissingExportIsLookedUpAgainAtEveryCallAFoundOneOnce) {
    gate.R_DoSoundgateInit({});
    // Three rounds give three lookups for MainUndo, which the table lacks, but one for MainPlay,
    // whose address is kept after the first.
    for (int i = 0; i < 3; ++i) {
        gate.R_MainUndo();
        gate.R_MainPlay(0);
    }
    EXPECT_EQ(table.lookups["MainUndo"], 3);
    EXPECT_EQ(table.lookups["MainPlay"], 1);
    // An export that turns up later is bound from then on.
    table.exports["MainUndo"] = reinterpret_cast<void*>(&MainCanUndo);
    gate.R_MainUndo();
    gate.R_MainUndo();
    // Three misses came before. The first call after the export was added makes the fourth lookup
    // and binds it, and the second call uses the kept address, so the count stays at 4.
    EXPECT_EQ(table.lookups["MainUndo"], 4);
}

TEST(SoundgateLibrary, BindsTheLibraryByAbsolutePathOnly) {
    // The path comes from the build. No table takes part here, so the library has to be opened and
    // its names resolved for real.
    kv_Soundgate gate(KV_FAKE_SOUNDGATE);
    EXPECT_EQ(gate.R_DoSoundgateInit({}), 0);
    EXPECT_TRUE(gate.Library().Opened());
    // This library answers 5 where the table's function answers 7, so the result also shows which
    // of the two was reached.
    EXPECT_EQ(gate.SendProxyCommand("UpdateArranger", 0), 5);
    EXPECT_EQ(gate.R_MainCanUndo(), 1);
    EXPECT_EQ(gate.R_DoSoundgateCleanUp(), 0);

    // The first path is absolute but leads nowhere; the second is a bare name, which a dynamic
    // loader would look for in its own search directories. Both must leave the library unopened,
    // with an error text and default answers, and the clean-up must still return 0.
    for (const char* path : {"/nonexistent/libSoundgate.so", "libSoundgate.so"}) {
        kv_Soundgate missing(path);
        EXPECT_EQ(missing.R_DoSoundgateInit({}), kv_Soundgate::kNotBound) << path;
        EXPECT_FALSE(missing.Error().empty());
        EXPECT_FALSE(missing.Library().Opened());
        EXPECT_EQ(missing.SendProxyCommand("x", 0), 0);
        EXPECT_FALSE(missing.MainCanUndo());
        EXPECT_EQ(missing.R_DoSoundgateCleanUp(), 0);
    }
}

TEST_F(Soundgate, TheAnimatorStartsInItsPlaceAndAFailureIsSeen) {
    // Before the start-up only the place is kept.
    EXPECT_EQ(gate.R_Do3DInit(4, 5, 320, 240, 77), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(gate.w3D, 320);
    EXPECT_EQ(gate.parent3D, 77u);
    gate.R_DoSoundgateInit({});
    calls.clear();
    // Unlike the plain wrappers, this one hands on the bridge's -1, so the caller learns that the
    // animator did not start.
    EXPECT_EQ(gate.R_Do3DInit(1, 2, 160, 120, 9), -1);
    // The caller gave only the place and the parent 9. The folder, the resource name and the final
    // 3 are added by the gate.
    EXPECT_EQ(calls, std::vector<std::string>{"Do3DInit 3DResources|textures.erf|1,2,160,120|9|3"});
    EXPECT_EQ(gate.f3D, 25);
}

// A kept value (-1, the animator scene) becomes the place and window kept at
// the start-up and goes back to the caller; the others pass as given.
TEST_F(Soundgate, TheAnimatorWindowGoesBackToItsKeptPlaceAndParent) {
    // Called before the start-up on purpose: it sends nothing but leaves 10, 20, 320, 240 and
    // parent 77 as the kept values the rest of the test falls back on.
    gate.R_Do3DInit(10, 20, 320, 240, 77);
    // Before the start-up the values are still filled in, nothing is called.
    int32_t x = -1, y = -1, w = -1, h = -1;
    uint64_t parent = kv_Soundgate::kAnimatorScene;
    EXPECT_EQ(gate.R_Move3DWindow(x, y, w, h), 0);
    EXPECT_EQ(gate.R_Set3DParent(parent, 1), 0);
    EXPECT_EQ(gate.R_AnimatorFullScreen(1024, 768, 5), 0);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(parent, 77u);
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h}), (std::vector<int32_t>{10, 20, 320, 240}));

    gate.R_DoSoundgateInit({});
    calls.clear();
    // Each of the four numbers is replaced on its own. In the second row only the width is -1, so
    // 5, 6, -1, 100 becomes 5, 6, 320, 100.
    const struct {
        std::vector<int32_t> given, sent;
    } moves[] = {
        {{-1, -1, -1, -1}, {10, 20, 320, 240}},
        {{5, 6, -1, 100}, {5, 6, 320, 100}},  // only the width kept
        {{0, 0, 640, 480}, {0, 0, 640, 480}},
    };
    for (const auto& m : moves) {
        // The wrapper writes the final numbers back into its arguments, so it gets a copy of the
        // row; both the copy and the line sent are then compared with the expected values.
        int32_t v[4] = {m.given[0], m.given[1], m.given[2], m.given[3]};
        calls.clear();
        EXPECT_EQ(gate.R_Move3DWindow(v[0], v[1], v[2], v[3]), 0);
        EXPECT_EQ(std::vector<int32_t>(v, v + 4), m.sent);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], "Move3DWindow " + std::to_string(m.sent[0]) + "," + std::to_string(m.sent[1]) + "," +
                                std::to_string(m.sent[2]) + "," + std::to_string(m.sent[3]));
    }
    // Only kAnimatorScene is exchanged for the kept parent 77. A parent of 0 is a real value here
    // and goes through as 0, and the mode is passed on in either case.
    const struct {
        uint64_t given;
        int32_t mode;
        const char* sent;
    } parents[] = {
        {kv_Soundgate::kAnimatorScene, 1, "Set3DParent 77 1"}, {0, 1, "Set3DParent 0 1"}, {42, 0, "Set3DParent 42 0"}};
    for (const auto& p : parents) {
        uint64_t value = p.given;
        calls.clear();
        EXPECT_EQ(gate.R_Set3DParent(value, p.mode), 0);
        EXPECT_EQ(calls, std::vector<std::string>{p.sent});
    }
    // Whatever size is asked for, the bridge hears 640 x 480 and the receiver.
    calls.clear();
    EXPECT_EQ(gate.R_AnimatorFullScreen(1024, 768, 5), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"AnimatorFullScreen 640x480 5"});
}

// The light's colours and the clearing pass through after the start-up only;
// the renders answer the bridge's result, a missing bridge a failure.
TEST_F(Soundgate, TheAnimatorsColoursAndTheVideoExportsReachTheBridge) {
    EXPECT_EQ(gate.R_SetAmbientColors(1, 2, 3), 0);
    // Closed wrappers answer -1 here rather than 0, because 0 is also what the bridge returns for
    // a render the listener ended.
    EXPECT_EQ(gate.R_DoLive3DExport("/c/v.avi", -1, -1, 320, 240, 12, "MJPEG Compressor"), -1);
    EXPECT_EQ(gate.R_ExportInterleaved("/c/i.avi", "/c/v.avi"), -1);
    EXPECT_TRUE(calls.empty());
    gate.R_DoSoundgateInit({});
    calls.clear();
    gate.R_SetAmbientColors(200, 55, 40);
    gate.R_SetDiffuseColors(0, 8, 255);
    gate.R_Clear3D();
    EXPECT_EQ(calls, (std::vector<std::string>{"Ambient 200,55,40", "Diffuse 0,8,255", "Clear3D"}));

    calls.clear();
    std::vector<std::string> heard;
    // Answers true for frame 1, so the export stops there with 0 and frame 2 is never reported,
    // which leaves "1/2" as the only entry. The lambda refers to the local heard and so must not
    // stay installed after this test.
    gate.R_SetExportProgress([&heard](int32_t done, int32_t total) {
        heard.push_back(std::to_string(done) + "/" + std::to_string(total));
        return done == 1;
    });
    // The listener's "cancel" after the first frame ends the render there.
    EXPECT_EQ(gate.R_DoLive3DExport("/c/v.avi", -1, -1, 320, 240, 12, "MJPEG Compressor"), 0);
    EXPECT_EQ(heard, std::vector<std::string>{"1/2"});
    // Removes the listener before heard goes out of scope. With none installed the next export
    // runs through both frames and answers 3.
    gate.R_SetExportProgress(nullptr);
    EXPECT_EQ(gate.R_DoLive3DExport("/c/v.avi", 0, 16, 640, 480, 25, ""), 3);
    EXPECT_EQ(gate.R_ExportInterleaved("/c/i.avi", "/c/v.avi"), 1);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"Progress set", "DoLive3DExport 320x240 /c/v.avi -1 -1 12 'MJPEG Compressor'",
                                        "Progress cleared", "DoLive3DExport 640x480 /c/v.avi 0 16 25 ''",
                                        "ExportInterleaved /c/i.avi /c/v.avi"}));
}

}  // namespace
}  // namespace kv::shell::test
