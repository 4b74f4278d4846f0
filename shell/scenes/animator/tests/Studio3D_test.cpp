// The animator scene over the recording skin engine and bridge: its
// commands, full screen and the receiver's way back.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/animator/kv_3DStudio.h"
#include "shell/state/allSamples.h"
#include "testing/TempFolder.h"
#include "testing/shell/Recorders.h"

namespace kv::shell::test {
namespace {

using Lines = std::vector<std::string>;

// A key receiver of its own: the test sends it keys as the layer would.
class ReceivingEngine : public RecordingEngine {
public:
    // Holds the callback the scene registers, so that a test can play keys into it. It is empty
    // until KeyReceiverWindow has run, and calling an empty std::function throws: a test must go
    // to full screen before it sends a key.
    std::function<void(int32_t)> onKey;
    int32_t receiversMade = 0;
    uint64_t KeyReceiverWindow(std::function<void(int32_t)> key) override {
        // Counted so that a test can tell a receiver that is kept from one made anew for each full
        // screen.
        ++receiversMade;
        onKey = std::move(key);
        // A fixed handle, recognisable where it comes back: the bridge must be given this same
        // number as the receiver, which gives "AnimatorFullScreen 1920x1080 4242".
        return 4242;
    }
};

// Writes each 3D call down as one line of text and answers 0. The tests compare these lines whole,
// so a changed space or separator here breaks the expectations further down.
class AnimatorBridge : public RecordingBridge {
public:
    int32_t Set3DParent(uint64_t parent, int32_t asChild) override {
        // The animator scene's own handle is written as the word "scene", so the expected lines
        // need not know its number; another parent would show up as its plain number.
        calls.push_back("Set3DParent " + std::string(parent == kAnimatorScene ? "scene" : std::to_string(parent)) +
                        " " + std::to_string(asChild));
        return 0;
    }
    int32_t Move3DWindow(int32_t x, int32_t y, int32_t w, int32_t h) override {
        calls.push_back("Move3DWindow " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h));
        return 0;
    }
    int32_t AnimatorFullScreen(int32_t w, int32_t h, uint64_t receiver) override {
        calls.push_back("AnimatorFullScreen " + std::to_string(w) + "x" + std::to_string(h) + " " +
                        std::to_string(receiver));
        return 0;
    }
    int32_t SetAmbientColors(int32_t r, int32_t g, int32_t b) override {
        calls.push_back("Ambient " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
        return 0;
    }
    int32_t SetDiffuseColors(int32_t r, int32_t g, int32_t b) override {
        calls.push_back("Diffuse " + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b));
        return 0;
    }
    int32_t Clear3D() override {
        calls.push_back("Clear3D");
        return 0;
    }
};

// The persistence sets and the scrollers' commands as the skin engine runs
// them: a commanded scroller reports its command to the studio.
class AnimatorEngine : public ReceivingEngine {
public:
    // Set number, then key, then value. The operator[] used on it creates an empty set on first
    // contact, so reading a set nobody wrote is allowed.
    std::map<int32_t, std::map<std::string, std::string>> persisted;
    std::map<std::string, Rect4> rects;
    std::function<void(int32_t element, int32_t value)> onScrollerValue;
    std::string GetPersistantValue(const std::string& key, int32_t set) override {
        const auto it = persisted[set].find(key);
        // A key that was not stored answers the empty string, just as a key stored empty does. The
        // code under test cannot tell the two apart and has to leave its value alone in both
        // cases.
        return it == persisted[set].end() ? std::string() : it->second;
    }
    void SetPersistantValue(int32_t set, const std::string& key, const std::string& value) override {
        persisted[set][key] = value;
    }
    void SetScrollerValue(int32_t element, double value) override {
        // Recorded first, reported second: the callback runs the studio's command before this call
        // returns, so the "ScrollerCmd" line stands ahead of what the command causes.
        // SetScrollerValueSilent is not overridden here and therefore does not reach the callback.
        RecordingEngine::SetScrollerValue(element, value);
        if (onScrollerValue) onScrollerValue(element, static_cast<int32_t>(value));
    }
    Rect4 ElementRect(int32_t e) override {
        // A rectangle a test has set under the element's name wins; other elements keep the one
        // the recording engine gives.
        const auto it = rects.find(NameOf(e));
        return it == rects.end() ? RecordingEngine::ElementRect(e) : it->second;
    }
};

// The animator items of the sample database: slot i has category i.
class ItemPool : public SamplePool {
public:
    ItemPool(SkinEngine& e, SoundBridge& b) : samples(e, b) {
        // With slot i holding category i, a number means the same thing whether it is taken as a
        // slot or as a category. 40 slots cover the categories up to 33 that the drop test uses.
        samples.ObjectList.resize(40);
        for (size_t i = 0; i < samples.ObjectList.size(); ++i) samples.ObjectList[i].category = static_cast<int16_t>(i);
    }
    allSamples samples;
    allSamples* Samples() override { return &samples; }
};

// Stands in for the arranger and keeps just the scene and the value of a scroll. The three flags
// are dropped, so no test here checks them.
class ScrollLog : public Arranger {
public:
    Lines log;
    void ScrollTracksSilent(const std::string& scene, int32_t value, bool, bool, bool) override {
        log.push_back("ScrollTracksSilent " + scene + " " + std::to_string(value));
    }
};

// One whole animator scene with its neighbours, built afresh for each case so that no state leaks
// between cases. The order of the members matters: the pool is constructed from the engine and the
// bridge and so must come after both.
struct AnimatorRig {
    AnimatorEngine engine;
    AnimatorBridge bridge;
    ShellState shell;
    ScrollLog arranger;
    ItemPool pool{engine, bridge};
    SceneModules modules;
    std::unique_ptr<MessageBox> message;
    // Still null when the studio is constructed with it, because the organizer is built later; it
    // is filled in as soon as the organizer exists, before the studio's inits run.
    SceneOrganizer* organizerRef = nullptr;
    std::unique_ptr<SceneOrganizer> organizer;
    std::unique_ptr<kv_3DStudio> studio;

    explicit AnimatorRig(const char* product = "Vimba5") {
        shell.engine = &engine;
        shell.bridge = &bridge;
        shell.productValue = product;
        shell.screenWidth = 1920;
        shell.screenHeight = 1080;
        // The trailing "/" is needed, since the colour table appends its file name directly to the
        // folder. The folder member is declared further down, but it is constructed before this
        // body runs.
        shell.programFolder = colours.Path().string() + "/";
        modules.arranger = &arranger;
        modules.samplePool = &pool;
        studio = std::make_unique<kv_3DStudio>(shell, organizerRef, modules);
        modules.studio3D = studio.get();
        organizer = std::make_unique<SceneOrganizer>(shell, modules);
        organizer->GetScenes();
        organizerRef = organizer.get();
        message = std::make_unique<MessageBox>(shell, modules, *organizer);
        modules.message = message.get();
        organizer->SetMessageBox(message.get());
        message->FirstInit();
        // Closes the loop a real skin has: setting a scroller sends its command to the studio. The
        // lambda keeps the rig's address, so a rig has to stay where it was built.
        engine.onScrollerValue = [this](int32_t element, int32_t value) {
            studio->TakeCommand("", "", engine.NameOf(element), element, value);
        };
        // The file has to be there before the studio's inits: a table read without its file is
        // black throughout, and every expected colour below would fail.
        WriteColours();
        studio->FirstInit();
        studio->SecondInit();
        // Drops what building the scene recorded, so a test sees its own calls alone. The bridge's
        // log is not cleared, and some tests compare it without clearing it themselves: the setup
        // must make no bridge call.
        engine.calls.clear();
    }
    // Sends a command as a clicked or moved element does. The index is looked up by name at the
    // time of the call, so an element put on the missing list later is covered too.
    int32_t Command(const std::string& name, int32_t scroll = 0) {
        return studio->TakeCommand("", "", name, engine.ElementIndex(name), scroll);
    }
    // A colour table whose entry i is (i, 255 - i, 40).
    kv::test::TempFolder colours{"kv_animator"};
    void WriteColours() {
        std::ofstream out(colours.File(kv_Color::kFileName), std::ios::binary);
        // Three bytes for each of 256 entries give the full 768. Entry 200 is (200, 55, 40) and
        // entry 3 is (3, 252, 40); the smallest channel of each, 40 and 3, becomes its base.
        for (int i = 0; i < 256; ++i) out << char(i) << char(255 - i) << char(40);
    }
    // The calls that begin with one of the prefixes, in the order they were made. Prefixes that
    // overlap would list a call twice, so give ones that exclude each other.
    Lines BridgeCalls(std::initializer_list<const char*> prefixes) const {
        Lines out;
        for (const auto& c : bridge.calls)
            for (const char* p : prefixes)
                if (c.rfind(p, 0) == 0) out.push_back(c);
        return out;
    }
};

TEST(Studio3D, FullScreenHandsTheReceiverOverAndEscapeOrABringTheSceneBack) {
    AnimatorRig rig;
    EXPECT_NE(rig.studio->sceneHwnd, 0u);
    // Both keys run on the same rig, so the second pass also shows that full screen can be entered
    // again after a return and that the first receiver window serves again.
    for (const int32_t key : {Receiver::kEscape, Receiver::kKeyA}) {
        rig.bridge.calls.clear();
        rig.engine.calls.clear();
        // The skin toggles a button before its command arrives. The test has to do that itself,
        // since Command sends the command alone.
        rig.engine.states["AN_FULLSCREEN"] = "active";
        EXPECT_EQ(rig.Command("AN_FULLSCREEN"), 1);
        EXPECT_TRUE(rig.shell.animatorFullScreen);
        EXPECT_EQ(rig.bridge.calls, Lines{"AnimatorFullScreen 1920x1080 4242"});
        // Keys other than Escape and A change nothing.
        rig.bridge.calls.clear();
        for (const int32_t other : {13, 32, 66}) rig.engine.onKey(other);
        EXPECT_TRUE(rig.shell.animatorFullScreen);
        EXPECT_TRUE(rig.bridge.calls.empty());
        // Down and up of the one key: the steps twice, the second changing nothing.
        for (int stroke = 0; stroke < 2; ++stroke) rig.engine.onKey(key);
        EXPECT_FALSE(rig.shell.animatorFullScreen) << key;
        EXPECT_EQ(rig.engine.states["AN_FULLSCREEN"], "passive");
        // Both strokes put the button out silently. A plain state change would send the button's
        // command again and start another round.
        EXPECT_EQ(rig.engine.Only({"Silent", "State"}),
                  (Lines{"Silent AN_FULLSCREEN passive", "Silent AN_FULLSCREEN passive"}));
        EXPECT_EQ(rig.bridge.calls, (Lines{"Move3DWindow -1,-1,-1,-1", "Set3DParent scene 1",
                                           "Move3DWindow -1,-1,-1,-1", "Set3DParent scene 1"}));
    }
    // One receiver window for the run.
    EXPECT_EQ(rig.engine.receiversMade, 1);
}

TEST(Studio3D, TheScrollerMovesTheSongAndThePlacesTakeTheirCommands) {
    AnimatorRig rig;
    EXPECT_EQ(rig.Command("AN_SCROLL_HOR", 37), 1);
    // The scroller's command goes through the arranger: it raises the arranger's flag, stores the
    // position in the shared state and hands on the scene's name, by which the arranger knows
    // which scroller sent the value.
    EXPECT_TRUE(rig.arranger.ichScrolleHorizontal);
    EXPECT_EQ(rig.shell.scrollPosition, 37);
    EXPECT_EQ(rig.arranger.log, Lines{"ScrollTracksSilent ANIMATOR 37"});
    // Elements without an action still answer 1, which claims the command; a name the scene does
    // not know answers 0.
    for (const char* place : {"AN_BACKGROUND", "AN_PREVIEWWINDOW", "AN_TAKT_01", "AN_TAKT_03", "AN_TAKT_20"})
        EXPECT_EQ(rig.Command(place), 1) << place;
    EXPECT_EQ(rig.Command("AN_OTHER"), 0);
    EXPECT_TRUE(rig.bridge.calls.empty());
}

// Another product's skin: the scene resolves nothing and answers nothing,
// and an element the skin lacks never matches.
TEST(Studio3D, AnotherProductOrAMissingElementTakesNoCommand) {
    AnimatorRig other("Vimba4");
    EXPECT_EQ(other.Command("AN_FULLSCREEN"), 0);
    EXPECT_EQ(other.Command("AN_SCROLL_HOR", 3), 0);
    EXPECT_TRUE(other.bridge.calls.empty());

    AnimatorRig lacking;
    // The rig has already resolved the button, so FirstInit has to run again for the lack to take
    // effect. The member and the command's index are then both 0, and the two zeros must not count
    // as a match.
    lacking.engine.missing = {"AN_FULLSCREEN"};
    lacking.studio->FirstInit();
    EXPECT_EQ(lacking.Command("AN_FULLSCREEN"), 0);
    EXPECT_FALSE(lacking.shell.animatorFullScreen);
}

TEST(Studio3D, EachColourScrollerSendsItsLightFromTheTable) {
    // The expected values can be followed by hand. Colour 200 at intensity 0 is 40 in each
    // channel; brightness 112 adds 12 x 215 / 100 = 25.8, which gives 65.8 and so 66. At intensity
    // 100 the red is 200 + 12 x 0.55 = 206.6, so 207, and the green is 55 + 12 x 2 = 79.
    AnimatorRig rig;
    struct Move {
        const char* scroller;
        int32_t value;
        const char* sent;
    };
    // Entry 200 is (200, 55, 40): base 40.
    const Move moves[] = {
        // The scene starts at brightness 112.
        {"AN_COLOUR01", 200, "Ambient 66,66,66"},
        {"AN_INTENSITY01", 100, "Ambient 207,79,66"},
        {"AN_BRIGHTNESS01", 100, "Ambient 200,55,40"},
        {"AN_BRIGHTNESS02", 200, "Diffuse 255,255,255"},
        {"AN_COLOUR02", 200, "Diffuse 255,255,255"},
        {"AN_BRIGHTNESS02", 50, "Diffuse 20,20,20"},
        {"AN_INTENSITY02", 100, "Diffuse 100,28,20"},
        // A value beyond the scroller's range is held to it.
        {"AN_COLOUR01", 999, "Ambient 255,0,40"},
    };
    // The rows build on each other: each one changes a single value and the rest stay as earlier
    // rows left them. Reordering or removing a row changes what the later ones must send.
    for (const Move& m : moves) {
        rig.bridge.calls.clear();
        EXPECT_EQ(rig.Command(m.scroller, m.value), 1) << m.scroller;
        EXPECT_EQ(rig.bridge.calls, Lines{m.sent}) << m.scroller << " " << m.value;
    }
    // The scene keeps the raw 999. Only the colour formula holds it to 255, whose entry is (255,
    // 0, 40).
    EXPECT_EQ(rig.studio->ambient.colour, 999);
    EXPECT_EQ(rig.studio->light.brightness, 50);
}

TEST(Studio3D, TheColoursTravelInTheSongAndComeBackThroughTheScrollers) {
    AnimatorRig rig;
    for (const auto& [name, value] : std::initializer_list<std::pair<const char*, int32_t>>{{"AN_COLOUR01", 200},
                                                                                            {"AN_INTENSITY01", 100},
                                                                                            {"AN_BRIGHTNESS01", 140},
                                                                                            {"AN_COLOUR02", 3},
                                                                                            {"AN_INTENSITY02", 60},
                                                                                            {"AN_BRIGHTNESS02", 120}})
        rig.Command(name, value);
    rig.studio->GetAnimPresets();
    const std::map<std::string, std::string> written = {{"anAmbColour", "200"}, {"anAmbInt", "100"},
                                                        {"anAmbBright", "140"}, {"anLightColour", "3"},
                                                        {"anLightInt", "60"},   {"anLightBright", "120"}};
    // The map is compared whole, so a seventh key in the song set would fail here as well. The
    // values are stored as plain decimal text.
    EXPECT_EQ(rig.engine.persisted[kv_3DStudio::kSongSet], written);

    // Another run loads that song: each scroller is set (its command runs),
    // then both colours are sent once more.
    AnimatorRig loaded;
    loaded.engine.persisted[kv_3DStudio::kSongSet] = written;
    loaded.bridge.calls.clear();
    loaded.studio->SetAnimPresets();
    EXPECT_EQ(loaded.engine.Only({"ScrollerCmd"}),
              (Lines{"ScrollerCmd AN_COLOUR01 200", "ScrollerCmd AN_INTENSITY01 100", "ScrollerCmd AN_BRIGHTNESS01 140",
                     "ScrollerCmd AN_COLOUR02 3", "ScrollerCmd AN_INTENSITY02 60", "ScrollerCmd AN_BRIGHTNESS02 120"}));
    const Lines sent = loaded.BridgeCalls({"Ambient", "Diffuse"});
    // Six sends come from the scrollers' commands, one for each, while the remaining values are
    // still the old ones. The last two carry the complete colours and are the ones worth checking.
    ASSERT_EQ(sent.size(), 8u);
    // Entry 200 at full intensity and brightness 140: 200 + 40 x 0.55 = 222, 55 + 40 x 2 = 135, 40
    // + 40 x 2.15 = 126.
    EXPECT_EQ(sent[6], "Ambient 222,135,126");
    // Entry 3 at intensity 60 gives 3, 152 and 25, each rounded before brightness is applied.
    // Brightness 120 then gives 53.4, 172.6 and 71, sent as 53, 173 and 71.
    EXPECT_EQ(sent[7], "Diffuse 53,173,71");
}

// A song without colours of its own keeps the scene's start values, which
// the scrollers show from the scene's load on: greys, not black lights.
TEST(Studio3D, MissingOrNonNumericKeysLeaveTheirValuesAndAFirstStartSendsTheStartGreys) {
    AnimatorRig rig;
    rig.studio->SecondInit();  // as the scene's load does
    EXPECT_EQ(rig.engine.Only({"Scroller AN_"}),
              (Lines{"Scroller AN_COLOUR01 0", "Scroller AN_INTENSITY01 0", "Scroller AN_BRIGHTNESS01 112",
                     "Scroller AN_COLOUR02 0", "Scroller AN_INTENSITY02 0", "Scroller AN_BRIGHTNESS02 171"}));
    rig.bridge.calls.clear();
    rig.studio->SetAnimPresets();
    // No key is stored, so no scroller is commanded; the two colours are sent all the same, and
    // without that the lights would not get their start values. Brightness 112 on black is 12 x
    // 2.55 = 30.6, so 31; 171 gives 71 x 2.55 = 181.05, so 181.
    EXPECT_TRUE(rig.engine.Only({"ScrollerCmd"}).empty());
    // Entry 0 of the rig's table is (0, 255, 40): base 0.
    EXPECT_EQ(rig.bridge.calls, (Lines{"Ambient 31,31,31", "Diffuse 181,181,181"}));

    // Values unlike the start values, so that a key wrongly read as 0 would be noticed.
    rig.Command("AN_COLOUR01", 9);
    rig.Command("AN_INTENSITY01", 20);
    rig.engine.persisted[kv_3DStudio::kSongSet] = {
        {"anAmbColour", "abc"}, {"anAmbInt", ""}, {"anAmbBright", " 70 "}, {"anLightInt", "12x"}};
    rig.engine.calls.clear();
    rig.studio->SetAnimPresets();
    // Blanks around a number are accepted, but "12x" is refused as a whole and not read as 12. The
    // two keys left out of the set behave like the empty one.
    EXPECT_EQ(rig.engine.Only({"ScrollerCmd"}), Lines{"ScrollerCmd AN_BRIGHTNESS01 70"});
    EXPECT_EQ(rig.studio->ambient.colour, 9);
    EXPECT_EQ(rig.studio->ambient.intensity, 20);
    EXPECT_EQ(rig.studio->ambient.brightness, 70);
    EXPECT_EQ(rig.studio->light.intensity, 0);
    EXPECT_EQ(rig.studio->light.brightness, 171);
}

TEST(Studio3D, TheMenuStopsTheSongThenClearsTheAnimationOrOpensTheVideoExport) {
    struct Entry {
        const char* key;
        bool playing;
        Lines engineCalls;
        Lines bridgeCalls;
    };
    // The steps that close a menu command whatever it did: a path that left early would leave the
    // surface locked or the hourglass showing.
    const Lines after = {"UB UB_QuickTipsOn", "UB UB_UnLockSurface", "UB UB_SetFocus", "UB UB_MausZeiger"};
    // Takes its list by value, so each row gets its own copy with the closing steps appended.
    auto with = [&](Lines first) {
        first.insert(first.end(), after.begin(), after.end());
        return first;
    };
    const Entry entries[] = {
        {"K_RESET_VIDEO",
         true,
         with({"Push MA_STOP", "UB UB_MausUhr"}),
         {"Proxy Update3D", "Proxy UpdateArranger", "Clear3D"}},
        {"k_reset_video", false, with({"UB UB_MausUhr"}), {"Proxy Update3D", "Proxy UpdateArranger", "Clear3D"}},
        {"K_EXPORT_AVI", true, with({"Push MA_STOP", "UB UB_MausUhr"}), {"Proxy Update3D", "Proxy UpdateArranger"}},
        {"K_OTHER", false, with({"UB UB_MausUhr"}), {"Proxy Update3D", "Proxy UpdateArranger"}},
    };
    for (const Entry& entry : entries) {
        AnimatorRig rig;
        rig.arranger.isPlaying = entry.playing;
        // The answer is 0 even for an entry that was carried out, so a caller cannot tell from it
        // whether the menu took effect. The lower-case spellings here and in the second row show
        // that case does not matter.
        EXPECT_EQ(rig.studio->TakeCommand("kontextmenu", entry.key, "MA_DREIDSTUDIO_CM", 0, 0), 0) << entry.key;
        const bool exporting = std::string(entry.key) == "K_EXPORT_AVI";
        const Lines calls = rig.engine.Only({"Push", "UB", "SetScene"});
        if (exporting) {
            // The scene switch's own steps lie between the hourglass and the end.
            ASSERT_GE(calls.size(), entry.engineCalls.size());
            // The size was asserted just above, so these iterators stay inside the list: two steps
            // at the front and four at the end are fixed, with the scene switch free in between.
            EXPECT_EQ(Lines(calls.begin(), calls.begin() + 2),
                      Lines(entry.engineCalls.begin(), entry.engineCalls.begin() + 2));
            EXPECT_EQ(Lines(calls.end() - 4, calls.end()), after);
            EXPECT_NE(std::find_if(calls.begin(), calls.end(),
                                   [](const std::string& c) {
                                       return c.rfind("SetScene", 0) == 0 && c.find("VIDEOEXPORT") != c.npos;
                                   }),
                      calls.end());
        } else {
            EXPECT_EQ(calls, entry.engineCalls) << entry.key;
        }
        EXPECT_EQ(rig.bridge.calls, entry.bridgeCalls) << entry.key;
    }
    // Without quick tips the tips stay off.
    AnimatorRig rig;
    rig.shell.quickTips = false;
    rig.studio->TakeCommand("KontextMenu", "K_RESET_VIDEO", "", 0, 0);
    EXPECT_TRUE(rig.engine.Only({"UB UB_QuickTipsOn"}).empty());
}

TEST(Studio3D, ADropOnTheWrongZoneOfTheAnimatorTracksWarns) {
    // The scene at 100 below the main scene's top, which lies 20 down the
    // screen; the tracks 40 down the scene, 200 high: 160..360, objects
    // above 310, the background below.
    struct Drop {
        int32_t y, category;
        const char* warning;  // nullptr: none
    };
    // Both edges of the tracks, 160 and 360, count as inside; 159 and 361 do not. The dividing
    // height 310 still belongs to the upper part. Categories 25 to 27 stand for backgrounds and 28
    // to 32 for objects, with 24 and 33 as the neighbours that do not warn.
    const Drop drops[] = {
        {160, 25, "M_NO_BG_DROP"},
        {310, 27, "M_NO_BG_DROP"},
        {311, 26, nullptr},
        {360, 28, "M_NO_OBJECT_DROP"},
        {311, 32, "M_NO_OBJECT_DROP"},
        {310, 30, nullptr},
        {159, 25, nullptr},
        {361, 28, nullptr},
        {200, 24, nullptr},
        {340, 33, nullptr},
        {200, 0, nullptr},
    };
    for (const Drop& d : drops) {
        AnimatorRig rig;
        rig.engine.centerY = 20;
        rig.engine.sceneRects["ANIMATOR"] = {0, 100, 800, 600};
        // Relative to the scene, unlike the drop's height, which is a screen position: 20 + 100 +
        // 40 gives the upper edge 160 and 200 more the lower edge 360.
        rig.engine.rects["AN_ANIMATORTRACK"] = {10, 40, 700, 200};
        // Each warning gets a text of its own; with equal or empty texts the search below could
        // not tell which one was shown.
        rig.engine.texts["M_NO_BG_DROP"] = "No background here";
        rig.engine.texts["M_NO_OBJECT_DROP"] = "No object here";
        rig.engine.calls.clear();
        rig.studio->TakeDropEvent(5, d.y, "item", d.category);
        const Lines shown = rig.engine.Only({"SetModal"});
        if (d.warning == nullptr) {
            EXPECT_TRUE(shown.empty()) << d.y << " " << d.category;
            continue;
        }
        EXPECT_FALSE(shown.empty()) << d.y << " " << d.category;
        const std::string text = rig.engine.texts[d.warning];
        bool found = false;
        // The recorder puts a text between quotes, and the quotes keep a longer text that merely
        // contains the warning from matching.
        for (const auto& line : rig.engine.Only({"Text"})) found = found || line.find("'" + text + "'") != line.npos;
        EXPECT_TRUE(found) << d.warning;
        // The box only informs: no module is waiting for its answer, so closing it must not
        // trigger anything.
        EXPECT_EQ(rig.message->answerTo, MessageBox::kNobody);
    }
}

}  // namespace
}  // namespace kv::shell::test
