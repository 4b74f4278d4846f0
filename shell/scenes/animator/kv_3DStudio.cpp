/*
 * Connects the animator scene's skin elements with the 3D bridge and the song's stored colours.
 * FirstInit turns element names into indices, and TakeCommand compares each incoming index with
 * them, so it has to run first; SecondInit prepares the colours and sets the scrollers. A scroller
 * move changes one of six values, and the group it belongs to is converted to red, green and blue
 * and sent to the bridge. The same six values are written to the song's set and read back from it.
 * Drops are judged by height and category and lead to a warning at most.
 */
#include "shell/scenes/animator/kv_3DStudio.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "shell/scenes/MessageBox.h"
#include "shell/scenes/SceneOrganizer.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/allSamples.h"

namespace kv::shell {
namespace {

// Entry k means the same setting here, in kColourScrollers and in the values arrays of the
// methods: 0 to 2 are ambient, 3 to 5 the light. Reordering one list alone would store or show a
// value under the wrong setting.
constexpr const char* kColourKeys[] = {"anAmbColour",   "anAmbInt",   "anAmbBright",
                                       "anLightColour", "anLightInt", "anLightBright"};
constexpr const char* kColourScrollers[] = {"AN_COLOUR01", "AN_INTENSITY01", "AN_BRIGHTNESS01",
                                            "AN_COLOUR02", "AN_INTENSITY02", "AN_BRIGHTNESS02"};

// A stored value as a whole number: decimal text, spaces around it allowed,
// a fraction rounded half to even; nothing for any other text.
std::optional<int32_t> StoredNumber(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of(' ');
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    // from_chars accepts a minus sign but no plus, so the plus is stepped over.
    if (*begin == '+') ++begin;
    double v = 0;
    const auto [stop, error] = std::from_chars(begin, end, v, std::chars_format::fixed);
    // Requiring the parse to reach the end refuses "12a" and, with the fixed format, "1e3". The
    // words for infinity and not-a-number do parse, hence the separate finite test.
    if (error != std::errc() || stop != end || !std::isfinite(v)) return std::nullopt;
    // Converting a double outside the int32_t range is undefined, so the value is limited before
    // the cast.
    v = std::clamp(v, -2147483648.0, 2147483647.0);
    const double whole = std::floor(v);
    const double rest = v - whole;
    double r = whole;
    // Only an odd whole part moves up on an exact half: 2.5 stays 2 and 3.5 becomes 4. For -2.5
    // the floor is -3 with a rest of 0.5, and the result is -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) r = whole + 1;
    return static_cast<int32_t>(std::min(r, 2147483647.0));
}

}  // namespace

// The organizer is held as a reference to the caller's pointer, so a pointer set after
// construction is seen here; each use therefore tests it for null. That pointer and the modules
// must outlive this object.
kv_3DStudio::kv_3DStudio(ShellState& shell, SceneOrganizer*& organizer, const SceneModules& modules)
    : shell_(shell), organizer_(organizer), modules_(modules) {}

void kv_3DStudio::FirstInit() {
    // Outside the product the indices stay 0, which TakeCommand never matches.
    if (!shell_.IsProduct()) return;
    SkinEngine& e = *shell_.engine;
    TAKT_03_I = e.ElementIndex("AN_TAKT_03");
    ANIMATORTRACK_I = e.ElementIndex("AN_ANIMATORTRACK");
    SCROLL_HOR_I = e.ElementIndex("AN_SCROLL_HOR");
    FULLSCREEN_I = e.ElementIndex("AN_FULLSCREEN");
    PREVIEWWINDOW_I = e.ElementIndex("AN_PREVIEWWINDOW");
    background_ = e.ElementIndex("AN_BACKGROUND");
    for (size_t i = 0; i < colourScroller_.size(); ++i) colourScroller_[i] = e.ElementIndex(kColourScrollers[i]);
    for (size_t i = 0; i < takt_.size(); ++i) {
        // Names count from 01 while the array counts from 0: entry 0 is AN_TAKT_01, entry 9 is
        // AN_TAKT_10, entry 19 is AN_TAKT_20.
        const size_t n = i + 1;
        std::string name = "AN_TAKT_";
        name += char('0' + n / 10);
        name += char('0' + n % 10);
        takt_[i] = e.ElementIndex(name);
    }
}

void kv_3DStudio::SecondInit() {
    colors_.InitColors(shell_.programFolder);
    // The scrollers show the values the scene starts with.
    const int32_t values[] = {ambient.colour, ambient.intensity, ambient.brightness,
                              light.colour,   light.intensity,   light.brightness};
    for (size_t k = 0; k < colourScroller_.size(); ++k)
        if (colourScroller_[k] != 0) shell_.engine->SetScrollerValueSilent(colourScroller_[k], values[k], true);
    if (organizer_ == nullptr) return;
    sceneHwnd = shell_.engine->SceneWindowHandle(organizer_->GetSceneIndex("ANIMATOR"));
}

int32_t kv_3DStudio::TakeCommand(const std::string& befehl, const std::string& befehlvalue,
                                 const std::string& /*elementName*/, int32_t elementIndex, int32_t scrollValue) {
    // Menu commands are told apart by name before the element is looked at, and they answer 0 even
    // when carried out.
    if (SameName(befehl, "KontextMenu")) {
        shell_.bridge->SendProxyCommand("Update3D", 0);
        shell_.bridge->SendProxyCommand("UpdateArranger", 0);
        ContextEntry(befehlvalue);
        return 0;
    }
    // Index 0 is an element the skin lacks: it never matches.
    if (elementIndex == 0) return 0;
    if (elementIndex == FULLSCREEN_I) {
        // The main loop then keeps the 3D view drawn and leaves the other
        // views, until the receiver hears that full screen is over.
        shell_.animatorFullScreen = true;
        shell_.bridge->AnimatorFullScreen(shell_.screenWidth, shell_.screenHeight, receiver_.Window());
        return 1;
    }
    if (elementIndex == SCROLL_HOR_I) {
        // Without an arranger the shared scroll position stays unchanged, yet the command still
        // counts as taken.
        if (Arranger* a = modules_.arranger) {
            a->ichScrolleHorizontal = true;
            shell_.scrollPosition = scrollValue;
            a->ScrollTracksSilent("ANIMATOR", scrollValue, false, false, false);
        }
        return 1;
    }
    // Scrollers the skin lacks hold index 0, which was turned away above, so they cannot match
    // here.
    const auto scroller = std::find(colourScroller_.begin(), colourScroller_.end(), elementIndex);
    if (scroller != colourScroller_.end()) {
        int32_t* const values[] = {&ambient.colour, &ambient.intensity, &ambient.brightness,
                                   &light.colour,   &light.intensity,   &light.brightness};
        // The place in the list selects the value: AN_BRIGHTNESS02 is entry 5, so light.brightness
        // changes and SendLight follows.
        const auto k = static_cast<size_t>(scroller - colourScroller_.begin());
        *values[k] = scrollValue;
        if (k < 3)
            SendAmbient();
        else
            SendLight();
        return 1;
    }
    // Places of the scene that take their commands and do nothing with them.
    if (elementIndex == background_ || elementIndex == PREVIEWWINDOW_I || elementIndex == TAKT_03_I ||
        std::find(takt_.begin(), takt_.end(), elementIndex) != takt_.end())
        return 1;
    return 0;
}

void kv_3DStudio::ContextEntry(const std::string& key) {
    SkinEngine& e = *shell_.engine;
    // Playback is stopped before either menu entry clears the view or leaves the scene.
    if (modules_.arranger && modules_.arranger->isPlaying) e.PushButton(e.ElementIndex("MA_STOP"));
    e.UniversalBefehl("UB_MausUhr");
    if (SameName(key, "K_RESET_VIDEO")) {
        shell_.bridge->Clear3D();
    } else if (SameName(key, "K_EXPORT_AVI")) {
        if (organizer_) organizer_->SzenenUmschalten("VIDEOEXPORT");
    }
    // These closing steps also run for an unknown key, so the surface is unlocked whatever was
    // chosen.
    if (shell_.quickTips) e.UniversalBefehl("UB_QuickTipsOn");
    e.UniversalBefehl("UB_UnLockSurface");
    e.UniversalBefehl("UB_SetFocus");
    e.UniversalBefehl("UB_MausZeiger");
}

// The bridge takes a finished colour, so a change to one of the three values recomputes and sends
// the whole of it.
void kv_3DStudio::SendAmbient() {
    int32_t r = 0, g = 0, b = 0;
    colors_.ChangeColor(ambient.colour, ambient.intensity, ambient.brightness, r, g, b);
    shell_.bridge->SetAmbientColors(r, g, b);
}

void kv_3DStudio::SendLight() {
    int32_t r = 0, g = 0, b = 0;
    colors_.ChangeColor(light.colour, light.intensity, light.brightness, r, g, b);
    shell_.bridge->SetDiffuseColors(r, g, b);
}

// Writes plain decimal text, which StoredNumber reads back unchanged when the song is loaded.
void kv_3DStudio::GetAnimPresets() {
    const int32_t values[] = {ambient.colour, ambient.intensity, ambient.brightness,
                              light.colour,   light.intensity,   light.brightness};
    for (size_t k = 0; k < 6; ++k)
        shell_.engine->SetPersistantValue(kSongSet, kColourKeys[k], std::to_string(values[k]));
}

void kv_3DStudio::SetAnimPresets() {
    SkinEngine& e = *shell_.engine;
    int32_t* const values[] = {&ambient.colour, &ambient.intensity, &ambient.brightness,
                               &light.colour,   &light.intensity,   &light.brightness};
    for (size_t k = 0; k < 6; ++k) {
        // Text that StoredNumber refuses, empty text included, leaves the current value and its
        // scroller alone, so a song with only some of the six keys changes only those.
        const std::optional<int32_t> v = StoredNumber(e.GetPersistantValue(kColourKeys[k], kSongSet));
        if (!v) continue;
        *values[k] = *v;
        // The scroller's command runs the colour's own way as well.
        e.SetScrollerValue(colourScroller_[k], *v);
    }
    // Both colours are sent after the loop even if no key was found, so the bridge ends up with
    // the final values and not a mix of old and new.
    SendAmbient();
    SendLight();
}

void kv_3DStudio::TakeDropEvent(int32_t /*x*/, int32_t y, const std::string& /*name*/, int32_t index) {
    SkinEngine& e = *shell_.engine;
    const int32_t scene = organizer_ ? organizer_->GetSceneIndex("ANIMATOR") : 0;
    const Rect4 track = e.ElementRect(ANIMATORTRACK_I);
    // The track's place is relative to its scene, so the scene's top and the centre offset are
    // added before comparing with y.
    const int32_t top = e.SceneRect(scene).top + e.GetCenterY() + track.top;
    if (y < top || y > top + track.height) return;
    const allSamples* items = modules_.samplePool ? modules_.samplePool->Samples() : nullptr;
    int32_t category = 0;
    // Slot 0, a slot past the end or a missing pool leaves category 0, which lies in neither
    // range, so no warning appears.
    if (items && index > 0 && static_cast<size_t>(index) < items->ObjectList.size())
        category = items->ObjectList[static_cast<size_t>(index)].category;
    // The upper three quarters hold the objects, the lowest the background.
    if (y <= top + 0.75 * track.height) {
        // With top 400 and height 100, y from 400 to 475 is the object zone and 476 to 500 the
        // background zone: category 26 at 460 warns here, category 30 at 480 warns below.
        if (category >= kFirstBackground && category <= kLastBackground) Warn("M_NO_BG_DROP");
    } else if (category >= kFirstObject && category <= kLastObject) {
        Warn("M_NO_OBJECT_DROP");
    }
}

void kv_3DStudio::Warn(const char* textKey) {
    MessageBox* box = modules_.message;
    if (!box) return;
    SkinEngine& e = *shell_.engine;
    // Set before the box is shown, replacing any receiver an earlier question left there, since a
    // plain OK needs no reaction.
    box->answerTo = MessageBox::kNobody;
    box->ShowMessage(e.Text("M_TITLE"), e.Text(textKey), e.Text("M_OK"));
}

}  // namespace kv::shell
