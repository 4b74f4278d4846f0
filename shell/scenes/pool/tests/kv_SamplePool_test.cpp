/*
 * Drives the sample pool scene and its panels against recording doubles and compares the logged
 * calls and the pool's public fields with what is expected. A rig wires engine, bridge, organizer,
 * message box and pool together, reads a small database from a temporary folder and clears the
 * logs. Clicks enter through the pool's command handler, and effects come out as text lines such
 * as "Visible SP_FX 1" from the engine or "Seek 1" from the bridge. Setters of the engine can feed
 * commands back into the pool before they return. The panel tests extend the rig with two fakes
 * that share one log.
 */
#include "shell/scenes/pool/kv_SamplePool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include "testing/TempFolder.h"
#include "testing/WavBytes.h"
#include "testing/shell/Recorders.h"

namespace kv::shell {
namespace {

using test::RecordingBridge;
using test::RecordingEngine;

// Loud setters hand the element's command back before they return, as the
// skin engine does.
class LoudEngine : public RecordingEngine {
public:
    // Runs after the base class has logged the call, so the log shows the setter first and then
    // whatever the handler caused. While it is empty the setters just record.
    std::function<void(int32_t)> loud;
    std::map<std::string, std::string> persistedSet2;
    // Answers for set 2 alone and gives an empty string for a key that is not there, so a setting
    // read from another set looks unset to the pool.
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        const auto it = persistedSet2.find(key);
        return set == 2 && it != persistedSet2.end() ? it->second : std::string();
    }
    void PushButton(int32_t e) override {
        RecordingEngine::PushButton(e);
        if (loud) loud(e);
    }
    void SetButtonState(int32_t e, const std::string& s, bool paint) override {
        RecordingEngine::SetButtonState(e, s, paint);
        if (loud) loud(e);
    }
};

// Builds one line of the [SAMPLES] section from the fields the tests vary and fixed values for the
// rest. Record(1, "b", 1, 1) gives 1,0,"s",0,50,"b","",1,1,"",0,"" and a CR LF. The title goes in
// unescaped, so it must hold no quote.
std::string Record(int number, const std::string& title, int bars, int category) {
    return std::to_string(number) + ",0,\"s\",0,50,\"" + title + "\",\"\"," + std::to_string(bars) + "," +
           std::to_string(category) + ",\"\",0,\"\"\r\n";
}

// Members are destroyed from the last to the first, so the box and the organizer go before the
// pool, and the engine, bridge and shell state outlive all three. A new member that others point
// to belongs above them.
struct PoolRig {
    kv::test::TempFolder dir{"poolscene"};
    LoudEngine engine;
    RecordingBridge bridge;
    ShellState shell;
    SceneModules modules;
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<kv_SamplePool> pool;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<MessageBox> box;

    PoolRig() {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = "Vimba5";
        engine.appSpecials["PRODUKT"] = "vimba5";
        shell.programFolder = dir.File("bin") + "/";
        shell.UserDataFolder = dir.File("data");
        shell.downloadFolder = dir.File("cache");
        // organizerRef is still null when the pool is built. It gets the organizer below, before
        // GetScenes and the init calls run, so the pool must not use it while being constructed.
        pool = std::make_unique<kv_SamplePool>(shell, organizerRef, modules);
        modules.samplePool = pool.get();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        box = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = box.get();
        organizer->SetMessageBox(box.get());
        organizerRef = organizer.get();
        organizer->GetScenes();
        organizer->actualScene = "MAIN";
        box->FirstInit();
        box->SecondInit();
        // Set after the box is initialized and before the pool's FirstInit, so buttons pushed
        // during that init already reach TakeCommand. The lambda holds this rig's address, so a
        // rig must stay where it was built.
        engine.loud = [this](int32_t e) { pool->TakeCommand("", "", engine.NameOf(e), e, 0); };
        pool->FirstInit();
    }
    // The database, read; a view 44 beats wide with edges of 2.
    void Database(const std::string& records) {
        std::filesystem::create_directories(dir.File("ZRK"));
        std::ofstream(dir.File("ZRK/Vimba50d.inf"), std::ios::binary) << "\"T\"\r\n[SAMPLES]\r\n" << records;
        pool->samples.ReadSampleDatabase();
        pool->samples.ArchiveWidth = 44;
        pool->samples.ArchiveEdge = 2;
        pool->SecondInit();
        pool->SetPoolDefaults();
        // Drops what the setup logged, so a test's expectations start from its own first action.
        Clear();
    }
    void Clear() {
        engine.calls.clear();
        bridge.calls.clear();
    }
    // Sends a click with the index the engine gives for the name. Returns the pool's answer, 1
    // when it claims the element and 0 when not; scroll carries the scroller's place, as in
    // SP_SCROLL at 500.
    int32_t Click(const std::string& name, int32_t scroll = 0) {
        return pool->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    // Keeps the call order, and a prefix such as "Seek" catches the call whatever its arguments
    // are.
    std::vector<std::string> Bridge(const char* prefix) const {
        std::vector<std::string> out;
        for (const auto& c : bridge.calls)
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // The pool positions left visible by the engine calls so far.
    std::set<std::string> Visible() const {
        // The last call for a name wins, so a position shown and then hidden again does not count.
        // In "Visible SP_FX 1" the last space is at 13, the name is the 5 characters from 8 on,
        // and the final character is the flag.
        std::map<std::string, bool> shown;
        for (const auto& c : engine.calls) {
            if (c.rfind("Visible ", 0) != 0) continue;
            const size_t space = c.rfind(' ');
            shown[c.substr(8, space - 8)] = c.back() == '1';
        }
        std::set<std::string> out;
        for (const auto& [name, on] : shown)
            if (on) out.insert(name);
        return out;
    }
};

// Nine samples of 12 bars: each alone on a line of its own.
std::string Lines(int n, int category = 5) {
    // Numbers and titles run from 1, so Lines(2) gives S1 and S2. At n = 0 the result is empty and
    // the category has no records.
    std::string r;
    for (int i = 1; i <= n; ++i) r += Record(i, "S" + std::to_string(i), 12, category);
    return r;
}

TEST(SamplePoolScene, EachGroupShowsTwelvePositionsAndSelectsItsDefault) {
    struct Case {
        const char* scene;
        // The full set and not a subset, so a position left over from another group fails the
        // comparison. SP_HIDE_ entries fill a smaller group up to twelve: the bass group has two
        // buttons of its own and ten of these.
        std::set<std::string> visible;
        int32_t category;
    };
    const std::vector<Case> cases = {
        {"MAIN",
         {"SP_BEATS", "SP_BASS", "SP_KEYS", "SP_SPHERES", "SP_GUITAR", "SP_MALE", "SP_FEMALE", "SP_EXTRA", "SP_FX",
          "SP_EXPLORER", "SP_WWWARCHIVE", "SP_MYSOUNDS"},
         1},
        {"DRUMPADS",
         {"SP_MYSOUNDS", "SP_KICK", "SP_SNARE", "SP_HIHAT", "SP_CYMBAL", "SP_PERCUSSION", "SP_GROOVEEXTRA",
          "SP_HIDE_02", "SP_HIDE_03", "SP_HIDE_04", "SP_HIDE_05", "SP_HIDE_06"},
         13},
        {"BASSGENERATOR",
         {"SP_SAMPLES", "SP_MYSOUNDS", "SP_HIDE_01", "SP_HIDE_02", "SP_HIDE_03", "SP_HIDE_04", "SP_HIDE_05",
          "SP_HIDE_06", "SP_HIDE_08", "SP_HIDE_09", "SP_HIDE_10", "SP_HIDE_11"},
         23},
        {"CHORDGENERATOR",
         {"SP_SOUNDS", "SP_PATTERNS", "SP_MYSOUNDS", "SP_HIDE_01", "SP_HIDE_02", "SP_HIDE_03", "SP_HIDE_04",
          "SP_HIDE_05", "SP_HIDE_06", "SP_HIDE_09", "SP_HIDE_10", "SP_HIDE_11"},
         24},
        {"HYPERGENERATOR",
         {"SP_ACID", "SP_MELLOW", "SP_PERCUSSIVE", "SP_MYSOUNDS", "SP_HIDE_01", "SP_HIDE_02", "SP_HIDE_03",
          "SP_HIDE_04", "SP_HIDE_05", "SP_HIDE_06", "SP_HIDE_10", "SP_HIDE_11"},
         19},
        {"ANIMATOR",
         {"SP_LABEL_BACKGROUND", "SP_SKYBOX", "SP_SKYWALL", "SP_FLUIDS", "SP_LABEL_OBJECTS", "SP_OUTER", "SP_INNER1",
          "SP_INNER2", "SP_TYPO", "SP_STARS", "SP_HIDE_11", "SP_HIDE_12"},
         25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // A new rig for each case keeps the visibility calls of the case before out of Visible.
        PoolRig rig;
        rig.Database(Lines(2));
        rig.organizer->actualScene = c.scene;
        rig.pool->ChangePool(c.scene, false);
        EXPECT_EQ(rig.Visible(), c.visible);
        EXPECT_EQ(rig.pool->actualGroupNum, c.category);
        // A second ClearArchive would mean that the archive was filled twice for one change.
        EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
    }
}

// Positions of different groups share a place in the column: after the last
// hiding, each shown position is painted again so that it lies on top.
TEST(SamplePoolScene, ShownPositionsArePaintedOverTheHiddenOnesSharingTheirPlace) {
    // Returns the visible positions that got no "Refresh" after the last "Visible" call ending in
    // 0, so an empty set is a pass. If nothing was hidden, the search starts at the first call.
    auto paintedLast = [](const PoolRig& rig) {
        const std::vector<std::string>& calls = rig.engine.calls;
        size_t lastHide = 0;
        for (size_t i = 0; i < calls.size(); ++i)
            if (calls[i].rfind("Visible ", 0) == 0 && calls[i].back() == '0') lastHide = i;
        std::set<std::string> painted;
        for (size_t i = lastHide; i < calls.size(); ++i)
            if (calls[i].rfind("Refresh ", 0) == 0) painted.insert(calls[i].substr(8));
        std::set<std::string> missing;
        for (const std::string& name : rig.Visible())
            if (!painted.count(name)) missing.insert(name);
        return missing;
    };
    for (const char* scene :
         {"", "MAIN", "DRUMPADS", "BASSGENERATOR", "CHORDGENERATOR", "HYPERGENERATOR", "ANIMATOR"}) {
        SCOPED_TRACE(scene);
        PoolRig rig;
        rig.Database(Lines(2));
        // Database has run SecondInit already but cleared its calls, so the empty name runs it
        // once more to have them logged.
        if (*scene == 0) {
            // The start: the first group's twelve.
            rig.pool->SecondInit();
        } else {
            rig.organizer->actualScene = scene;
            rig.pool->ChangePool(scene, false);
        }
        // Without this count the check below would also pass when nothing is visible, since it
        // looks just at visible names.
        EXPECT_EQ(rig.Visible().size(), 12u);
        EXPECT_EQ(paintedLast(rig), std::set<std::string>{});
    }
}

// One category button is lit: a pick puts out the group's last one, and a
// group change puts out My sounds when another group lit it.
TEST(SamplePoolScene, OneCategoryButtonIsLit) {
    // Reads the engine's state map and not the call log, so it works across several clicks without
    // a Clear.
    auto lit = [](const PoolRig& rig) {
        std::set<std::string> out;
        for (const auto& [name, state] : rig.engine.states)
            if (name.rfind("SP_", 0) == 0 && state == "active") out.insert(name);
        return out;
    };
    PoolRig rig;
    rig.Database(Lines(2));
    rig.pool->ChangePool("MAIN", false);
    EXPECT_EQ(lit(rig), std::set<std::string>{"SP_BEATS"});
    for (const char* pick : {"SP_BASS", "SP_MYSOUNDS"}) {
        rig.Click(pick);
        EXPECT_EQ(lit(rig), std::set<std::string>{pick});
    }
    // SP_MYSOUNDS is still lit here. It belongs to the bass group as well, so it stays visible
    // after the change and would be a second lit button beside SP_SAMPLES unless it is put out.
    rig.organizer->actualScene = "BASSGENERATOR";
    rig.pool->ChangePool("BASSGENERATOR", false);
    EXPECT_EQ(lit(rig), std::set<std::string>{"SP_SAMPLES"});
}

// Checks when the archive is refilled: not for the same scene name in other letters, once for the
// first category command after a change, and not for a repeat of that command.
TEST(SamplePoolScene, SceneNamesAndTheForcedRefill) {
    PoolRig rig;
    rig.Database(Lines(2));
    rig.pool->ChangePool("MAIN", false);
    rig.Clear();
    // The same scene in other letters: nothing at all.
    rig.pool->ChangePool("main", false);
    EXPECT_TRUE(rig.engine.calls.empty());
    EXPECT_TRUE(rig.bridge.calls.empty());
    // A scene of no group: the trick button, the scroller, no visibility.
    rig.pool->ChangePool("MIXER", false);
    EXPECT_EQ(rig.engine.calls, (std::vector<std::string>{"Push SP_TRICK", "UB UB_MausUhr", "UB UB_MausZeiger",
                                                          "Scroller SP_SCROLL 1000"}));
    EXPECT_EQ(rig.pool->habIchSchon, "MIXER");
    // The first command after a ChangePool refills even the current
    // category; the current button again does nothing.
    rig.Clear();
    rig.Click("SP_BEATS");
    EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
    rig.Clear();
    rig.Click("SP_BEATS");
    EXPECT_TRUE(rig.Bridge("ClearArchive").empty());
    // No click follows the change to FXBOX, so the one refill counted here comes from ChangePool
    // itself.
    rig.pool->ChangePool("FXBOX", false);
    EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
}

TEST(SamplePoolScene, ElementsItClaims) {
    PoolRig rig;
    rig.Database(Lines(1));
    // SP_FX is marked as missing and its command below comes with element 0, which the pool must
    // leave unclaimed although the name is one of its own. A placeholder such as SP_HIDE_03 is
    // claimed, a label such as SP_LABEL_OBJECTS is not.
    rig.engine.missing = {"SP_FX"};
    EXPECT_EQ(rig.Click("SP_HIDE_03"), 1);
    EXPECT_EQ(rig.Click("SP_TRICK"), 1);
    EXPECT_EQ(rig.Click("SP_EXPLORER"), 1);
    EXPECT_EQ(rig.Click("SP_LABEL_OBJECTS"), 0);
    EXPECT_EQ(rig.pool->TakeCommand("", "", "SP_FX", 0, 0), 0);
    rig.Clear();
    EXPECT_EQ(rig.Click("SP_CLOSE"), 1);
    // The log is filtered down to the state calls, so this also shows that closing changes no
    // other button's state.
    EXPECT_EQ(rig.engine.Only({"State"}), std::vector<std::string>{"State MA_SAMPLEPOOL passive"});
    // My sounds beside the animator: claimed, nothing changes.
    rig.organizer->actualScene = "ANIMATOR";
    rig.Clear();
    EXPECT_EQ(rig.Click("SP_MYSOUNDS"), 1);
    EXPECT_TRUE(rig.bridge.calls.empty());
    rig.organizer->actualScene = "FXBOX";
    // The same click under another scene takes effect and chooses category 12, so the result above
    // depends on actualScene and not on the element.
    rig.Click("SP_MYSOUNDS");
    EXPECT_EQ(rig.pool->actualGroupNum, 12);
}

// The place runs from 1000 at the top to 0 at the end, and five lines fit the view, so 9 lines
// leave 4 steps of 1000 / 4 = 250. For 8 lines the step is 1000 / 3 cut to 333, giving 667, 334, 1
// and then 0 instead of a negative place.
TEST(SamplePoolScene, PagingLineStepsAndScrollPlaces) {
    struct Case {
        int lines;
        std::vector<std::string> jump;
        std::vector<int32_t> downPositions;
        std::vector<std::string> downSeeks;
    };
    // The jump step is a page of five lines as a share of all lines: 5000 / 9 cut to 555, 5000 / 8
    // = 625 and 5000 / 5 = 1000. A seek names the top line: at place 334 of 8 lines, (1000 - 334)
    // * 3 / 1000 = 1.998 is rounded to 2. With five lines, or none, there is nothing to scroll and
    // no seek.
    const std::vector<Case> cases = {
        {9, {"UB UB_SetJumpStep 5 555"}, {750, 500, 250, 0, 0}, {"Seek 1", "Seek 2", "Seek 3", "Seek 4", "Seek 4"}},
        {8, {"UB UB_SetJumpStep 5 625"}, {667, 334, 1, 0}, {"Seek 1", "Seek 2", "Seek 3", "Seek 3"}},
        {5, {"UB UB_SetJumpStep 5 1000"}, {1000, 1000}, {}},
        {0, {}, {1000}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        PoolRig rig;
        rig.Database(Lines(c.lines));
        rig.Click("SP_KEYS");
        EXPECT_EQ(rig.pool->actualGroupNum, 5);
        std::vector<std::string> jump;
        // What stands between the name and the step is replaced by a fixed 5, so just the step at
        // the end is compared.
        for (const auto& l : rig.engine.Only({"UB UB_SetJumpStep"}))
            jump.push_back("UB UB_SetJumpStep 5 " + l.substr(l.rfind(' ') + 1));
        EXPECT_EQ(jump, c.jump);
        rig.Clear();
        std::vector<int32_t> positions;
        for (size_t i = 0; i < c.downPositions.size(); ++i) {
            EXPECT_EQ(rig.pool->LineDownPool(), 0);
            positions.push_back(rig.pool->ScrollPos(5));
        }
        EXPECT_EQ(positions, c.downPositions);
        EXPECT_EQ(rig.Bridge("Seek"), c.downSeeks);
    }
}

TEST(SamplePoolScene, ScrollerLineUpAndCategoriesKeepTheirPlace) {
    PoolRig rig;
    // Category 5 gets 6 lines, one more than fit, and category 3 gets 9, so both can scroll but by
    // different steps, 1000 and 250.
    rig.Database(Lines(6) + Lines(9, 3));
    rig.Click("SP_KEYS");
    // The place is at the top already, so a line up is held at 1000.
    rig.pool->LineUpPool();
    EXPECT_EQ(rig.pool->ScrollPos(5), 1000);
    rig.Clear();
    // Six lines at 500: line round(0.5) = 0, halves to even.
    rig.Click("SP_SCROLL", 500);
    EXPECT_EQ(rig.Bridge("Seek"), std::vector<std::string>{"Seek 0"});
    rig.Click("SP_BASS");
    rig.pool->LineDownPool();
    rig.Clear();
    rig.Click("SP_KEYS");
    EXPECT_EQ(rig.engine.Only({"Scroller"}), std::vector<std::string>{"Scroller SP_SCROLL 500"});
    rig.Click("SP_BASS");
    EXPECT_EQ(rig.pool->ScrollPos(3), 750);
    EXPECT_EQ(rig.Bridge("Seek").back(), "Seek 1");
}

TEST(SamplePoolScene, SortChoicesRefillAtOnce) {
    PoolRig rig;
    rig.Database(Record(1, "b", 1, 1) + Record(2, "a", 2, 1));
    rig.pool->ChangePool("MAIN", false);
    // The first two keys are the same choice in different letters, so this shows both that case is
    // ignored and that choosing the current sort again still refills.
    for (const char* key : {"m_sorting_alphabetical", "M_SORTING_ALPHABETICAL", "M_SORT_LENGTH"}) {
        rig.Clear();
        rig.pool->TakeCommand("KontextMenu", key, "SP_SAMPLE_WINDOW", rig.pool->SAMPLE_WINDOW_I, 0);
        EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
        EXPECT_EQ(rig.bridge.calls.front(), "UpdateDisplay");
    }
    EXPECT_EQ(rig.pool->sortMode, "SIZE");
    const auto tail = rig.engine.calls;
    // Guards the end() - 4 below, which would leave the vector if fewer calls were logged. The log
    // was cleared at the start of the last round, so tail holds the calls of M_SORT_LENGTH alone.
    ASSERT_GE(tail.size(), 4u);
    EXPECT_EQ(
        std::vector<std::string>(tail.end() - 4, tail.end()),
        (std::vector<std::string>{"UB UB_QuickTipsOn", "UB UB_UnLockSurface", "UB UB_SetFocus", "UB UB_MausZeiger"}));
    rig.Clear();
    // An unknown key reaches the bridge with nothing, not even the UpdateDisplay that a sort
    // choice starts with.
    rig.pool->OrganizeContextMenu("M_UNKNOWN");
    EXPECT_TRUE(rig.bridge.calls.empty());
}

std::vector<uint8_t> Wave(uint32_t frames) {
    kv::test::WavBytes w;
    // The length field and the bytes after it are both frames * 2, two bytes a frame, so
    // Wave(80000) carries 160000 bytes of sound. If one changes, the other must follow.
    w.Riff().Fmt(1, 1, 44100, 16, 2).Id("data").U32(frames * 2).Raw(static_cast<size_t>(frames) * 2);
    return w.Done();
}

TEST(SamplePoolScene, RenameAndDeleteThroughTheMessageBox) {
    PoolRig rig;
    rig.Database(Lines(1));
    // Four samples are needed: "two" is renamed onto the name of "three", three samples are
    // deleted later, and one is left for the count and for the "No" answer.
    for (const char* name : {"one", "two", "three", "four"}) {
        const std::string path = rig.dir.File(std::string(name) + ".wav");
        const auto bytes = Wave(80000);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        ASSERT_NE(rig.pool->samples.InsertSample(path, false, name), 0);
    }
    rig.pool->ChangePool("MAIN", false);
    rig.Click("SP_MYSOUNDS");
    ASSERT_EQ(rig.pool->actualGroupNum, 12);

    // Rename: the question names the file; only answer 1 with a name acts.
    rig.bridge.clickedSample = "two";
    rig.Clear();
    // The menu call opens the question and marks the box with kRenameAnswer. The test then calls
    // the answer method itself, so no dialog has to be clicked.
    rig.pool->OrganizeContextMenu("M_RENAME_SAMPLE");
    EXPECT_EQ(rig.box->answerTo, kv_SamplePool::kRenameAnswer);
    bool pathShown = false;
    std::string lastFocus;
    // The last focus call is what counts, since an earlier one may have given the keyboard to
    // another window before the box took it.
    for (const auto& c : rig.engine.calls) {
        pathShown |= c.find(rig.dir.File("two.wav")) != std::string::npos;
        if (c.rfind("UB UB_SetFocus", 0) == 0) lastFocus = c;
    }
    EXPECT_TRUE(pathShown);
    // The box keeps the keyboard for its name field.
    EXPECT_EQ(lastFocus, "UB UB_SetFocus " + std::to_string(rig.organizer->GetSceneIndex("DIALOGBOX")));
    rig.pool->DLT001_SampleName_Answer(2, "zwei");
    rig.pool->DLT001_SampleName_Answer(1, "");
    EXPECT_TRUE(rig.Bridge("ReplaceText").empty());
    // A name another sample has (in another case too): the sample takes it
    // with " (1)", and so do the song's clips.
    auto rename = [&rig](const char* from, const char* to) {
        rig.bridge.clickedSample = from;
        rig.pool->OrganizeContextMenu("M_RENAME_SAMPLE");
        rig.pool->DLT001_SampleName_Answer(1, to);
    };
    rig.Clear();
    rename("two", "THREE");
    EXPECT_EQ(rig.Bridge("ReplaceText"), (std::vector<std::string>{"ReplaceText 'two' 'THREE (1)'"}));
    // The renamed sample has left its old name, while the one it clashed with is still found under
    // its own.
    EXPECT_EQ(rig.pool->samples.Find("two"), 0);
    EXPECT_NE(rig.pool->samples.Find("three"), 0);
    // Its own name in another case is no clash.
    rig.Clear();
    rename("THREE (1)", "three (1)");
    rename("three (1)", "zwei");
    EXPECT_EQ(rig.Bridge("ReplaceText"),
              (std::vector<std::string>{"ReplaceText 'THREE (1)' 'three (1)'", "ReplaceText 'three (1)' 'zwei'"}));

    // Delete: three selected clips, three deletions, one refill.
    rig.pool->OrganizeContextMenu("M_DELETE_SAMPLE");
    EXPECT_EQ(rig.box->answerTo, kv_SamplePool::kDeleteAnswer);
    // The selection is set after the question was asked, so the pool has to read it when the
    // answer comes. Of the four samples three go, which leaves the 1 counted for category 12
    // below.
    rig.bridge.selectedWaves = {"one", "zwei", "three"};
    rig.Clear();
    rig.pool->DLS005_DeleteSample_Answer(1);
    EXPECT_EQ(rig.Bridge("DeleteSound"),
              (std::vector<std::string>{"DeleteSound 'one'", "DeleteSound 'zwei'", "DeleteSound 'three'"}));
    EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
    EXPECT_EQ(rig.pool->samples.CategoryRecordCount[12], 1);
    // "No" deletes nothing and refreshes all the same.
    rig.bridge.selectedWaves = {"four"};
    rig.Clear();
    rig.pool->DLS005_DeleteSample_Answer(2);
    EXPECT_TRUE(rig.Bridge("DeleteSound").empty());
    EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
}

TEST(SamplePoolScene, RightClickMenusAndDamageMessage) {
    struct Case {
        int32_t category;
        std::string clicked;
        std::vector<std::string> menu;
    };
    // The number in the menu call depends on both category and click: 2 for a sample clicked in
    // category 12, 1 for an empty place there or for a sample in category 1. Categories 22 and 28
    // open no menu even with a sample clicked.
    const std::vector<Case> cases = {
        {12, "mine", {"PoolMenu SP_SAMPLE_WINDOW 2"}},
        {12, "", {"PoolMenu SP_SAMPLE_WINDOW 1"}},
        {1, "Kick", {"PoolMenu SP_SAMPLE_WINDOW 1"}},
        {22, "Basic", {}},
        {28, "ring", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.category);
        PoolRig rig;
        rig.Database("");
        // Set directly, so a case does not depend on the button or scene that leads to its
        // category.
        rig.pool->actualGroupNum = c.category;
        rig.bridge.clickedSample = c.clicked;
        rig.pool->ArchiveRightClick();
        EXPECT_EQ(rig.engine.Only({"PoolMenu"}), c.menu);
    }
    PoolRig rig;
    rig.engine.texts["M_DATABASE_DAMAGED"] = "%1 records skipped, the first on line %2";
    rig.Database(Record(1, "a", 1, 1) + "x,0\r\n" + Record(3, "c", 9000, 1));
    rig.pool->ReportDamage();
    rig.pool->ReportDamage();
    int shown = 0;
    for (const auto& c : rig.engine.calls)
        shown += c.find("2 records skipped, the first on line 4") != std::string::npos;
    EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace kv::shell

namespace kv::shell {
namespace {

// The panels as the pool drives them, one log line per call.
struct PanelLog {
    // Both fakes write here, so the order of calls across the two panels can be checked and not
    // just the order within one.
    std::vector<std::string> lines;
    // Hands the lines out and leaves the log empty, so the next Take shows just what happened
    // since.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class FakeArchive final : public ArchivePanel {
public:
    explicit FakeArchive(PanelLog& log) : log_(log) {}
    void SetHeigth(int32_t h) override { log_.lines.push_back("archiv height " + std::to_string(h)); }
    void SetWidth(int32_t w) override { log_.lines.push_back("archiv width " + std::to_string(w)); }
    void SetTop(int32_t y) override { log_.lines.push_back("archiv top " + std::to_string(y)); }
    void SetLeft(int32_t x) override { log_.lines.push_back("archiv left " + std::to_string(x)); }
    void SetURL(const std::string& a) override { log_.lines.push_back("archiv url " + a); }
    void SetParentWindow(uint64_t p) override { log_.lines.push_back("archiv parent " + std::to_string(p)); }
    void SetVisible(bool v) override { log_.lines.push_back(std::string("archiv ") + (v ? "shown" : "hidden")); }

private:
    PanelLog& log_;
};

class FakeExplorer final : public ExplorerPanel {
public:
    explicit FakeExplorer(PanelLog& log) : log_(log) {}
    // Returned by reference and not logged, so the pool edits the list in place and a test reads
    // filter to see the result.
    std::vector<std::string>& FileFilter() override { return filter; }
    void ListBkColor(uint32_t c) override { log_.lines.push_back("ex list " + std::to_string(c)); }
    void TreeBkColor(uint32_t c) override { log_.lines.push_back("ex tree " + std::to_string(c)); }
    void ChangeRoot(const std::string& p) override { log_.lines.push_back("ex root '" + p + "'"); }
    void SetRect(int32_t l, int32_t t, int32_t w, int32_t h) override {
        log_.lines.push_back("ex rect " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(w) + " " +
                             std::to_string(h));
    }
    void SetParentWindow(uint64_t p) override { log_.lines.push_back("ex parent " + std::to_string(p)); }
    void SetVisible(bool v) override { log_.lines.push_back(std::string("ex ") + (v ? "shown" : "hidden")); }
    std::vector<std::string> filter;

private:
    PanelLog& log_;
};

// Adds factories for the panels and a fixed place for them to the pool rig. The log is destroyed
// before the base part that holds the pool, so a fake must not write to it from its destructor.
struct PanelRig : PoolRig {
    PanelLog log;
    // Count how often the pool asks for a new panel; a count above 1 means that a click made a
    // second one instead of showing the first.
    int archives = 0, explorers = 0;
    std::string poolWindow;
    PanelRig() {
        Database(Lines(1));
        engine.appSpecials["ARCHIVESERVER"] = "archive.example";
        pool->newArchivPanel = [this] {
            ++archives;
            return std::make_unique<FakeArchive>(log);
        };
        pool->newExplorerPanel = [this] {
            ++explorers;
            return std::make_unique<FakeExplorer>(log);
        };
        // Kept as text because the fakes log parents in decimal; a panel that is put away gets
        // parent 0 instead.
        poolWindow = std::to_string(engine.SceneWindowHandle(organizer->GetSceneIndex("SAMPLEPOOL")));
        pool->archivLeft = 10;
        pool->archivTop = 20;
        pool->archivWidth = 300;
        pool->archivHeight = 120;
    }
};

TEST(PoolPanels, TheFirstClickSetsAPanelUpALaterOneOnlyShowsIt) {
    PanelRig rig;
    // Size, place and addresses come first, the offline page before the server's, and parent and
    // visibility last, so the panel is not shown until it is set up.
    EXPECT_EQ(rig.Click("SP_WWWARCHIVE"), 1);
    EXPECT_EQ(rig.log.Take(),
              (std::vector<std::string>{"archiv height 120", "archiv width 300", "archiv top 20", "archiv left 10",
                                        "archiv url " + rig.shell.programFolder + "offline.htm",
                                        "archiv url http://archive.example/software/int/soundarchive.hbs",
                                        "archiv parent " + rig.poolWindow, "archiv shown"}));
    EXPECT_TRUE(rig.pool->archivDa);
    // A repeat click attaches and shows the panel again without setting an address, so the page in
    // it is not loaded anew.
    EXPECT_EQ(rig.Click("SP_WWWARCHIVE"), 1);
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"archiv parent " + rig.poolWindow, "archiv shown"}));
    EXPECT_EQ(rig.archives, 1);

    EXPECT_EQ(rig.Click("SP_EXPLORER"), 1);
    // Ex() gives the general panel type, and the cast is needed to reach filter. The assertion
    // below ends the test before a null pointer is used.
    const auto* explorer = dynamic_cast<FakeExplorer*>(rig.pool->Ex());
    ASSERT_NE(explorer, nullptr);
    EXPECT_EQ(explorer->filter, (std::vector<std::string>{"*.mp3", "*.wav", "*.zrk"}));
    // 0xD0EFFF: red 255, green 239, blue 208.
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"ex list 13692927", "ex tree 13692927", "ex root ''",
                                                        "ex rect 10 20 300 120", "archiv hidden", "archiv parent 0",
                                                        "ex parent " + rig.poolWindow, "ex shown"}));
    EXPECT_FALSE(rig.pool->archivDa);
    EXPECT_TRUE(rig.pool->explorerDa);
    EXPECT_EQ(rig.Click("SP_EXPLORER"), 1);
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"ex parent " + rig.poolWindow, "ex shown"}));
    // Appending the filters again on the repeat click would make this 6.
    EXPECT_EQ(explorer->filter.size(), 3u);
    EXPECT_EQ(rig.explorers, 1);
}

TEST(PoolPanels, EachPanelHidesTheOtherAndACategoryHidesBoth) {
    PanelRig rig;
    rig.Click("SP_EXPLORER");
    rig.Click("SP_WWWARCHIVE");
    EXPECT_TRUE(rig.pool->archivDa);
    EXPECT_FALSE(rig.pool->explorerDa);
    rig.log.Take();
    // A set-up archive shown again still takes the explorer away.
    rig.Click("SP_EXPLORER");
    rig.log.Take();
    rig.Click("SP_WWWARCHIVE");
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"ex hidden", "ex parent 0", "archiv parent " + rig.poolWindow,
                                                        "archiv shown"}));
    // The lit category button comes back with a panel.
    EXPECT_EQ(rig.engine.states["SP_BEATS"], "active");
    rig.Clear();
    rig.Click("SP_BASS");
    // The panel is hidden first and then loses its parent. The explorer gets no calls because the
    // archive click had already put it away.
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"archiv hidden", "archiv parent 0"}));
    EXPECT_FALSE(rig.pool->archivDa);
    EXPECT_FALSE(rig.pool->explorerDa);
    EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
    rig.Click("SP_EXPLORER");
    rig.log.Take();
    rig.Click("SP_BEATS");
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"ex hidden", "ex parent 0"}));
    // The lit category (Beats now, lit again with the panel) brings the
    // archive view back too.
    rig.Click("SP_EXPLORER");
    rig.log.Take();
    rig.Clear();
    rig.Click("SP_BEATS");
    EXPECT_EQ(rig.log.Take(), (std::vector<std::string>{"ex hidden", "ex parent 0"}));
    EXPECT_EQ(rig.Bridge("ClearArchive").size(), 1u);
    // Without a panel the lit category changes nothing.
    rig.Clear();
    rig.Click("SP_BEATS");
    EXPECT_TRUE(rig.Bridge("ClearArchive").empty());
}

TEST(PoolPanels, TheArchiveServerComesFromTheSettingThenTheSkin) {
    struct Case {
        const char* setting;
        const char* skin;
        const char* address;
    };
    // The setting wins over the skin when both are given. A trailing slash is dropped and the http
    // scheme is put in front when none is given; with neither source the address is empty, and no
    // page is added to it.
    for (const Case& c : {Case{"", "", ""}, Case{"", "archive.example", "http://archive.example"},
                          Case{"https://mine.example/", "archive.example", "https://mine.example"},
                          Case{"127.0.0.1:8080", "", "http://127.0.0.1:8080"}}) {
        PanelRig rig;
        rig.engine.appSpecials["ARCHIVESERVER"] = c.skin;
        rig.engine.persistedSet2["ArchiveServer"] = c.setting;
        const std::string want = *c.address ? std::string(c.address) + kv_SamplePool::kArchivePage : "";
        EXPECT_EQ(rig.pool->OnlineArchiveAddress(), want) << c.setting << " " << c.skin;
    }
    // Without a server the offline page is the only one.
    PanelRig rig;
    // Replaces the server that the rig's constructor put in. The setting is empty too, so no
    // address is left.
    rig.engine.appSpecials["ARCHIVESERVER"] = "";
    rig.Click("SP_WWWARCHIVE");
    int urls = 0;
    for (const std::string& line : rig.log.lines) urls += line.rfind("archiv url", 0) == 0 ? 1 : 0;
    EXPECT_EQ(urls, 1);
}

TEST(PoolPanels, WithoutFormsTheButtonsAreStillClaimed) {
    // A plain PoolRig sets neither panel factory, so there is no form to show. The flags archivDa
    // and explorerDa still follow the clicks, exclude each other and fall when a category is
    // chosen.
    PoolRig rig;
    rig.Database(Lines(1));
    EXPECT_EQ(rig.Click("SP_WWWARCHIVE"), 1);
    EXPECT_TRUE(rig.pool->archivDa);
    EXPECT_EQ(rig.Click("SP_EXPLORER"), 1);
    EXPECT_FALSE(rig.pool->archivDa);
    EXPECT_TRUE(rig.pool->explorerDa);
    rig.Click("SP_BASS");
    EXPECT_FALSE(rig.pool->explorerDa);
}

}  // namespace
}  // namespace kv::shell
