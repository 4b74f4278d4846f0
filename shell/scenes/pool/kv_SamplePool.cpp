/*
 * Runs the sample pool: skin elements are mapped to numbered button positions, one category is
 * shown in the archive view, and the web archive or the explorer can lie over it. The skin's
 * commands enter at TakeCommand, which leads to SelectGroup or to a panel. ChangePool swaps the
 * visible buttons for a scene and presses the group's remembered button, so its selection takes
 * the same path. Scroll positions are kept for each category, 1000 being the start of the list and
 * 0 its end. FirstInit looks up the element numbers and has to run before SecondInit.
 */
#include "shell/scenes/pool/kv_SamplePool.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <utility>
#include <vector>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

// The pool button numbers of the two panels' buttons.
constexpr int kExplorerButton = 10;
constexpr int kArchiveButton = 11;

// Half-way cases to the even neighbour.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// Decides what a press does: Category and MySounds select samples, Panel opens the explorer or the
// web archive, Cover is claimed without effect, and Label is left unclaimed.
enum class Kind { Category, MySounds, Panel, Label, Cover };

// category indexes the track counts and scroll positions, and is 0 in rows that select nothing.
// TakeCommand casts group to the class's Group, so the two numberings have to stay in step.
struct PoolButton {
    const char* name;
    Kind kind;
    int32_t category;
    int group;  // 1 main, 2 groove, 3 bass, 4 chord, 5 hyper, 6 animator
};

// The 46 positions, by pool button number (index + 1). The number and the
// category differ for several buttons.
constexpr PoolButton kButtonTable[kv_SamplePool::kButtons] = {
    {"SP_BEATS", Kind::Category, 1, 1},
    {"SP_BASS", Kind::Category, 3, 1},
    {"SP_KEYS", Kind::Category, 5, 1},
    {"SP_SPHERES", Kind::Category, 6, 1},
    {"SP_GUITAR", Kind::Category, 4, 1},
    {"SP_MALE", Kind::Category, 7, 1},
    {"SP_FEMALE", Kind::Category, 8, 1},
    {"SP_EXTRA", Kind::Category, 10, 1},
    {"SP_FX", Kind::Category, 9, 1},
    {"SP_EXPLORER", Kind::Panel, 0, 0},
    {"SP_WWWARCHIVE", Kind::Panel, 0, 0},
    {"SP_MYSOUNDS", Kind::MySounds, 12, 0},
    {"SP_KICK", Kind::Category, 13, 2},
    {"SP_SNARE", Kind::Category, 14, 2},
    {"SP_HIHAT", Kind::Category, 15, 2},
    {"SP_CYMBAL", Kind::Category, 16, 2},
    {"SP_PERCUSSION", Kind::Category, 17, 2},
    {"SP_GROOVEEXTRA", Kind::Category, 18, 2},
    {"SP_ACID", Kind::Category, 19, 5},
    {"SP_MELLOW", Kind::Category, 20, 5},
    {"SP_PERCUSSIVE", Kind::Category, 21, 5},
    {"SP_SAMPLES", Kind::Category, 23, 3},
    {"SP_SOUNDS", Kind::Category, 24, 4},
    {"SP_PATTERNS", Kind::Category, 22, 4},
    {"SP_LABEL_BACKGROUND", Kind::Label, 0, 0},
    {"SP_SKYBOX", Kind::Category, 25, 6},
    {"SP_SKYWALL", Kind::Category, 26, 6},
    {"SP_FLUIDS", Kind::Category, 27, 6},
    {"SP_LABEL_OBJECTS", Kind::Label, 0, 0},
    {"SP_OUTER", Kind::Category, 28, 6},
    {"SP_INNER1", Kind::Category, 29, 6},
    {"SP_INNER2", Kind::Category, 30, 6},
    {"SP_TYPO", Kind::Category, 31, 6},
    {"SP_STARS", Kind::Category, 32, 6},
    {"SP_HIDE_01", Kind::Cover, 0, 0},
    {"SP_HIDE_02", Kind::Cover, 0, 0},
    {"SP_HIDE_03", Kind::Cover, 0, 0},
    {"SP_HIDE_04", Kind::Cover, 0, 0},
    {"SP_HIDE_05", Kind::Cover, 0, 0},
    {"SP_HIDE_06", Kind::Cover, 0, 0},
    {"SP_HIDE_07", Kind::Cover, 0, 0},
    {"SP_HIDE_08", Kind::Cover, 0, 0},
    {"SP_HIDE_09", Kind::Cover, 0, 0},
    {"SP_HIDE_10", Kind::Cover, 0, 0},
    {"SP_HIDE_11", Kind::Cover, 0, 0},
    {"SP_HIDE_12", Kind::Cover, 0, 0},
};

// Pool button numbers counted from 1, both ends included.
struct Range {
    int first, last;
};
// The two lists may overlap: group 3 hides 1 to 39 and then shows 12, 22 and 35 to 39 again.
// Hiding therefore has to come first.
struct Layout {
    std::vector<Range> hidden, visible;
};

// What each group hides and then shows; every group ends with twelve
// positions visible, the covers standing in for the buttons it lacks.
const Layout& LayoutOf(int group) {
    // Indexed by group number from 1 to 6, entry 0 being empty. Group 3, for example, shows 22,
    // 12, 35 to 40 and 42 to 45, which is 1 + 1 + 6 + 4 = 12 positions.
    static const Layout kLayouts[7] = {
        {},
        {{{13, 46}}, {{1, 12}}},
        {{{1, 11}, {19, 35}, {41, 46}}, {{12, 18}, {36, 40}}},
        {{{1, 39}, {41, 41}, {46, 46}}, {{22, 22}, {12, 12}, {35, 40}, {42, 45}}},
        {{{1, 34}, {41, 42}, {46, 46}}, {{23, 24}, {12, 12}, {35, 40}, {43, 45}}},
        {{{1, 34}, {41, 43}, {46, 46}}, {{19, 21}, {12, 12}, {35, 40}, {44, 45}}},
        {{{1, 24}, {35, 44}}, {{25, 34}, {45, 46}}},
    };
    return kLayouts[group];
}

}  // namespace

kv_SamplePool::kv_SamplePool(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : samples(*shell.engine, *shell.bridge), shell_(shell), organizer_(organizer), modules_(modules) {
    samples.player = &silentPlayer_;
    // The callback looks at organizer_ when it runs and does nothing while that is null. The
    // refill is forced because the scene has not changed.
    samples.refreshPool = [this] {
        if (organizer_) ChangePool(organizer_->actualScene, true);
    };
    samples.shownCategory = [this] { return actualGroupNum; };
    samples.report = [this](const std::string& key) { ShowText(shell_.engine->Text(key)); };
}

int32_t kv_SamplePool::Element(const char* name) const { return shell_.engine->ElementIndex(name); }

// A category outside 0 to 32 counts as having no tracks. LineUpPool and LineDownPool rely on this:
// their test for fewer than six tracks also keeps them from indexing with such a number.
int32_t kv_SamplePool::Tracks(int32_t category) const {
    return category >= 0 && category <= 32 ? samples.CategoryTrackCount[static_cast<size_t>(category)] : 0;
}

// Positions are kept as doubles; the scroller gets the rounded whole number.
int32_t kv_SamplePool::ScrollPos(int32_t category) const {
    return category >= 0 && category <= 32 ? RoundEven(groupScrollPos_[static_cast<size_t>(category)]) : 0;
}

// Sets the sample folders and, when the product text matches, looks up the skin's elements once,
// so that later code compares plain numbers.
void kv_SamplePool::FirstInit() {
    // The folders come from the shell: the shipped samples beside the
    // program folder, the user's list and previews in the user's folders.
    const std::string zrk = std::filesystem::path(shell_.programFolder + "../ZRK/").lexically_normal().generic_string();
    samples.folders.sampleFolder = zrk;
    const std::string block = shell_.engine->ApplicationSpecial("BLOCK");
    // Without a BLOCK text the path stays empty instead of becoming the folder followed by a lone
    // D.
    samples.folders.blockFile = block.empty() ? std::string() : zrk + block + "D";
    samples.folders.dataFolder = shell_.UserDataFolder;
    samples.folders.cacheFolder = shell_.downloadFolder;
    if (SameSampleText(shell_.engine->ApplicationSpecial("PRODUKT"), kProductValue)) {
        close_ = Element("SP_CLOSE");
        // buttonColl_ is indexed by the position number from 1, the table from 0.
        for (int n = 1; n <= kButtons; ++n) buttonColl_[static_cast<size_t>(n)] = Element(kButtonTable[n - 1].name);
        trick_ = Element("SP_TRICK");
        scroll_ = Element("SP_SCROLL");
        background_ = Element("SP_BACKGROUND");
        title_ = Element("SP_TITLE");
        SAMPLE_WINDOW_I = Element("SP_SAMPLE_WINDOW");
        NORMAL_KONTEXT_I = Element("SP_NORMAL_KONTEXT");
        IMPORT_KONTEXT_I = Element("SP_IMPORT_KONTEXT");
        // These take positions, not categories: position 22 is SP_SAMPLES, whose category is 23.
        MYSOUNDS_I = buttonColl_[12];
        BEATS_I = buttonColl_[1];
        KICK_I = buttonColl_[13];
        ACID_I = buttonColl_[19];
        SAMPLES_I = buttonColl_[22];
        SOUNDS_I = buttonColl_[23];
        BACKGROUNDS_01_I = buttonColl_[26];
    }
    samples.sampleWindow = SAMPLE_WINDOW_I;
    // Until SetPoolDefaults or a press sets a real button, each group's choice is trick_, which
    // TakeCommand claims without selecting anything.
    mainChoice_ = grooveChoice_ = hyperChoice_ = bassChoice_ = chordChoice_ = animatorChoice_ = trick_;
}

void kv_SamplePool::SecondInit() {
    // The button collection is filled by FirstInit: its numbers are fixed.
    const Rect4 r = shell_.engine->ElementRect(SAMPLE_WINDOW_I);
    // The panels cover the sample window exactly; PrepareArchiv and PrepareExplorer read the place
    // from here.
    archivLeft = r.left;
    archivTop = r.top;
    archivWidth = r.width;
    archivHeight = r.height;
    SkinEngine& e = *shell_.engine;
    for (int n = 13; n <= kButtons; ++n) e.SetElementVisible(buttonColl_[static_cast<size_t>(n)], false);
    for (int n = 1; n <= 12; ++n) e.SetElementVisible(buttonColl_[static_cast<size_t>(n)], true);
    // Positions of other groups share these places and painted their hidden
    // picture over them: the shown ones are painted again, on top.
    for (int n = 1; n <= 12; ++n) e.RefreshElement(buttonColl_[static_cast<size_t>(n)]);
    firstPool = true;
    samples.CategoryTrackCount.fill(0);
    // 1000 is the start of a list, which Seek turns into track 0. Category 0 alone begins at 0.
    groupScrollPos_.fill(1000);
    groupScrollPos_[0] = 0;
    if (organizer_) samples.poolScene = organizer_->GetSceneIndex("SAMPLEPOOL");
}

// Gives a reference, so that TakeCommand can store the new button through it. Main and None both
// lead to mainChoice_.
int32_t& kv_SamplePool::Choice(Group g) {
    switch (g) {
        case Group::Groove:
            return grooveChoice_;
        case Group::Bass:
            return bassChoice_;
        case Group::Chord:
            return chordChoice_;
        case Group::Hyper:
            return hyperChoice_;
        case Group::Animator:
            return animatorChoice_;
        default:
            return mainChoice_;
    }
}

// A scene not named here gives None, for which ChangePool leaves the buttons as they are.
kv_SamplePool::Group kv_SamplePool::GroupOfScene(const std::string& s) {
    if (SameSampleText(s, "MAIN") || SameSampleText(s, "FXBOX")) return Group::Main;
    if (SameSampleText(s, "DRUMMATRIX") || SameSampleText(s, "DRUMPADS") || SameSampleText(s, "GrooveGenerator"))
        return Group::Groove;
    if (SameSampleText(s, "BASSGENERATOR")) return Group::Bass;
    if (SameSampleText(s, "CHORDGENERATOR")) return Group::Chord;
    if (SameSampleText(s, "HYPERGENERATOR")) return Group::Hyper;
    if (SameSampleText(s, "ANIMATOR")) return Group::Animator;
    return Group::None;
}

// Returns 1 when the pool claims the element and 0 otherwise. A context menu command gives 0 even
// though it is carried out here.
int32_t kv_SamplePool::TakeCommand(const std::string& befehl, const std::string& befehlvalue, const std::string&,
                                   int32_t elementIndex, int32_t scrollValue) {
    SkinEngine& e = *shell_.engine;
    if (SameSampleText(befehl, "KontextMenu")) {
        shell_.bridge->UpdateDisplayWindows();
        OrganizeContextMenu(befehlvalue);
        return 0;
    }
    // Paired with UB_MausZeiger at the end; no path between the two returns early.
    e.UniversalBefehl("UB_MausUhr");
    int32_t handled = 0;
    // An element the skin lacks has index 0 and never matches.
    if (elementIndex != 0) {
        if (elementIndex == close_) {
            // Closing goes through the MA_SAMPLEPOOL button, which is set passive; nothing of the
            // pool itself is changed here.
            e.SetButtonState(Element("MA_SAMPLEPOOL"), "passive", true);
            handled = 1;
        }
        // A press on the close button has set handled already, so the positions are not searched
        // for it.
        for (int n = 1; handled == 0 && n <= kButtons; ++n) {
            if (buttonColl_[static_cast<size_t>(n)] != elementIndex) continue;
            const PoolButton& b = kButtonTable[n - 1];
            Group group = static_cast<Group>(b.group);
            // My sounds has no group of its own and joins that of the current scene. In the
            // animator and GrooveGenerator scenes it selects nothing, yet the press is still
            // claimed below.
            if (b.kind == Kind::MySounds) {
                const std::string scene = organizer_ ? organizer_->actualScene : std::string();
                group = GroupOfScene(scene);
                if (group == Group::Animator || SameSampleText(scene, "GrooveGenerator")) group = Group::None;
            }
            if ((b.kind == Kind::Category || b.kind == Kind::MySounds) && group != Group::None) {
                // A reference into the group's memory: what is stored through it is the button
                // ChangePool presses when a scene of this group comes back.
                int32_t& choice = Choice(group);
                // The lit category brings the archive view back over a panel.
                if (elementIndex != choice || forceSelect_ || archivDa || explorerDa) {
                    // One category button is lit, the one picked: the
                    // group's last one goes out.
                    if (choice != elementIndex && e.GetButtonState(choice) == "active")
                        e.SetButtonStateSilent(choice, "passive", true);
                    if (e.GetButtonState(elementIndex) != "active")
                        e.SetButtonStateSilent(elementIndex, "active", true);
                    choice = elementIndex;
                    SelectGroup(b.category);
                }
            }
            if (n == kExplorerButton) {
                // The panel is prepared at the first press and reused afterwards.
                if (!explorerLoaded_) PrepareExplorer();
                ShowExplorer();
            }
            if (n == kArchiveButton) {
                if (!archivLoaded_) PrepareArchiv();
                ShowArchiv();
            }
            // Labels are not the pool's; panels and covers are claimed.
            handled = b.kind == Kind::Label ? 0 : 1;
            break;
        }
        if (handled == 0 && elementIndex == scroll_) {
            // The position is kept even for a short list, but seeking needs at least six tracks,
            // since Seek works with the count less five.
            if (actualGroupNum >= 0 && actualGroupNum <= 32)
                groupScrollPos_[static_cast<size_t>(actualGroupNum)] = scrollValue;
            if (Tracks(actualGroupNum) >= 6) Seek(actualGroupNum);
            handled = 1;
        }
        if (handled == 0 && (elementIndex == trick_ || elementIndex == background_ || elementIndex == SAMPLE_WINDOW_I ||
                             elementIndex == NORMAL_KONTEXT_I || elementIndex == IMPORT_KONTEXT_I))
            handled = 1;
    }
    e.UniversalBefehl("UB_MausZeiger");
    // The force holds for one command; ChangePool sets it anew.
    forceSelect_ = false;
    return handled;
}

// Maps the kept position to a first track between 0 and n - 5. With 25 tracks, position 1000 gives
// 0, position 250 gives 0.75 * 20 = 15 and position 0 gives 20. The category is used as an index
// unchecked, so callers test it first.
void kv_SamplePool::Seek(int32_t category) {
    const double p = groupScrollPos_[static_cast<size_t>(category)];
    const int32_t n = Tracks(category);
    shell_.bridge->ArchiveSeekToTrak(RoundEven((1 - p / 1000) * (n - 5)));
}

void kv_SamplePool::SelectGroup(int32_t category) {
    SkinEngine& e = *shell_.engine;
    // Set before the archive is filled, because the samples learn the shown category through the
    // shownCategory callback.
    actualGroupNum = category;
    // Puts the general title back where ShowClickedName may have left a sample's name. An index of
    // 0 means the skin has no title.
    if (title_ != 0) {
        e.SetText(title_, e.Text("T_SP_TITLE"), "", "");
        e.RefreshElement(title_);
    }
    // A category brings the archive view back over the panels.
    if (archivDa) HideArchiv();
    if (explorerDa) HideExplorer();
    // Comes before the count is read, so that the jump step and the seek below go by the list just
    // filled.
    samples.FillArchive(sortMode, category);
    const int32_t n = Tracks(category);
    // The scroller and the view jump to the kept position between SoftScrollOff and SoftScrollOn.
    shell_.bridge->SendProxyCommand("SoftScrollOff", 1);
    // An empty category is left out, as it would divide by zero. The share of one track is rounded
    // before it is taken five times: 30 tracks give 33 * 5 = 165, not 167.
    if (n != 0) e.UniversalBefehl("UB_SetJumpStep", {scroll_, RoundEven(1000.0 / n) * 5});
    e.SetScrollerValueSilent(scroll_, ScrollPos(category), true);
    if (n >= 6) Seek(category);
    shell_.bridge->SendProxyCommand("SoftScrollOn", 1);
}

void kv_SamplePool::ChangePool(const std::string& scene, bool machEsEinfach) {
    // The same scene again is ignored unless machEsEinfach is set, as it is after sorting, after
    // the delete question and in refreshPool, where the contents may have changed but the scene
    // has not.
    if (!machEsEinfach && SameSampleText(scene, habIchSchon)) return;
    habIchSchon = scene;
    SkinEngine& e = *shell_.engine;
    e.PushButton(trick_);
    forceSelect_ = true;
    const Group g = GroupOfScene(scene);
    if (g != Group::None) {
        const Layout& layout = LayoutOf(static_cast<int>(g));
        for (const Range& r : layout.hidden)
            for (int n = r.first; n <= r.last; ++n) e.SetElementVisible(buttonColl_[static_cast<size_t>(n)], false);
        for (const Range& r : layout.visible)
            for (int n = r.first; n <= r.last; ++n) e.SetElementVisible(buttonColl_[static_cast<size_t>(n)], true);
        // A shown position is painted again, over the hidden ones sharing its
        // place; one lit by another group (My sounds) goes out.
        for (const Range& r : layout.visible)
            for (int n = r.first; n <= r.last; ++n) {
                const int32_t b = buttonColl_[static_cast<size_t>(n)];
                if (b != Choice(g) && e.GetButtonState(b) == "active")
                    e.SetButtonStateSilent(b, "passive", true);
                else
                    e.RefreshElement(b);
            }
        // The skin hands the button's command back before this returns; with
        // forceSelect set it refills the category even when it is current.
        e.SetButtonState(Choice(g), "active", true);
    }
    // The press above has already chosen the category by now. For a scene without a group this
    // brings the category still shown back to its kept position.
    if (actualGroupNum >= 0 && actualGroupNum <= 32) {
        e.SetScrollerValueSilent(scroll_, ScrollPos(actualGroupNum), true);
        if (Tracks(actualGroupNum) >= 6) Seek(actualGroupNum);
    }
}

// ---- the web archive and explorer panels

uint64_t kv_SamplePool::PoolWindow() const {
    return organizer_ ? shell_.engine->SceneWindowHandle(organizer_->GetSceneIndex("SAMPLEPOOL")) : 0;
}

// The stored ArchiveServer value goes before the skin's own. With neither there is no online page,
// and PrepareArchiv stays with the offline one.
std::string kv_SamplePool::OnlineArchiveAddress() {
    std::string server = shell_.engine->GetPersistantValue("ArchiveServer", 2);
    if (server.empty()) server = shell_.engine->ApplicationSpecial("ARCHIVESERVER");
    if (server.empty()) return {};
    while (!server.empty() && server.back() == '/') server.pop_back();
    // A server given without a scheme gets http, one that names its scheme is kept as it is.
    if (server.find("://") == std::string::npos) server = "http://" + server;
    return server + kArchivePage;
}

// Runs at the first press of the archive button. It counts as loaded even when no panel could be
// made, so later presses do not try again.
void kv_SamplePool::PrepareArchiv() {
    if (!archivForm_ && newArchivPanel) archivForm_ = newArchivPanel();
    if (explorerDa) HideExplorer();
    archivDa = true;
    if (archivForm_) {
        ArchivePanel& a = *archivForm_;
        // Size and place come before the address, so that the first page is laid out at its final
        // size.
        a.SetHeigth(archivHeight);
        a.SetWidth(archivWidth);
        a.SetTop(archivTop);
        a.SetLeft(archivLeft);
        a.SetURL(shell_.programFolder + "offline.htm");
        // The online page follows in the background; the panel shows the
        // offline one until it arrives (nothing waits here).
        const std::string online = OnlineArchiveAddress();
        if (!online.empty()) a.SetURL(online);
    }
    archivLoaded_ = true;
}

void kv_SamplePool::ShowArchiv() {
    // Only one panel lies over the archive view.
    if (explorerDa) HideExplorer();
    archivDa = true;
    // The main group's chosen button stays lit while the panel is up. Pressing it leads back to
    // its samples, because TakeCommand also tests archivDa and explorerDa.
    shell_.engine->SetButtonStateSilent(mainChoice_, "active", true);
    if (!archivForm_) return;
    // The form gets its parent before it is shown, so it does not appear outside the pool first.
    archivForm_->SetParentWindow(PoolWindow());
    archivForm_->SetVisible(true);
}

void kv_SamplePool::HideArchiv() {
    archivDa = false;
    if (!archivForm_) return;
    // The reverse of showing: hidden first, then detached, so the form is not seen standing alone.
    archivForm_->SetVisible(false);
    archivForm_->SetParentWindow(0);
}

void kv_SamplePool::PrepareExplorer() {
    if (!exForm_ && newExplorerPanel) exForm_ = newExplorerPanel();
    if (exForm_) {
        ExplorerPanel& x = *exForm_;
        // The patterns are added to the list, not put in place of it, so a second run would double
        // them; explorerLoaded_ keeps this to one.
        for (const char* pattern : {"*.mp3", "*.wav", "*.zrk"}) x.FileFilter().emplace_back(pattern);
        x.ListBkColor(kExplorerBack);
        x.TreeBkColor(kExplorerBack);
        x.ChangeRoot("");
        x.SetRect(archivLeft, archivTop, archivWidth, archivHeight);
    }
    explorerLoaded_ = true;
}

// The counterpart of ShowArchiv: the other panel is hidden first, since both take the same place.
void kv_SamplePool::ShowExplorer() {
    if (archivDa) HideArchiv();
    explorerDa = true;
    shell_.engine->SetButtonStateSilent(mainChoice_, "active", true);
    if (!exForm_) return;
    exForm_->SetParentWindow(PoolWindow());
    exForm_->SetVisible(true);
}

void kv_SamplePool::HideExplorer() {
    if (exForm_) {
        exForm_->SetVisible(false);
        exForm_->SetParentWindow(0);
    }
    explorerDa = false;
}

// Gives each group a first button in place of trick_. The numbers come from FirstInit, so this has
// to run after it.
void kv_SamplePool::SetPoolDefaults() {
    animatorChoice_ = BACKGROUNDS_01_I;
    bassChoice_ = SAMPLES_I;
    chordChoice_ = SOUNDS_I;
    grooveChoice_ = KICK_I;
    hyperChoice_ = ACID_I;
    mainChoice_ = BEATS_I;
}

// A sorting entry refills the view at once. Renaming and deleting only open a question here; the
// work is done when its answer reaches DLT001_SampleName_Answer or DLS005_DeleteSample_Answer.
void kv_SamplePool::OrganizeContextMenu(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    e.UniversalBefehl("UB_MausUhr");
    static constexpr std::pair<const char*, const char*> kSorts[] = {
        {"M_SORTING_NO", "NO"},
        {"M_SORTING_ALPHABETICAL", "ALPHA"},
        {"M_SORT_LENGTH", "SIZE"},
        {"M_SORTING_HARMONY", "HARMONY"},
    };
    bool sorted = false;
    for (const auto& [entry, mode] : kSorts) {
        if (!SameSampleText(key, entry)) continue;
        sortMode = mode;
        // Forced, since the scene is the same and only the order has changed.
        ChangePool(organizer_ ? organizer_->actualScene : std::string(), true);
        sorted = true;
    }
    const bool rename = !sorted && SameSampleText(key, "M_RENAME_SAMPLE"),
               erase = !sorted && SameSampleText(key, "M_DELETE_SAMPLE");
    if (rename) AskNewSampleName(shell_.bridge->GetArchiveSampleName());
    if (erase) AskDeleteSample();
    if (shell_.quickTips) e.UniversalBefehl("UB_QuickTipsOn");
    e.UniversalBefehl("UB_UnLockSurface");
    // A question just opened keeps the keyboard: its name field is typed into.
    if (!(rename || erase) || !modules_.message) e.UniversalBefehl("UB_SetFocus");
    e.UniversalBefehl("UB_MausZeiger");
}

void kv_SamplePool::AskNewSampleName(const std::string& displayName) {
    const int32_t slot = samples.Find(displayName);
    // Slot 0 means that no sample has this name; the question then shows an empty path.
    const std::string path = slot != 0 ? samples.RecordTable[static_cast<size_t>(slot)].path : std::string();
    // The answer brings only the new name, so the old one is kept until then.
    oldSampleName_ = displayName;
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    // Marks whose question this is, so that the answer can be told from that of the delete
    // question.
    box->answerTo = kRenameAnswer;
    box->ShowEdit(e.Text("M_SAMPLE_NAME"), e.Text("M_CHANGE_SAMPLE_NAME_1") + "\r\n" + e.Text("M_CHANGE_SAMPLE_NAME_2"),
                  displayName, e.Text("M_OK"), path, e.Text("M_QUIT"));
}

void kv_SamplePool::DLT001_SampleName_Answer(int32_t answer, const std::string& newName) {
    // Any answer but 1, or an empty name, leaves the sample as it was.
    if (answer != 1 || newName.empty()) return;
    // A name another sample has gives the sample that name with " (1)"; the
    // song's clips take the name it got.
    samples.RenameSample(oldSampleName_, newName);
}

void kv_SamplePool::AskDeleteSample() {
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    box->answerTo = kDeleteAnswer;
    box->ShowMessage(e.Text("M_DELETE_SAMPLE_TITLE"), e.Text("M_DELETE_SAMPLE_TEXT"), e.Text("M_YES"), e.Text("M_NO"));
}

void kv_SamplePool::DLS005_DeleteSample_Answer(int32_t answer) {
    if (answer == 1) {
        // One name per selected clip, then the empty text; the bound keeps a
        // bridge that never ends its list from holding the program.
        std::vector<std::string> names;
        for (int i = 0; i < 100000; ++i) {
            std::string name = shell_.bridge->GetArchiveSelectedWave();
            if (name.empty()) break;
            names.push_back(std::move(name));
        }
        // All names are read before the first sample is deleted, so the selection does not change
        // while it is being listed.
        samples.DeleteUserSamples(names);
    }
    // The view is refilled whatever the answer was.
    ChangePool(organizer_ ? organizer_->actualScene : std::string(), true);
}

int32_t kv_SamplePool::LineUpPool() {
    const int32_t c = actualGroupNum;
    const int32_t n = Tracks(c);
    // With five tracks the step below would divide by zero, and with fewer it would turn negative.
    if (n < 6) return 0;
    double& p = groupScrollPos_[static_cast<size_t>(c)];
    // One step is a track's share of the scroll range. With 25 tracks it is 1000 / 20 = 50, so 500
    // becomes 550 and Seek goes from track 10 to track 9; at 1000 the list stays at its start.
    p = std::min(1000.0, p + RoundEven(1000.0 / (n - 5)));
    shell_.engine->SetScrollerValueSilent(scroll_, ScrollPos(c), true);
    Seek(c);
    return 0;
}

int32_t kv_SamplePool::LineDownPool() {
    const int32_t c = actualGroupNum;
    const int32_t n = Tracks(c);
    if (n < 6) return 0;
    double& p = groupScrollPos_[static_cast<size_t>(c)];
    // The same step towards the end of the list: with 25 tracks 500 becomes 450, and 30 stops at 0
    // instead of going below it.
    p = std::max(0.0, p - RoundEven(1000.0 / (n - 5)));
    shell_.engine->SetScrollerValueSilent(scroll_, ScrollPos(c), true);
    Seek(c);
    return 0;
}

void kv_SamplePool::PlayerStop() {
    if (samples.player) samples.player->PlayerStop();
}

void kv_SamplePool::PreviewClicked() {
    const std::string name = shell_.bridge->GetArchiveSampleName();
    // A click that hits no sample gives an empty name and starts nothing.
    if (!name.empty()) samples.PreviewSample(name);
}

// The name stays in the title until SelectGroup writes the general title again.
void kv_SamplePool::ShowClickedName() {
    // A short loop's clip has room for the start of its name only.
    const std::string name = shell_.bridge->GetArchiveSampleName();
    if (title_ == 0 || name.empty()) return;
    shell_.engine->SetText(title_, name, "", "");
    shell_.engine->RefreshElement(title_);
}

void kv_SamplePool::ArchiveRightClick() {
    // Patterns, objects and backgrounds have no menu.
    if (actualGroupNum == 22 || (actualGroupNum >= 25 && actualGroupNum <= 32)) return;
    const bool onSample = !shell_.bridge->GetArchiveSampleName().empty();
    // Menu 2 needs a sample under the pointer in the user's category; a click beside the samples
    // there gets menu 1, as in the other categories.
    const int32_t menu = actualGroupNum == allSamples::kUserCategory && onSample ? 2 : 1;
    shell_.engine->SamplePool_CallContextmenu(SAMPLE_WINDOW_I, menu);
}

// Reports damage once. The flag is not set while the count is 0, so damage found later is still
// told.
void kv_SamplePool::ReportDamage() {
    if (damageReported_ || samples.damagedCount == 0) return;
    damageReported_ = true;
    std::string text = shell_.engine->Text("M_DATABASE_DAMAGED");
    // Replaces the first mark found and leaves a text without the mark unchanged, so a translation
    // may leave a number out.
    auto put = [&text](const std::string& mark, const std::string& value) {
        if (const size_t at = text.find(mark); at != std::string::npos) text.replace(at, mark.size(), value);
    };
    put("%1", std::to_string(samples.damagedCount));
    put("%2", std::to_string(samples.firstDamagedLine));
    ShowText(text);
}

void kv_SamplePool::ShowText(const std::string& text) {
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    // The box has a single button, so no answer has to be passed on.
    box->answerTo = MessageBox::kNobody;
    box->ShowMessage(e.Text("M_TITLE"), text, e.Text("M_OK"));
}

}  // namespace kv::shell
