// The engine's typed members through which the host reads and changes skin
// elements and scenes. Each is a thin layer: it finds the element or scene,
// makes the checks of its kind, and lets the element do the work.
#include <algorithm>
#include <filesystem>

#include "common/CaseFolding.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {
// Matches part of the subtype text, in either case. The scroller setters below ask this first and
// ignore other elements; the getters do not ask.
bool IsScrollerOrTurner(const ZkElement& e) {
    return cp1252::ContainsNoCase(e.BSubTyp, "scroller") || cp1252::ContainsNoCase(e.BSubTyp, "turner");
}
}  // namespace

// Compares whole names without regard to case, so "Active" does not catch "ActiveRollover". Any
// other text, a misspelt or empty one included, means passive.
int32_t ZkAppMaster2::StateNameToNumber(const std::string& State) {
    if (cp1252::EqualNoCase(State, "PassiveRollover")) return kPassiveRollover;
    if (cp1252::EqualNoCase(State, "Active")) return kActive;
    if (cp1252::EqualNoCase(State, "ActiveRollover")) return kActiveRollover;
    if (cp1252::EqualNoCase(State, "Invisible")) return kInvisible;
    return kPassive;
}

// An unknown name gives 0 just as an empty one does, and slot 0 of the element table holds no
// element.
int32_t ZkAppMaster2::GetElementIndex(const std::string& name) const {
    return name.empty() ? 0 : ElementIndexByName.Get(name);
}

// ---------------------------------------------------------------- push, state and visibility

int32_t ZkAppMaster2::PushButton(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->PushMe();
    return 0;
}

int32_t ZkAppMaster2::PushButtonSilent(int32_t Index) {
    // The false argument is the only difference from PushButton.
    if (ZkElement* e = Element(Index)) e->PushMe(false);
    return 0;
}

int32_t ZkAppMaster2::SetButtonState(int32_t Index, const std::string& State, bool Paintforceflag) {
    if (ZkElement* e = Element(Index)) {
        int32_t state = StateNameToNumber(State);
        e->SetElementStateLoud(state, Paintforceflag);
    }
    return 0;
}

int32_t ZkAppMaster2::SetButtonStateSilent(int32_t Index, const std::string& State, bool Paintforceflag) {
    if (ZkElement* e = Element(Index)) {
        int32_t state = StateNameToNumber(State);
        // Same name conversion as SetButtonState, but through SetElementState instead of
        // SetElementStateLoud.
        e->SetElementState(state, Paintforceflag);
    }
    return 0;
}

int32_t ZkAppMaster2::SetElementVisible(int32_t Index, bool visiblestate) {
    if (ZkElement* e = Element(Index)) e->SetElementVisible(visiblestate);
    return 0;
}

int32_t ZkAppMaster2::RefreshElement(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->Paint();
    return 0;
}

// Folds the rollover states into their base state: ActiveRollover answers "active". A missing
// element answers "passive", while an element that is neither a button nor a strip, or one in
// another state such as invisible, answers with an empty text.
std::string ZkAppMaster2::GetButtonState(int32_t buttonindex) const {
    const ZkElement* e = Element(buttonindex);
    if (e == nullptr) return "passive";
    // "BUTTON" may stand anywhere in the subtype, but "strip" must be all of it.
    if (!cp1252::ContainsNoCase(e->BSubTyp, "BUTTON") && !cp1252::EqualNoCase(e->BSubTyp, "strip")) return {};
    if (e->BStatus == kPassive || e->BStatus == kPassiveRollover) return "passive";
    if (e->BStatus == kActive || e->BStatus == kActiveRollover) return "active";
    return {};
}

void ZkAppMaster2::AddToPushColl(int32_t elementindex) { pushColl.Add(elementindex); }

int32_t ZkAppMaster2::Button_SetShapedButton_IgnoreFindwindowCheck(int32_t elementindex, bool ignore) {
    ZkElement* e = Element(elementindex);
    // Elements whose subtype lacks "shaped" keep their flag, and the caller gets 0 either way.
    if (e && cp1252::ContainsNoCase(e->BSubTyp, "shaped")) e->ignoreFindWindowCheck = ignore;
    return 0;
}

// ---------------------------------------------------------------- scroller values

int32_t ZkAppMaster2::GetScrollerValue(int32_t scrollerIndex) {
    // Reads through the double version so that both answers come from the same source; a missing
    // element therefore gives 0 here too.
    const double v = GetScrollerValue_dbl(scrollerIndex);
    // A value beyond 32 bits (or not a number) has no whole-number answer.
    if (!(v > -2147483648.5 && v < 2147483647.5)) return 0;
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The bounds above keep the
    // conversion within int32: 2147483647.4 still rounds to 2147483647, while 2147483647.5 would
    // round to 2147483648. The test is written as a negation because each comparison with a NaN is
    // false, so a NaN also leaves early.
    return RoundHalfEven(v);
}

// A result of 0.0 can mean a missing element as well as a scroller standing at zero; the percent
// and promille getters share this.
double ZkAppMaster2::GetScrollerValue_dbl(int32_t scrollerIndex) {
    ZkElement* e = Element(scrollerIndex);
    return e ? e->GetScrollerByValue() : 0.0;
}

int32_t ZkAppMaster2::GetScrollerPercent(int32_t scrollerIndex) {
    ZkElement* e = Element(scrollerIndex);
    return e ? e->GetScrollerByPercent() : 0;
}

int32_t ZkAppMaster2::GetScrollerPromille(int32_t scrollerIndex) {
    ZkElement* e = Element(scrollerIndex);
    return e ? e->GetScrollerByPromille() : 0;
}

int32_t ZkAppMaster2::SetScrollerValue(int32_t Index, double value) {
    ZkElement* e = Element(Index);
    // An element of another kind is left alone without notice, since the result is 0 in each case.
    if (e && IsScrollerOrTurner(*e)) e->SetScrollerByValue(value);
    return 0;
}

int32_t ZkAppMaster2::SetScrollerPercent(int32_t Index, int32_t value) {
    ZkElement* e = Element(Index);
    if (e && IsScrollerOrTurner(*e)) e->SetScrollerByPercent(value);
    return 0;
}

int32_t ZkAppMaster2::SetScrollerPromille(int32_t Index, int32_t value) {
    ZkElement* e = Element(Index);
    // Turntables are accepted here only; the value and percent setters and the silent promille
    // setter pass them by.
    if (e && (IsScrollerOrTurner(*e) || cp1252::ContainsNoCase(e->BSubTyp, "turntable")))
        e->SetScrollerByPromille(value);
    return 0;
}

int32_t ZkAppMaster2::SetScrollerValueSilent(int32_t Index, double value, bool Paintforceflag) {
    ZkElement* e = Element(Index);
    // The silent setters differ from the plain ones by the true argument and by handing on the
    // caller's paint flag.
    if (e && IsScrollerOrTurner(*e)) e->SetScrollerByValue(value, true, Paintforceflag);
    return 0;
}

int32_t ZkAppMaster2::SetScrollerPercentSilent(int32_t Index, int32_t value, bool Paintforceflag) {
    ZkElement* e = Element(Index);
    if (e && IsScrollerOrTurner(*e)) e->SetScrollerByPercent(value, true, Paintforceflag);
    return 0;
}

int32_t ZkAppMaster2::SetScrollerPromilleSilent(int32_t Index, int32_t value, bool Paintforceflag) {
    ZkElement* e = Element(Index);
    if (e && IsScrollerOrTurner(*e)) e->SetScrollerByPromille(value, true, Paintforceflag);
    return 0;
}

// ---------------------------------------------------------------- pop-up sliders

int32_t ZkAppMaster2::PopUpScroller_GetPopUpPosition(int32_t Index, int32_t& left, int32_t& top, int32_t& width,
                                                     int32_t& height) {
    // Without an element the four outputs are not written, so the caller's own starting values
    // remain.
    if (ZkElement* e = Element(Index)) e->GetPopUpPosition(left, top, width, height);
    return 0;
}

int32_t ZkAppMaster2::PopupScroller_SetPopUpPosition(int32_t Index, int32_t pleft, int32_t pTop) {
    if (ZkElement* e = Element(Index)) e->SetPopUpPosition(pleft, pTop);
    return 0;
}

// The position first, so the element, its window and the window's origin agree.
int32_t ZkAppMaster2::PopupScroller_ShowPopUpScrollerAtPos(int32_t Index, int32_t left, int32_t top, bool stay,
                                                           bool poscursor) {
    if (ZkElement* e = Element(Index)) e->SetPopUpPosition(left, top);
    // The element is looked up again instead of reusing the first pointer, so one that vanished
    // during the move is not touched.
    if (ZkElement* e = Element(Index)) e->ShowPopUpScrollerAtPos(left, top, stay, poscursor);
    return 0;
}

int32_t ZkAppMaster2::PopupScroller_Popup(int32_t Index) {
    ZkElement* e = Element(Index);
    if (e == nullptr) return 0;
    // Without a window layer the slider is popped up at a default point.
    const window::Point at = platform_.layer ? platform_.layer->CursorPos() : window::Point{};
    // The cursor object is made at its first use and kept for later ones. This runs before
    // PopScroller, while e is still known to be valid.
    if (e->MouseInVisible) {
        if (!cursorObject_) cursorObject_ = std::make_unique<ZkCursor>();
        cursorObject_->NullMaus();
    }
    e->PopScroller(at.x, at.y);
    // Looked up afresh, because e may be gone after PopScroller; only an element that still exists
    // is entered in the collection.
    if (Element(Index) != nullptr) scrollControlColl.Add(Index);
    return 0;
}

int32_t ZkAppMaster2::PopupScroller_Popdown(int32_t Index) {
    PopdownScroller(Index);
    return 0;
}

int32_t ZkAppMaster2::PopupScroller_HidePopUpScroller(int32_t Index) {
    if (ZkElement* e = Element(Index)) e->HidePopUpScroller();
    return 0;
}

// ---------------------------------------------------------------- caption, tempo, playing, geometry

std::string ZkAppMaster2::SetText(int32_t elementindex, const std::string& text, const std::string& Textcolor,
                                  const std::string& Buttonstate) {
    if (ZkElement* e = Element(elementindex)) {
        // The element works on a copy, so whatever it does to the text does not reach the caller.
        // The returned text is empty in every case.
        std::string t = text;
        e->SetText(t, Textcolor, Buttonstate);
    }
    return {};
}

int32_t ZkAppMaster2::SetBPM(int32_t BPMs, int32_t elementindex) {
    // The tempo is stored even when the index finds no element, and CreateElements hands the
    // stored value to the elements it makes later. Index 0 addresses all drum matrices and bar
    // rulers; another index reaches that one element, whatever its kind.
    ApplicationRecord.BPM = BPMs;
    if (elementindex != 0) {
        if (ZkElement* e = Element(elementindex)) e->SetBPMZahl(BPMs);
        return 0;
    }
    // Copies: an element may call back into the engine.
    const std::vector<int32_t> matrices = DrumMatrices, rulers = BarRulers;
    // Each index is resolved just before its use, so an element removed by an earlier callback is
    // skipped.
    for (int32_t i : matrices)
        if (ZkElement* e = Element(i)) e->SetBPMZahl(BPMs);
    for (int32_t i : rulers)
        if (ZkElement* e = Element(i)) e->SetBPMZahl(BPMs);
    return 0;
}

int32_t ZkAppMaster2::PlayMe(int32_t elementindex, double time, double taktbreite) {
    if (ZkElement* e = Element(elementindex)) e->PlayMeExtern(time, taktbreite);
    return 0;
}

int32_t ZkAppMaster2::StopMe(int32_t elementindex) {
    if (ZkElement* e = Element(elementindex)) e->StopMe();
    return 0;
}

int32_t ZkAppMaster2::GetElemetWidth(int32_t elementindex) const {
    // A missing element measures 0, which the caller cannot tell from a real 0; the three getters
    // below do the same.
    const ZkElement* e = Element(elementindex);
    return e ? e->BWidth : 0;
}
int32_t ZkAppMaster2::GetElemetHeight(int32_t elementindex) const {
    const ZkElement* e = Element(elementindex);
    return e ? e->BHeight : 0;
}
int32_t ZkAppMaster2::GetElemetTop(int32_t elementindex) const {
    const ZkElement* e = Element(elementindex);
    return e ? e->BTop : 0;
}
int32_t ZkAppMaster2::GetElemetLeft(int32_t elementindex) const {
    const ZkElement* e = Element(elementindex);
    return e ? e->BLeft : 0;
}

std::string ZkAppMaster2::GetElemetSpecial(int32_t elementindex, const std::string& specialkey) const {
    ZkElement* e = Element(elementindex);
    return e ? e->GetSpecialValue(specialkey) : std::string{};
}

// ---------------------------------------------------------------- scenes

std::string ZkAppMaster2::GetSceneName(int32_t Index) const {
    // Scenes count from 1, and a slot within the range may still be null.
    if (Index < 1 || size_t(Index) >= SceneRecords.size() || !SceneRecords[size_t(Index)]) return {};
    return SceneRecords[size_t(Index)]->name;
}

namespace {
// The element indices of a scene's layers in drawing order: FIRST, SECOND, LAST.
std::vector<int32_t> DrawingOrder(const ZkAppMaster2& m, int32_t s) {
    // LAST comes at the end and is thus painted over the others: FIRST {4}, SECOND {} and LAST {2,
    // 7} give 4, 2, 7. A scene index outside a list adds nothing from that list, so scene 0 gives
    // an empty order.
    std::vector<int32_t> all;
    for (const auto* lists : {&m.FirstLists, &m.SecondLists, &m.LastLists})
        if (s >= 1 && size_t(s) < lists->size())
            all.insert(all.end(), (*lists)[size_t(s)].begin(), (*lists)[size_t(s)].end());
    return all;
}
}  // namespace

int32_t ZkAppMaster2::PaintScene(int32_t Index) {
    ZkSceneWindow* w = Window(Index);
    // A copy: painting may run host code that changes the tables.
    for (int32_t i : DrawingOrder(*this, Index)) {
        if (ZkElement* e = Element(i)) {
            // The canvas is set at each painting, which also reaches elements whose treatment has
            // canvas false, provided they are filed in a layer.
            e->SetLeinwand(w);
            e->Paint();
        }
    }
    return 0;
}

int32_t ZkAppMaster2::LoadSources(int32_t sceneIndex) {
    // While graphics block mode has no block file yet, a request for one scene becomes a request
    // for all, because the writer below runs once and should find the graphics of every scene
    // loaded.
    if (Grafikblockbearbeitung && !BlockFilePresent) sceneIndex = 0;
    auto load = [this](int32_t s) {
        // Only elements filed in a layer are reached; those without a scene or with an unknown
        // order are not loaded here.
        for (int32_t i : DrawingOrder(*this, s))
            if (ZkElement* e = Element(i)) e->LoadGraphics(&sourceMaster_);
    };
    // Scene 0 stands for all scenes. A single scene returns here and never reaches the block
    // writer.
    if (sceneIndex != 0) {
        load(sceneIndex);
        return 0;
    }
    for (int32_t s = 1; s <= Upper(SceneRecords); ++s) load(s);
    // Outside graphics block mode there is no block folder to write to.
    if (Grafikblockbearbeitung && !BlockFilePresent) {
        if (GraphicsBlockWriter) GraphicsBlockWriter();
        // From now on a call loads just the scene it asks for, and the block is not written again
        // while this flag stays set.
        BlockFilePresent = true;
    }
    return 0;
}

// ---------------------------------------------------------------- strips and images

int32_t ZkAppMaster2::Animation_SetFramesPerSecond(int32_t animationIndex, double frames) {
    // The strip calls make no check of the subtype; what an element of another kind does with them
    // is left to the element itself.
    if (ZkElement* s = Element(animationIndex)) s->SetFramesPerSecond(frames);
    return 0;
}

int32_t ZkAppMaster2::Animation_ResetAnimation(int32_t elementindex, const std::string& State) {
    if (ZkElement* s = Element(elementindex)) s->ResetAnimation(State);
    return 0;
}

int32_t ZkAppMaster2::Animation_ResetAnimationLoud(int32_t elementindex, const std::string& State) {
    if (ZkElement* s = Element(elementindex)) s->ResetAnimationLoud(State);
    return 0;
}

int32_t ZkAppMaster2::Animation_GetPhases(int32_t elementindex) {
    const ZkElement* s = Element(elementindex);
    // 0 also stands for a missing element.
    return s ? s->GetPhases() : 0;
}

int32_t ZkAppMaster2::Animation_SetPhase(int32_t elementindex, int32_t phase) {
    if (ZkElement* s = Element(elementindex)) s->SetPhase(phase);
    return 0;
}

int32_t ZkAppMaster2::Image_LoadPicture(int32_t elementindex, const std::string& picPath) {
    std::error_code ec;
    // The error code overload makes a failed file query count as "no file" instead of throwing.
    // With a missing path or a folder the element keeps its present picture.
    if (ZkElement* i = Element(elementindex); i && std::filesystem::is_regular_file(picPath, ec))
        i->Load_Picture(picPath);
    return 0;
}

int32_t ZkAppMaster2::Image_SetBGColor(int32_t elementindex, const std::string& BGColor) {
    // Only the prefix is checked: "&HFF0000" and "&hFF0000" pass, while "#FF0000" and an empty
    // text are ignored. The length test must come first, as the others read the first two
    // characters.
    if (BGColor.size() < 2 || BGColor[0] != '&' || (BGColor[1] != 'H' && BGColor[1] != 'h')) return 0;
    if (ZkElement* i = Element(elementindex)) i->ImageSetBGColor(ZkToolBox2::RGBHexen(BGColor));
    return 0;
}

}  // namespace kv::skin
