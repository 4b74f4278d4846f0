/*
 * Stands in for the skin engine and the sound side: calls that matter to a test append a line to a
 * log, and answers come from public fields the test sets beforehand. The engine numbers elements
 * when they are first looked up by name and turns the numbers back into names later, so its log
 * and its maps of states, texts and lists are keyed by name. Callbacks run after the line and the
 * new value are stored, which lets a test drive shell code from inside a call. Engine and bridge
 * keep separate logs, so the order between the two is not recorded.
 */
#pragma once
// A skin engine and an audio side that record every call as a line of text,
// for the table tests of the shell's state and of the layers above it.
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/CaseFolding.h"
#include "shell/state/ShellState.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell::test {

// The scenes of the default order; index = position + 1.
inline const std::vector<std::string> kSceneNames = {
    "MAIN",           "MIXER",     "MIXERBOOSTER",    "MIXEREFFECTS",   "FXBOX",       "EQ",
    "ECHO",           "ANIMATOR",  "BASSGENERATOR",   "CHORDGENERATOR", "DRUMMATRIX",  "DRUMPADS",
    "HYPERGENERATOR", "IMPRESSUM", "RECORDINGSTUDIO", "SAMPLEPOOL",     "VIDEOEXPORT", "VIDEOEXPORTADVANCED",
    "VOICEGENERATOR", "DIALOGBOX"};

// Commanded setters log, store the value and then call back; the silent ones never call back.
// Plain getters log nothing, so how often the shell polls a value does not change what a test
// compares.
class RecordingEngine : public SkinEngine {
public:
    std::vector<std::string> calls;
    // A copy of the default list, so a test can shorten or reorder its own scenes without touching
    // the shared names. SceneCount, SceneOf and SceneRect all follow this copy.
    std::vector<std::string> scenes = kSceneNames;
    std::map<std::string, std::string> states;       // element name to button state
    std::map<std::string, std::string> specials;     // "ELEMENT/KEY" to value
    std::map<std::string, std::string> appSpecials;  // application specials
    std::map<std::string, std::string> texts;        // skin texts
    std::map<std::string, std::string> editTexts;    // text fields
    std::vector<std::string> missing;                // element names the skin lacks
    int32_t initResult = 0;
    int32_t cursorX = 300, cursorY = 200;
    std::map<int32_t, bool> keys;

    // Returns the log as one text and empties it, so the next call shows only what came later.
    // Each line ends with a line break: two calls A and B give "A\nB\n", and no calls give an
    // empty string. The counts in introEnds are left alone and refer to the log's length at the
    // time.
    std::string Take() {
        std::string all;
        for (const auto& c : calls) all += c + "\n";
        calls.clear();
        return all;
    }
    // Lines that begin with one of the prefixes.
    std::vector<std::string> Only(std::initializer_list<const char*> prefixes) const {
        // A line counts only if the prefix stands at its very start, which is what rfind with
        // position 0 tests. The order of the log is kept, the log is not emptied, and a line that
        // fits two of the prefixes is listed twice.
        std::vector<std::string> out;
        for (const auto& c : calls)
            for (const char* p : prefixes)
                if (c.rfind(p, 0) == 0) out.push_back(c);
        return out;
    }
    // Scene numbers start at 1: with the default list 1 is "MAIN" and 20 is "DIALOGBOX". A number
    // outside the list is written as it is, such as "#0" or "#21", so a wrong index shows up in
    // the log. The lower bound is tested before the cast to an unsigned type.
    std::string SceneOf(int32_t i) const {
        return i >= 1 && static_cast<size_t>(i) <= scenes.size() ? scenes[static_cast<size_t>(i - 1)]
                                                                 : "#" + std::to_string(i);
    }
    // Element 0 means not found and is written "-"; a number that ElementIndex never gave out is
    // written "?". The two marks let a log tell a missing element from a wrong number.
    std::string NameOf(int32_t element) const {
        if (element == 0) return "-";
        const auto it = byIndex_.find(element);
        return it == byIndex_.end() ? "?" : it->second;
    }
    // Takes the line by value and moves it into the log, so callers can pass a freshly built
    // string without another copy.
    void Log(std::string line) { calls.push_back(std::move(line)); }

    int32_t SetFlags(const std::string& f) override {
        Log("SetFlags " + f);
        return 0;
    }
    // For each EndIntro, how many calls were logged before it (kept apart
    // from the log, which the tests compare whole).
    std::vector<size_t> introEnds;
    int32_t EndIntro() override {
        // Notes the length of the log at this moment: a 3 means that three calls were logged
        // before the intro ended, counted since the last Take.
        introEnds.push_back(calls.size());
        return 0;
    }
    std::string grafikStr = "grafiki\\";
    std::string GetGrafikStr() override { return grafikStr; }
    // The third argument is ignored and does not appear in the line. The black start adds "
    // OnBlack" at the end; otherwise nothing is added. The answer is initResult, so a test can
    // choose how the start turns out.
    int32_t Init(const std::string& ini, const std::string& app, const std::string&, bool onBlack) override {
        Log("Init " + ini + " " + app + (onBlack ? " OnBlack" : ""));
        return initResult;
    }
    std::string ApplicationSpecial(const std::string& key) override {
        auto it = appSpecials.find(key);
        return it == appSpecials.end() ? "" : it->second;
    }
    // A text that was not set comes back as its own key, so the log shows which text the shell
    // asked for. The specials differ: they answer an empty string when unset.
    std::string Text(const std::string& key) override {
        auto it = texts.find(key);
        return it == texts.end() ? key : it->second;
    }
    int32_t SceneCount() override { return static_cast<int32_t>(scenes.size()); }
    std::string SceneName(int32_t i) override { return SceneOf(i); }
    int32_t LoadSources(int32_t i) override {
        Log("LoadSources " + SceneOf(i));
        return 0;
    }
    int32_t PaintScene(int32_t i) override {
        Log("PaintScene " + SceneOf(i));
        return 0;
    }
    void SetScene(int32_t parent, const std::vector<int32_t>& children) override {
        std::string line = "SetScene " + SceneOf(parent) + ":";
        // Children that are 0 are left out, and the one in slot 9 is marked. Parent 1 with child 2
        // in slot 0 and child 5 in slot 9 reads "SetScene MAIN: MIXER 9=FXBOX". The other slots
        // are not shown, only their order.
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] != 0) line += " " + (i == 9 ? std::string("9=") : std::string()) + SceneOf(children[i]);
        Log(line);
    }
    int32_t SceneSetModal(int32_t i) override {
        Log("SetModal " + SceneOf(i));
        return 0;
    }
    int32_t SceneResetModal() override {
        Log("ResetModal");
        return 0;
    }
    int32_t SceneResetPos(int32_t i) override {
        Log("ResetPos " + SceneOf(i));
        return 0;
    }
    // A made-up handle that tells the scene: MAIN gives 1001, MIXER 1002. When it reaches the
    // bridge, a line such as "Parent 1001" shows which scene's window was passed.
    uint64_t SceneWindowHandle(int32_t i) override { return static_cast<uint64_t>(1000 + i); }
    // The list of missing elements is checked first on each call, so a name added to it later
    // answers 0 even if it already has a number. Otherwise a known name keeps its number, and a
    // new one gets the next, starting at 1. No entry is ever removed, so a number is not given out
    // twice.
    int32_t ElementIndex(const std::string& name) override {
        for (const auto& m : missing)
            if (SameName(m, name)) return 0;
        auto it = byName_.find(name);
        if (it != byName_.end()) return it->second;
        const int32_t i = static_cast<int32_t>(byName_.size()) + 1;
        byName_[name] = i;
        byIndex_[i] = name;
        return i;
    }
    void PushButton(int32_t e) override {
        // Logged before the callback runs, so whatever the callback causes appears after the push
        // that caused it.
        Log("Push " + NameOf(e));
        if (onPush) onPush(NameOf(e));
    }
    void SetButtonState(int32_t e, const std::string& s, bool) override {
        Log("State " + NameOf(e) + " " + s);
        // The state is stored before onState runs, so a handler that asks GetButtonState sees the
        // new value.
        states[NameOf(e)] = s;
        if (onState) onState(NameOf(e));
    }
    // Logs and stores like SetButtonState but does not call onState. The different first word lets
    // a test tell which of the two the shell chose.
    void SetButtonStateSilent(int32_t e, const std::string& s, bool) override {
        Log("Silent " + NameOf(e) + " " + s);
        states[NameOf(e)] = s;
    }
    std::string GetButtonState(int32_t e) override {
        auto it = states.find(NameOf(e));
        // A button no one has set counts as "passive", so tests need to fill in only the states
        // that differ.
        return it == states.end() ? "passive" : it->second;
    }
    void SetElementVisible(int32_t e, bool v) override { Log("Visible " + NameOf(e) + (v ? " 1" : " 0")); }
    void SetText(int32_t e, const std::string& t, const std::string& colour, const std::string&) override {
        Log("Text " + NameOf(e) + " '" + t + "'" + (colour.empty() ? "" : " " + colour));
    }
    void RefreshElement(int32_t e) override { Log("Refresh " + NameOf(e)); }
    std::string TextEditGetText(int32_t e) override { return editTexts[NameOf(e)]; }
    void TextEditSetTextSilent(int32_t e, const std::string& t) override {
        Log("EditSilent " + NameOf(e) + " '" + t + "'");
        editTexts[NameOf(e)] = t;
    }
    std::string ElementSpecial(int32_t e, const std::string& key) override {
        auto it = specials.find(NameOf(e) + "/" + key);
        return it == specials.end() ? "" : it->second;
    }
    Rect4 ElementRect(int32_t e) override {
        // Built from the element's number so that different elements get different rectangles:
        // element 5 gives {5, 6, 7, 8}. A test can recognise from the numbers which element was
        // measured.
        const int32_t i = e;
        return {i, i + 1, i + 2, i + 3};
    }
    // A fixed answer that does not follow the setters; what the shell commanded is found in
    // scrollerValues.
    int32_t GetScrollerValue(int32_t) override { return 7; }
    // Only logs: neither scrollerValues nor onScroller is touched, in contrast to
    // SetScrollerValue.
    void SetScrollerValueSilent(int32_t e, int32_t v, bool) override {
        Log("Scroller " + NameOf(e) + " " + std::to_string(v));
    }
    int32_t UniversalBefehl(const std::string& command, const std::vector<int32_t>& values) override {
        std::string line = "UB " + command;
        for (int32_t v : values) line += " " + std::to_string(v);
        Log(line);
        return 0;
    }
    // Counted instead of logged, so repeated passes do not fill the log that tests compare.
    void MainLoop() override { ++mainLoops; }
    void CursorPos(int32_t& x, int32_t& y) override {
        x = cursorX;
        y = cursorY;
    }
    // Indexing the map adds an unknown key as false, so a key is up until a test sets it.
    bool KeyDown(int32_t key) override { return keys[key]; }
    int32_t WritePersistence() override {
        Log("WritePersistence");
        return 1;
    }
    void Minimize() override { Log("Minimize"); }

    int mainLoops = 0;
    std::function<void(const std::string&)> onPush;

    // ---- arranger scene: commanded scrollers, popups, file dialogs, opener
    // Called after a commanded state or scroller change (the element's name),
    // as the engine reports the element's command.
    std::function<void(const std::string&)> onState, onScroller;
    // Answers of the file dialog by sub-command in upper case, or by
    // "SUBCOMMAND value1" for one value.
    std::map<std::string, std::string> dialogAnswers;
    void SetScrollerValue(int32_t e, double v) override {
        char value[32];
        // The %g form drops trailing zeros and keeps six significant digits: 100.0 reads "100" and
        // 0.5 reads "0.5". Expected lines in tests have to be written the same way.
        std::snprintf(value, sizeof value, "%g", v);
        Log("ScrollerCmd " + NameOf(e) + " " + value);
        scrollerValues[NameOf(e)] = v;
        if (onScroller) onScroller(NameOf(e));
    }
    int32_t PopupScroller_Popup(int32_t e) override {
        Log("PopupScroller " + NameOf(e));
        return 0;
    }
    int32_t ContextMenu_PopupContextMenu(int32_t e, int32_t n) override {
        Log("ContextMenu " + NameOf(e) + " " + std::to_string(n));
        return 0;
    }
    std::string UNIDialogbefehl(int32_t e, const std::string& command, const std::string& v1,
                                const std::string& v2) override {
        // Only the sub-command is raised to upper case; the values stay as given, and empty ones
        // are left out of the line. The log therefore does not depend on how the caller spells the
        // command.
        const std::string upper = ascii::UpperCase(command);
        Log("Dialog " + NameOf(e) + " " + upper + (v1.empty() ? "" : " " + v1) + (v2.empty() ? "" : " '" + v2 + "'"));
        // The narrower answer wins: for "open" with the value "wav" the key "OPEN wav" is tried
        // first, then "OPEN". With neither set the answer is an empty string.
        if (auto it = dialogAnswers.find(upper + " " + v1); it != dialogAnswers.end()) return it->second;
        if (auto it = dialogAnswers.find(upper); it != dialogAnswers.end()) return it->second;
        return {};
    }
    // Whether the desktop has a program that shows documents.
    bool opensDocuments = true;
    bool OpenDocumentFile(const std::string& path) override {
        // The attempt is logged even when opensDocuments is false, so a test can check both the
        // call and how the shell deals with the refusal.
        Log("OpenDocument " + path);
        return opensDocuments;
    }
    bool OpenWebAddress(const std::string& address) override {
        Log("OpenWeb " + address);
        return true;
    }

private:
    // The two maps mirror each other and are filled together in ElementIndex. An entry in the
    // first alone would make NameOf answer "?" for a valid number.
    std::map<std::string, int32_t> byName_;
    std::map<int32_t, std::string> byIndex_;

public:
    // ---- sample pool
    int32_t barWidth = 60;
    // Whole-number scaling in which 60 leaves values unchanged. With barWidth 30 a value of 45
    // gives 45 * 30 / 60 = 22, the fraction being dropped; multiplying first keeps it from being
    // lost earlier.
    int32_t CalcKoordinate(int32_t value, int32_t) override { return value * barWidth / 60; }
    int32_t SamplePool_CallContextmenu(int32_t e, int32_t n) override {
        Log("PoolMenu " + NameOf(e) + " " + std::to_string(n));
        return 0;
    }
    // The main scene's centring offset on the screen.
    int32_t centerX = 0, centerY = 0;
    int32_t GetCenterX() override { return centerX; }
    int32_t GetCenterY() override { return centerY; }
    // Scene name to where the skin places it; others lie at 0, 0 with no size.
    std::map<std::string, Rect4> sceneRects;
    Rect4 SceneRect(int32_t sceneIndex) override {
        // A scene number outside the list gives an empty rectangle instead of reading past the
        // names. The subtraction below relies on this check.
        if (sceneIndex < 1 || static_cast<size_t>(sceneIndex) > scenes.size()) return {};
        const auto it = sceneRects.find(scenes[static_cast<size_t>(sceneIndex - 1)]);
        return it == sceneRects.end() ? Rect4{} : it->second;
    }

    // ---- idle passes: what MsUntilDue answers (0: busy, as a real engine
    // with work running)
    uint32_t msUntilDue = 0;
    uint32_t MsUntilDue() override { return msUntilDue; }

    // ---- generator grids and rulers
    void PlayMe(int32_t e, double t, double width) override {
        // Both numbers are written with %g behind the element's name, so 1.5 and 200 read "PlayMe
        // NAME 1.5 200".
        char line[96];
        std::snprintf(line, sizeof line, " %g %g", t, width);
        Log("PlayMe " + NameOf(e) + line);
    }
    void StopMe(int32_t e) override { Log("StopMe " + NameOf(e)); }

    // The last value a commanded scroller change set, by element name.
    std::map<std::string, double> scrollerValues;

    // ---- list elements by name (entries, selected and top entry, lines
    // shown) and the selected part of text fields
    struct ListState {
        // Positions count from 0. A list comes into being on first use, with no entries and four
        // lines shown, so a test need not set it up.
        std::vector<std::string> entries;
        int32_t selected = 0, top = 0, visible = 4;
    };
    std::map<std::string, ListState> lists;
    std::map<std::string, std::string> selections;
    // Called after a commanded selection (the list's name), as the engine
    // reports the list's command.
    std::function<void(const std::string&)> onList;
    // Element 0 is refused with 0 and creates no list; otherwise the entry goes to the end and the
    // answer is 1. Filling a list is not logged, so tests check entries instead.
    int32_t List_AddElement(int32_t e, const std::string& text) override {
        if (e != 0) lists[NameOf(e)].entries.push_back(text);
        return e != 0 ? 1 : 0;
    }
    int32_t List_DeleteElement(int32_t e, int32_t i) override {
        if (e == 0) return 0;
        auto& entries = lists[NameOf(e)].entries;
        // Rejects positions outside the list with 0 and changes nothing. After a deletion later
        // entries move up by one: removing 1 of three turns entry 2 into entry 1. The selected and
        // top positions are not adjusted.
        if (i < 0 || static_cast<size_t>(i) >= entries.size()) return 0;
        entries.erase(entries.begin() + i);
        return 1;
    }
    int32_t List_GetSelectedIndex(int32_t e) override { return e == 0 ? 0 : lists[NameOf(e)].selected; }
    void List_SetSelectedIndex(int32_t e, int32_t i) override {
        if (e == 0) return;
        Log("ListSelect " + NameOf(e) + " " + std::to_string(i));
        // Stored before onList runs, so a handler that asks for the selection gets the new one.
        // The position is taken as given, without a check against the entries.
        lists[NameOf(e)].selected = i;
        if (onList) onList(NameOf(e));
    }
    // Leaves no line and calls no handler; only the stored selection changes, and a test reads it
    // from lists.
    void List_SetSelectedIndexSilent(int32_t e, int32_t i) override {
        if (e != 0) lists[NameOf(e)].selected = i;
    }
    int32_t List_GetElementsVisible(int32_t e) override { return e == 0 ? 0 : lists[NameOf(e)].visible; }
    int32_t List_GetListCount(int32_t e) override {
        return e == 0 ? 0 : static_cast<int32_t>(lists[NameOf(e)].entries.size());
    }
    int32_t List_GetTopElement(int32_t e) override { return e == 0 ? 0 : lists[NameOf(e)].top; }
    // Logs and stores the position without comparing it with the number of entries, and answers 1
    // for any element but 0.
    int32_t List_SetTopElement(int32_t e, int32_t i) override {
        if (e == 0) return 0;
        Log("ListTop " + NameOf(e) + " " + std::to_string(i));
        lists[NameOf(e)].top = i;
        return 1;
    }
    // A position before the start or past the end gives an empty string, the same answer as an
    // empty entry. Element 0 is sorted out first so that no list is created for it.
    std::string List_GetElement(int32_t e, int32_t i) override {
        if (e == 0) return {};
        const auto& entries = lists[NameOf(e)].entries;
        return i >= 0 && static_cast<size_t>(i) < entries.size() ? entries[static_cast<size_t>(i)] : std::string();
    }
    std::string TextEdit_GetSelectedText(int32_t e) override { return e == 0 ? std::string() : selections[NameOf(e)]; }
};

// Most methods log a line and answer 0. Questions such as levels, lengths and positions are
// answered from fields without a line, so polling them leaves the log as it is. Text is put in
// quotes in several lines so that blanks and empty names can be seen.
class RecordingBridge : public SoundBridge {
public:
    std::vector<std::string> calls;
    int32_t initResult = 0;
    bool canUndo = false;
    // Picks out the proxy commands in order and cuts the six characters of "Proxy ", so "Proxy X"
    // comes back as "X". The log itself stays as it is.
    std::vector<std::string> Proxies() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.rfind("Proxy ", 0) == 0) out.push_back(c.substr(6));
        return out;
    }
    SoundgateStart lastStart;
    int32_t DoSoundgateInit(const SoundgateStart& start) override {
        // The start data is kept whole in lastStart while the log gets only "Init", so the order
        // of the calls and the contents can be checked apart.
        lastStart = start;
        calls.push_back("Init");
        return initResult;
    }
    int32_t DoSoundgateCleanUp() override {
        calls.push_back("CleanUp");
        return 0;
    }
    // The animator's start: its place is kept, not logged, so the call lists
    // of the other start-up steps stay as they are.
    int32_t do3DResult = 0;
    int32_t last3D[4] = {0, 0, 0, 0};
    uint64_t last3DParent = 0;
    int32_t Do3DInit(int32_t x, int32_t y, int32_t width, int32_t height, uint64_t parent) override {
        last3D[0] = x, last3D[1] = y, last3D[2] = width, last3D[3] = height;
        last3DParent = parent;
        return do3DResult;
    }
    int32_t SendProxyCommand(const std::string& c, double) override {
        // The number that comes with the command is not part of the line, so two calls that differ
        // only in it look the same.
        calls.push_back("Proxy " + c);
        return 0;
    }
    bool MainCanUndo() override { return canUndo; }
    // The song's own edits since its last save, load or clear; unset: as
    // canUndo.
    std::optional<bool> modified;
    // An unset value follows canUndo. Setting modified to false while canUndo is true describes a
    // song that can undo but has nothing to save.
    bool MainIsModified() override { return modified.value_or(canUndo); }
    int32_t MainPlay(int32_t p) override {
        calls.push_back("MainPlay " + std::to_string(p));
        return 0;
    }
    int32_t SetDisplayYPos(int32_t p, int32_t m) override {
        calls.push_back("YPos " + std::to_string(p) + "/" + std::to_string(m));
        return 0;
    }
    // Only the window handle is logged; the second argument is ignored.
    int32_t SetArrangerParent(uint64_t parent, int32_t) override {
        calls.push_back("Parent " + std::to_string(parent));
        return 0;
    }
    int32_t MoveArranger(int32_t l, int32_t t, int32_t w, int32_t h) override {
        calls.push_back("Move " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(w) + " " +
                        std::to_string(h));
        return 0;
    }

    // ---- sample pool and archive view
    // Names GetArchiveSelectedWave hands out, one per call, then "".
    std::vector<std::string> selectedWaves;
    std::string clickedSample;
    int32_t SetPathForBlockType(const std::string& path, int32_t block) override {
        calls.push_back("BlockPath " + path + " " + std::to_string(block));
        return 0;
    }
    int32_t CreateArchiveView(const std::string& file, int32_t x, int32_t y, int32_t w, int32_t h,
                              uint64_t parent) override {
        calls.push_back("ArchiveView " + file + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(w) + " " + std::to_string(h) + " " + std::to_string(parent));
        return 0;
    }
    int32_t ClearArchive() override {
        calls.push_back("ClearArchive");
        return 0;
    }
    int32_t CreateArchiveTrack() override {
        calls.push_back("Track");
        return 0;
    }
    int32_t CreateArchiveClip(int32_t isWave, int32_t isMiniMix, const std::string& name, const std::string& file,
                              float position, double length, int32_t lengthInView, int32_t colour, int32_t offsetLeft,
                              int32_t lengthLeft, int32_t offsetRight, int32_t lengthRight, int32_t block) override {
        char pos[32], len[32];
        // The float position is widened for %g. All thirteen arguments follow in call order, for
        // example "Clip 1 0 'a' 'a.wav' 0.5 4 60 255 0 0 0 0 2", so a change in their order breaks
        // the expected lines.
        std::snprintf(pos, sizeof pos, "%g", static_cast<double>(position));
        std::snprintf(len, sizeof len, "%g", length);
        calls.push_back("Clip " + std::to_string(isWave) + " " + std::to_string(isMiniMix) + " '" + name + "' '" +
                        file + "' " + pos + " " + len + " " + std::to_string(lengthInView) + " " +
                        std::to_string(colour) + " " + std::to_string(offsetLeft) + " " + std::to_string(lengthLeft) +
                        " " + std::to_string(offsetRight) + " " + std::to_string(lengthRight) + " " +
                        std::to_string(block));
        return 0;
    }
    int32_t ArchiveSeekToTrak(int32_t track) override {
        // This "Seek" carries an archive track number. The song's seeks are logged as "AudioSeek"
        // and "SeekToBar" to keep them apart.
        calls.push_back("Seek " + std::to_string(track));
        return 0;
    }
    int32_t UpdateDisplayWindows() override {
        calls.push_back("UpdateDisplay");
        return 0;
    }
    std::string GetArchiveSampleName() override { return clickedSample; }
    std::string GetArchiveSelectedWave() override {
        // Logged on each call, even when nothing is left. A caller that reads two names until it
        // gets an empty string leaves three of these lines.
        calls.push_back("SelectedWave");
        if (selectedWaves.empty()) return {};
        // Copied before the erase, because front() refers to the entry that is about to go.
        std::string name = selectedWaves.front();
        selectedWaves.erase(selectedWaves.begin());
        return name;
    }
    int32_t ReplaceText(const std::string& a, const std::string& b) override {
        calls.push_back("ReplaceText '" + a + "' '" + b + "'");
        return 0;
    }
    int32_t DeleteSound(const std::string& name) override {
        calls.push_back("DeleteSound '" + name + "'");
        return 0;
    }
    // ---- arranger scene: transport, song length, export
    double mixLength = 0, playPos = 0, levelLeft = 0, levelRight = 0;
    // The clicked clip's level as its slider shows it.
    double clickedClipVolume = 0;
    // What the export does with the path (nothing: a render that wrote no file).
    std::function<int32_t(const std::string&)> exportMix;
    int32_t compressedExport = 0;
    // The shared number form of the lines below: 1.0 becomes "1" and 0.25 stays "0.25". It is
    // static since it needs no recorder, so tests can use it to build expected lines.
    static std::string Number(double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", v);
        return text;
    }
    int32_t ToggleMainLoop(int32_t use, int32_t start, int32_t end) override {
        calls.push_back("Loop " + std::to_string(use) + " " + std::to_string(start) + " " + std::to_string(end));
        return 0;
    }
    int32_t AudioSeekToBar(double bar) override {
        calls.push_back("AudioSeek " + Number(bar));
        return 0;
    }
    int32_t SeekToBar(double bar) override {
        calls.push_back("SeekToBar " + Number(bar));
        return 0;
    }
    bool GetPlayPos(double& beats) override {
        // Hands out playPos and always reports success; GetOfflinePlayPos is the one that can
        // report that no position is to be had.
        beats = playPos;
        return true;
    }
    double MixLength() override { return mixLength; }
    int32_t ClearUndoStack() override {
        calls.push_back("ClearUndo");
        return 0;
    }
    int32_t SetBackground(const std::string& path, int32_t view, double x, double y) override {
        calls.push_back("Background " + path + " " + std::to_string(view) + " " + Number(x) + "x" + Number(y));
        return 0;
    }
    int32_t ExportAudioMix(const std::string& path) override {
        calls.push_back("ExportAudioMix " + path);
        // The line is logged first, then the test's function runs and may write a file at the
        // path; its answer is passed on. Without a function nothing is written and the answer is
        // 0.
        return exportMix ? exportMix(path) : 0;
    }
    int32_t CompressedAudioExport(const std::string& path, const std::string& codec) override {
        calls.push_back("CompressedAudioExport " + path + " '" + codec + "'");
        // No function runs here, so no file appears; the answer is whatever the test put in
        // compressedExport.
        return compressedExport;
    }
    int32_t SetMasterPitch(double factor) override {
        calls.push_back("Pitch " + Number(factor));
        return 0;
    }
    int32_t GetMasterVolume(double& left, double& right) override {
        left = levelLeft;
        right = levelRight;
        return 0;
    }
    int32_t SetClickedClipVolume(double volume) override {
        calls.push_back("ClipVolume " + Number(volume));
        return 0;
    }
    double GetClickedClipVolume() override { return clickedClipVolume; }
    int32_t ClearAll() override {
        calls.push_back("ClearAll");
        return 0;
    }
    // ---- generator patterns
    // The preview position; unset: it cannot be read.
    std::optional<double> offlinePos;
    // What a render does with the path (unset: writes nothing, answers 0).
    std::function<int32_t(const std::string& generator, const std::string& path)> exportClip;
    int32_t GroovePadInMatrixToggle(int32_t row, int32_t column, int32_t on) override {
        calls.push_back("GrooveToggle " + std::to_string(row) + " " + std::to_string(column) + " " +
                        std::to_string(on));
        return 0;
    }
    bool GetOfflinePlayPos(double& beats) override {
        // Without a position the answer is false and the caller's variable keeps its old value, so
        // the caller has to look at the answer first.
        if (!offlinePos) return false;
        beats = *offlinePos;
        return true;
    }
    int32_t GeneratorExportClip(const std::string& generator, const std::string& path) override {
        calls.push_back("Export " + generator + " " + path);
        // Works like the mix export, but the function also gets the generator's name, so one
        // function can serve several generators.
        return exportClip ? exportClip(generator, path) : 0;
    }
    int32_t GeneratorPlay(const std::string& generator, int32_t on) override {
        calls.push_back("Play " + generator + " " + std::to_string(on));
        return 0;
    }
    int32_t ChordCreateNewClip() override {
        calls.push_back("ChordNewClip");
        return 0;
    }
    int32_t ChordCreateStroke(int32_t key, int32_t position, int32_t length) override {
        calls.push_back("Stroke " + std::to_string(key) + " " + std::to_string(position) + " " +
                        std::to_string(length));
        return 0;
    }
    int32_t ChordSetEffect(int32_t effect) override {
        calls.push_back("ChordEffect " + std::to_string(effect));
        return 0;
    }
    int32_t ChordLoop(int32_t on) override {
        calls.push_back("ChordLoop " + std::to_string(on));
        return 0;
    }
    int32_t GeneratorSetSound(const std::string& generator, const std::string& name) override {
        calls.push_back("Sound " + generator + " " + name);
        return 0;
    }
    int32_t GeneratorPreview(const std::string& generator) override {
        calls.push_back("Preview " + generator);
        return 0;
    }
    int32_t GeneratorClear(const std::string& generator) override {
        calls.push_back("Clear " + generator);
        return 0;
    }
    int32_t KeyToggle(const std::string& g, int32_t key, int32_t step, int32_t on) override {
        // The line gives the key before the step: key 40 at step 3 switched on reads "KeyToggle
        // NAME 40 3 1". KeyConnect uses the same order.
        calls.push_back("KeyToggle " + g + " " + std::to_string(key) + " " + std::to_string(step) + " " +
                        std::to_string(on));
        return 0;
    }
    int32_t KeyConnect(const std::string& g, int32_t key, int32_t step, int32_t on) override {
        calls.push_back("KeyConnect " + g + " " + std::to_string(key) + " " + std::to_string(step) + " " +
                        std::to_string(on));
        return 0;
    }
    int32_t KeyAccentToggle(const std::string& g, int32_t key, int32_t step) override {
        // There is no on or off argument, so the line shows only that the accent was toggled, not
        // which way it went.
        calls.push_back("KeyAccent " + g + " " + std::to_string(key) + " " + std::to_string(step));
        return 0;
    }
    int32_t BassSlideToggle(bool up, int32_t key, int32_t step) override {
        // The direction is part of the first word, so a search by prefix can pick "SlideUp " or
        // "SlideDown " alone.
        calls.push_back(std::string(up ? "SlideUp " : "SlideDown ") + std::to_string(key) + " " + std::to_string(step));
        return 0;
    }
    int32_t PlayKey(const std::string& g, int32_t key) override {
        calls.push_back("PlayKey " + g + " " + std::to_string(key));
        return 0;
    }
    int32_t UseMetronome(int32_t on) override {
        calls.push_back("Metronome " + std::to_string(on));
        return 0;
    }
    int32_t GrooveRecordPads(int32_t on) override {
        calls.push_back("RecordPads " + std::to_string(on));
        return 0;
    }
    int32_t GroovePlayPad(int32_t pad) override {
        calls.push_back("PlayPad " + std::to_string(pad));
        return 0;
    }
    int32_t GrooveSetPadSound(int32_t pad, const std::string& name) override {
        // The quotes make an empty name visible: pad 3 without a sound reads "PadSound 3 ''".
        calls.push_back("PadSound " + std::to_string(pad) + " '" + name + "'");
        return 0;
    }
    int32_t GroovePadFx(int32_t pad, int32_t on) override {
        calls.push_back("PadFx " + std::to_string(pad) + " " + std::to_string(on));
        return 0;
    }
    int32_t GroovePadReverse(int32_t pad, int32_t on) override {
        calls.push_back("PadReverse " + std::to_string(pad) + " " + std::to_string(on));
        return 0;
    }
    int32_t GrooveSetPadVolume(int32_t pad, double v) override {
        // Volume, pitch and panorama go through Number, so 0.50 is logged as "0.5" and the value
        // is not limited to a range.
        calls.push_back("PadVolume " + std::to_string(pad) + " " + Number(v));
        return 0;
    }
    int32_t GrooveSetPadPitch(int32_t pad, double x) override {
        calls.push_back("PadPitch " + std::to_string(pad) + " " + Number(x));
        return 0;
    }
    int32_t GrooveSetPadPanorama(int32_t pad, double x) override {
        calls.push_back("PadPan " + std::to_string(pad) + " " + Number(x));
        return 0;
    }
};

}  // namespace kv::shell::test
