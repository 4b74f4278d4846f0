/*
 * Runs a skin button from its record to its removal: creation makes one picture surface for each
 * state the record names, loading fills them, and input or group messages change BStatus, which
 * picks the surface to paint. A plain button draws into the scene canvas, a shaped one into a
 * small window of its own cut to the picture's outline. State changes pass through SetStatus,
 * which also saves them when persistence is on. Rollover fades and animations are started with a
 * time stamp and then driven by repeated control calls until these return false. CreateElement has
 * to come before LoadGraphics, which works on the surfaces made there.
 */
#include "skin/elements/ZkButton.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <tuple>

#include "common/CaseFolding.h"
#include "kv/skin/skin_paths.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkSourceMaster.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {
namespace fs = std::filesystem;

namespace {

// Cuts every occurrence of part (case ignored); true when there was one.
bool Cut(std::string& lowered, const std::string& part) {
    // Both texts must already be in lower case. The search resumes at the cut, so a word formed by
    // the join around it is not found: cutting "off" from "ooffff" leaves "off".
    bool found = false;
    for (size_t at = lowered.find(part); at != std::string::npos; at = lowered.find(part, at)) {
        lowered.erase(at, part.size());
        found = true;
    }
    return found;
}

}  // namespace

// Collects the flags by cutting known words out of the lowered name, in an order that matters.
// "ButtonOnOffRollover" loses "button", then "offrollover" shrinks to "off", and the remaining
// "onoff" sets both off and on, next to offrollover.
ZkStateFlags ParseStateFileName(const std::string& text) {
    std::string s = cp1252::LowerCase(text);
    ZkStateFlags f;
    // Goes first because "button" ends in "on", which would otherwise set the on flag for any name
    // holding that word.
    Cut(s, "button");
    // The rollover words leave their "off" and "on" behind.
    for (const auto& [word, keep, flag] :
         {std::tuple{"offrollover", "off", &f.offrollover}, std::tuple{"onrollover", "on", &f.onrollover}}) {
        const std::string w = word;
        for (size_t at = s.find(w); at != std::string::npos; at = s.find(w, at)) {
            s.replace(at, w.size(), keep);
            *flag = true;
        }
    }
    f.off = Cut(s, "off");
    f.on = Cut(s, "on");
    f.push = Cut(s, "push");
    f.invisible = Cut(s, "invisible");
    f.nofade = Cut(s, "nofade");
    f.notouch = Cut(s, "notouch");
    f.hold = Cut(s, "hold");
    f.press = Cut(s, "press");
    f.animated = Cut(s, "animated");
    f.shaped = Cut(s, "shaped");
    return f;
}

// Any other word, the empty text included, means passive, so a missing or unknown saved state
// still gives a state that can be drawn.
int32_t StateNameToNumber(const std::string& name) {
    if (cp1252::EqualNoCase(name, "PassiveRollover")) return kPassiveRollover;
    if (cp1252::EqualNoCase(name, "Active")) return kActive;
    if (cp1252::EqualNoCase(name, "ActiveRollover")) return kActiveRollover;
    if (cp1252::EqualNoCase(name, "Invisible")) return kInvisible;
    return kPassive;
}

// Mirrors the picture's folders below the cache: "D:\Pics\btn.bmp" becomes D_/Pics/btn.msk there.
// A path with no usable part gives an empty result, which BuildShape takes as a reason to cut no
// shape.
fs::path MaskFileFor(const fs::path& cacheFolder, const std::string& picturePath) {
    fs::path out = cacheFolder / "KuvoMask";
    std::string part;
    std::vector<std::string> parts;
    // The added slash closes the last part, so the file name is collected by the same branch as
    // the folders.
    for (char c : picturePath + "/") {
        if (c == '\\' || c == '/') {
            // Nothing climbs above the cache: "." and ".." are dropped, a drive's colon made plain.
            if (!part.empty() && part != "." && part != "..") {
                std::replace(part.begin(), part.end(), ':', '_');
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (parts.empty()) return {};
    std::string& file = parts.back();
    // The mask never replaces the picture: whatever the extension, it becomes ".msk".
    const size_t dot = file.rfind('.');
    // A dot at the very start belongs to the name and stays, so ".bmp" becomes ".bmp.msk" and the
    // name is not emptied.
    if (dot != std::string::npos && dot > 0) file.erase(dot);
    file += ".msk";
    for (const std::string& p : parts) out /= p;
    return out;
}

ZkButton::~ZkButton() = default;

// ---------------------------------------------------------------- creation

void ZkButton::CreateElement(ZkElementContext& c) {
    engine_ = c.appmasterobject;
    const ZkTransferbutton* record = TakeContext(c);
    if (record == nullptr) return;
    const ZkTransferbutton& r = *record;
    ActiveElement = true;
    StateFlags = ParseStateFileName(BSubTyp);
    sceneIndex_ = interface_ ? interface_->GetSceneIndex(scene) : 0;
    // HitTest refuses an inactive element, so this switches off hover as well as clicks.
    if (StateFlags.notouch) ActiveElement = false;
    if (StateFlags.animated) ActualPhase = 1;

    surfaces_ = MakeStateSurfaces(r);
    // The fade surface starts as a copy of the passive record and later receives the blended
    // pixels. It exists only when there is a rollover picture to blend from and fading is not
    // turned off.
    if ((surfaces_.activeRollover || surfaces_.passiveRollover) && !StateFlags.nofade) fade_ = MakeSurface(r.Passive);
    for (const std::string* p : {&r.ResizePattern_P, &r.ResizePattern_A, &r.ResizePattern_PR, &r.ResizePattern_AR})
        if (auto b = MakeSurface(*p)) patterns_.push_back(std::move(b));

    deadTime_ = 100;
    // A saved state wins over the record's own State. The record counts only when the button
    // belongs to no persistence set or there is no store.
    persistenceSet_ = ZkPersistanceMaster2::CPersistenz(BPersistenz);
    if (persistenceSet_ != 0 && persistence_ != nullptr)
        SetStatus(StateNameToNumber(persistence_->GetPersistantValue(BName, persistenceSet_)));
    else
        SetStatus(StateNameToNumber(r.State));

    ForEachShortcut(r, [&](const std::string& name, const std::string& key) {
        AddShortCut(name, key);
        if (interface_ != nullptr) interface_->SetShorcut(sceneIndex_, elementIndex_, name, key);
    });
    contextPointX_ = contextPointY_ = -1;
    transparency_ = 0;
    // The specials may come in any order, so whatever depends on several of them, such as the
    // numbered menus and multiline captions, is settled after this loop.
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        const bool yes = cp1252::EqualNoCase(value, "TRUE");
        if (cp1252::EqualNoCase(name, "RESIZER")) {
            if (yes) Resizer = true;
        } else if (cp1252::EqualNoCase(name, "CONTEXTMENU")) {
            hasContextMenu_ = !value.empty();
            if (hasContextMenu_) contextMenu_ = BuildContextMenu(c, value, this, services_);
        } else if (cp1252::EqualNoCase(name, "ContextStartX")) {
            if (int32_t n = 0; ReadSkinCoordinate(value, n)) {
                // The scaled value relative to the scene is kept for opening the menu, since
                // ShowMenu does its own conversion to the screen. The second value has the scene's
                // left edge added.
                contextSceneX_ = engine_ ? engine_->CalcKoordinate(n) : n;
                contextPointX_ = contextSceneX_ + (interface_ ? interface_->GetSceneLeft(scene) : 0);
            }
        } else if (cp1252::EqualNoCase(name, "ContextStartY")) {
            if (int32_t n = 0; ReadSkinCoordinate(value, n)) {
                contextSceneY_ = engine_ ? engine_->CalcKoordinate(n) : n;
                contextPointY_ = contextSceneY_ + (interface_ ? interface_->GetSceneTop(scene) : 0);
            }
        } else if (cp1252::EqualNoCase(name, "TRANSPARENCY")) {
            if (!value.empty()) {
                // The first two characters of the converted text are skipped and the rest is read
                // as hexadecimal; a text of two characters or fewer gives 0. The mask keeps the
                // low 24 bits, the form Stanzen compares against. An empty value leaves the 0 set
                // above.
                const std::string hex = ZkToolBox2::RGBHexen(value);
                transparency_ = uint32_t(std::strtoul(hex.size() > 2 ? hex.c_str() + 2 : "0", nullptr, 16)) & 0xFFFFFF;
            }
        } else if (cp1252::EqualNoCase(name, "MOUSEOVEREVENTS")) {
            if (yes) sendMouseOver_ = true;
        } else if (cp1252::EqualNoCase(name, "MOUSEOUTEVENTS")) {
            if (yes) sendMouseOut_ = true;
        } else if (cp1252::EqualNoCase(name, "multiLineText")) {
            if (yes) multiLine_ = true;
        }
    });
    // Numbered menus 1, 2, ... up to the first number without one.
    for (int32_t n = 1; n <= 100; ++n) {
        const std::string number = std::to_string(n);
        const std::string value = GetSpecialValue(number + "CONTEXTMENU");
        // Stopping at the first gap keeps menu n at index n - 1, which NumberedMenu and
        // PopUpContextmenu rely on. With menus 1, 2 and 4 only the first two are built.
        if (value.empty()) break;
        MenuPlace place;
        place.menu = BuildContextMenu(c, value, this, services_);
        int32_t k = 0;
        if (ReadSkinCoordinate(GetSpecialValue(number + "ContextStartX"), k))
            place.x = engine_ ? engine_->CalcKoordinate(k) : k;
        if (ReadSkinCoordinate(GetSpecialValue(number + "ContextStartY"), k))
            place.y = engine_ ? engine_->CalcKoordinate(k) : k;
        numberedMenus_.push_back(std::move(place));
    }
    // The box is requested during creation because BuildShape, run at the end of LoadGraphics,
    // gives up without one.
    if (StateFlags.shaped) {
        if (engine_ != nullptr)
            engine_->Intern_CreateShapeBox(sceneIndex_, this);
        else if (c.canvas != nullptr)
            c.canvas->CreateShapeBox(this);
    }
    if (multiLine_) {
        for (ZkBitmap* b : {surfaces_.active.get(), surfaces_.invisible.get(), surfaces_.activeRollover.get(),
                            surfaces_.passive.get(), surfaces_.passiveRollover.get(), fade_.get()})
            if (b != nullptr && b->hasText) b->SetMultilineText(true);
        for (auto& b : patterns_)
            if (b->hasText) b->SetMultilineText(true);
    }
}

void ZkButton::SetRadioGroup(ZkElement* RGroup, int32_t& mindex) { radio_.Join(RGroup, mindex); }

void ZkButton::SetPlayerGroup(ZkElement* Group, int32_t& mindex) { player_.Join(Group, mindex); }

// ---------------------------------------------------------------- services

uint32_t ZkButton::Now() { return services_ ? services_->Now() : 0; }

void ZkButton::SendCommand() {
    if (services_) services_->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

void ZkButton::Event(const char* name) {
    if (services_) services_->UniversalEvent(name, elementIndex_, BName);
}

// The library is fetched at first use and kept, so a button that never fades does not ask for it.
// The result may be an unusable library, which DoFadeControl tests for.
const FaderLibrary& ZkButton::Fader() {
    if (!fader_) fader_ = ProgramFader();
    return *fader_;
}

Canvas ZkButton::SceneCanvas() const { return Canvas::Of(canvas_); }

// Gives an empty canvas when there is no shape box or no scene canvas; callers test for that
// before drawing.
Canvas ZkButton::BoxCanvas() const {
    if (shapeBox_ == nullptr || canvas_ == nullptr) return {};
    return Canvas{&canvas_->Layer(), shapeBox_->hwnd(), false};
}

// ---------------------------------------------------------------- drawing

void ZkButton::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (ZkBitmap* b : {surfaces_.active.get(), surfaces_.passive.get(), surfaces_.activeRollover.get(),
                        surfaces_.passiveRollover.get()})
        if (b != nullptr) b->LoadGraphics(sourcemaster, false);
    // The fade surface gets pixels of its own, which the cross-fade overwrites.
    if (fade_) fade_->LoadGraphics(sourcemaster, true);
    if (surfaces_.invisible) surfaces_.invisible->LoadGraphics(sourcemaster, false);
    for (auto& b : patterns_) b->LoadGraphics(sourcemaster, false);
    // Comes after loading because the shape is made from the painted passive picture.
    if (StateFlags.shaped && surfaces_.passive) BuildShape(sourcemaster);
}

// Gives the shape box its outline, from the cached mask file when that can be used, otherwise from
// the painted pixels, writing a new mask file on the way.
void ZkButton::BuildShape(ZkSourceMaster* sourcemaster) {
    const Canvas box = BoxCanvas();
    if (!box) return;
    // The box has its own origin, so the button's scene position is taken off again: a button at
    // BLeft 40 lands at 40 - 40 = 0. The painting must come first because Stanzen reads the box's
    // picture.
    surfaces_.passive->Paint(box, *this, -BLeft, -BTop, true);
    // False only for "win95". In that case UnloadAll has to drop the region kept by the passive
    // surface.
    killRegionHandle_ = !(interface_ != nullptr && cp1252::EqualNoCase(interface_->WindowsVersion, "win95"));
    const fs::path cache = maskCache_ ? *maskCache_ : UserCacheFolder();
    std::string picture = surfaces_.passive->BMPSourcePath;
    std::optional<fs::path> pictureFile;
    if (sourcemaster != nullptr) {
        picture = ZkToolBox2::AddPaths(ZkToolBox2::AddPaths(sourcemaster->AppPath(), sourcemaster->PicPath()),
                                       surfaces_.passive->BMPSourcePath);
        pictureFile = FindSkinFile(picture);
    }
    maskPath_ = MaskFileFor(cache, picture);
    if (maskPath_.empty()) return;
    // A mask file counts only while it is sound and not older than its picture;
    // otherwise it is made again from the transparency colour.
    std::error_code e1, e2;
    bool usable = fs::is_regular_file(maskPath_, e1);
    // The age is compared only when the picture file was found. If either time cannot be read, or
    // both are equal, the existing mask stays in use.
    if (usable && pictureFile) {
        const auto tm = fs::last_write_time(maskPath_, e1), tp = fs::last_write_time(*pictureFile, e2);
        if (!e1 && !e2 && tm < tp) usable = false;
    }
    // A mask file that proves unsound returns false here and falls through to be made again.
    if (usable && surfaces_.passive->UseMaskStanzen(box, maskPath_.string(), killRegionHandle_)) return;
    surfaces_.passive->Stanzen(box, transparency_, killRegionHandle_, maskPath_.string());
}

// The range test relies on kPassive being the lowest state number and kInvisible the highest. The
// result can be null when the record names no picture for the state.
ZkBitmap* ZkButton::SurfaceOf(int32_t state) const {
    // A number that is no state shows the passive picture.
    const bool known = state >= kPassive && state <= kInvisible;
    return surfaces_.Of(known ? state : kPassive);
}

void ZkButton::Paint() {
    ZkBitmap* b = SurfaceOf(BStatus);
    if (!StateFlags.shaped) {
        if (b != nullptr) b->Paint(SceneCanvas(), *this, 0, 0, true);
        return;
    }
    const Canvas box = BoxCanvas();
    if (b != nullptr && box) b->Paint(box, *this, -BLeft, -BTop, true);
    // The first paint of a shaped button also places its box in the scene: position, parent,
    // stacking order, entry in the canvas's child list, then showing it. Drawing comes before
    // showing, so the box does not appear empty, and the flag keeps later paints from repeating
    // the setup.
    if (!shapeBoxAttached_ && box) {
        window::WindowLayer& layer = *box.layer;
        layer.SetRect(box.id, gfx2d::Rect::FromSize(BLeft, BTop, BWidth, BHeight));
        if (layer.Parent(box.id) != canvas_->hwnd()) layer.SetParent(box.id, canvas_->hwnd());
        layer.Raise(box.id);
        canvas_->ChildHwnds.Add(std::to_string(box.id), box.id);
        layer.Show(box.id, true);
        shapeBoxAttached_ = true;
    }
}

// Changes the picture without sending a command or telling the radio group.
void ZkButton::PaintSilent(int32_t& State) {
    SetStatus(State);
    Paint();
}

// ---------------------------------------------------------------- input

bool ZkButton::HitTest(int32_t x, int32_t y) {
    // The sums are made in 64 bits so that a large position plus size cannot overflow. With BLeft
    // 10 and BWidth 20, x hits from 11 to 29.
    if (buttonlocked) return false;
    // The border lines belong to no button: both comparisons are strict.
    if (!(int64_t(BLeft) < x && x < int64_t(BLeft) + BWidth && int64_t(BTop) < y && y < int64_t(BTop) + BHeight))
        return false;
    if (!ActiveElement || BStatus == kInvisible) return false;
    if (!StateFlags.shaped || ignoreFindWindowCheck) return true;
    // Shaped: only where the shape box is the window under the point.
    if (shapeBox_ == nullptr || canvas_ == nullptr) return false;
    window::WindowLayer& layer = canvas_->Layer();
    // The point is turned into screen coordinates and must fall on the box itself, so a cut-away
    // part of the outline or a window lying above counts as a miss.
    return layer.WindowAt(layer.ClientToScreen(canvas_->hwnd(), gfx2d::Point{x, y})) == shapeBox_->hwnd();
}

bool ZkButton::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) { return HitTest(mausx, mausy); }

bool ZkButton::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool itsme) {
    // A shaped button takes the press only when the caller marks it as its own with itsme.
    if ((StateFlags.shaped && !itsme) || StateFlags.notouch) return false;
    const bool hit = HitTest(mausx, mausy);
    if (hit) {
        PushMe(true);
        // The push is handled first, so the menu opens over a button that already shows its new
        // state.
        if (hasContextMenu_) PopUpContextmenu(0);
    }
    return hit;
}

bool ZkButton::MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme) {
    if (StateFlags.shaped && !itsme) return false;
    return HitTest(mausx, mausy);
}

// Carries out a click: switches the state as the flags allow, informs the groups, repaints and, if
// asked, sends the command.
void ZkButton::PushMe(bool DoCalls) {
    // Passive turns active only with the on flag, active turns passive only with the off flag.
    // With both the button toggles; with neither a click leaves the state alone.
    if ((BStatus == kPassive || BStatus == kPassiveRollover) && StateFlags.on) {
        SetStatus(kActive);
    } else if ((BStatus == kActive || BStatus == kActiveRollover) && StateFlags.off) {
        if (StateFlags.animated) {
            // An animated button goes back by way of the rollover picture, starting at the last
            // phase but one: phase 7 of 8.
            SetStatus(kPassiveRollover);
            ActualPhase = Phases - 1;
        } else {
            SetStatus(kPassive);
        }
    }
    if (player_.member && player_.group != nullptr) player_.group->Memberpushed(player_.index);
    if (radio_.member) {
        if (BStatus == kActive) {
            if (radio_.group != nullptr) radio_.group->Memberpushed(radio_.index, true);
        } else {
            // A click cannot switch a radio member off: if the step above left it anything but
            // active, it is made active again. The last argument keeps SetElementState from
            // sending a group message or starting an off fade.
            int32_t active = kActive;
            SetElementState(active, true, true);
        }
    } else if (StateFlags.push) {
        Paint();
        if (DoCalls) SendCommand();
        if (services_) services_->UpdateWindow(SceneCanvas());
        PushStartTime = int32_t(Now());
        if (services_) services_->AddToPushCollection(elementIndex_);
        // Leaves early because the command has already been sent, before the start time was taken
        // and the button put in the push collection; going on would send it twice.
        return;
    } else {
        Paint();
    }
    if (DoCalls) SendCommand();
}

// Menu numbers count from 1, so menu 1 is at index 0; a number out of range gives null.
ZkContextMenu* ZkButton::NumberedMenu(int32_t n) const {
    return n >= 1 && size_t(n) <= numberedMenus_.size() ? numberedMenus_[size_t(n - 1)].menu.get() : nullptr;
}

void ZkButton::ShowMenu(ZkContextMenu* menu, int32_t x, int32_t y) {
    if (menu == nullptr) return;
    // Without a start point the menu opens where the pointer is.
    gfx2d::Point at{};
    // One negative coordinate is enough to use the pointer position, since half a start point
    // cannot place a menu.
    if (x < 0 || y < 0) {
        if (canvas_ == nullptr) return;
        at = canvas_->Layer().CursorPos();
    } else {
        at = ContextMenuScreenPoint(canvas_, interface_, scene, x, y);
    }
    if (canvas_ != nullptr) menu->SetLayer(&canvas_->Layer());
    menu->ShowContext(at.x, at.y);
}

// Number 0 is the button's own menu, 1 and up the numbered ones; an unknown number opens nothing.
void ZkButton::PopUpContextmenu(int32_t contextIndex) {
    if (contextIndex == 0) {
        if (hasContextMenu_) ShowMenu(contextMenu_.get(), contextSceneX_, contextSceneY_);
        return;
    }
    if (contextIndex < 1 || size_t(contextIndex) > numberedMenus_.size()) return;
    const MenuPlace& place = numberedMenus_[size_t(contextIndex - 1)];
    ShowMenu(place.menu.get(), place.x, place.y);
}

// ---------------------------------------------------------------- state

void ZkButton::SetStatus(int32_t state) {
    BStatus = state;
    if (persistenceSet_ == 0 || persistence_ == nullptr) return;
    // Rollover states have no word and leave the store untouched, so a button saved while the
    // pointer is over it comes back in its last settled state.
    const char* word = state == kPassive     ? "passive"
                       : state == kActive    ? "active"
                       : state == kInvisible ? "invisible"
                                             : nullptr;
    if (word != nullptr) persistence_->SetPersistantValue(persistenceSet_, BName, word);
}

void ZkButton::SetElementState(int32_t& State, bool Paintforceflag, bool fromfade) {
    // An animated active button leaves that state through the off fade. StartOffFade acts only on
    // a request for passive, so other requests end there without a change. Calls with fromfade set
    // skip this detour.
    if (!fromfade && StateFlags.animated && BStatus == kActive) {
        StartOffFade(State);
        return;
    }
    if (Paintforceflag || BStatus != State) {
        SetStatus(State);
        Paint();
    }
    // The group hears only of settled states, and the false tells it apart from the loud variant,
    // which passes true.
    if (!fromfade && radio_.member && radio_.group != nullptr && (BStatus == kPassive || BStatus == kActive))
        radio_.group->Memberpushed(radio_.index, false);
}

void ZkButton::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    // Unlike SetElementState this sends the command and switches an animated button at once,
    // without the off fade. The group is told even when the state was already right.
    if (Paintforceflag || BStatus != State) {
        SetStatus(State);
        Paint();
        SendCommand();
    }
    if (radio_.member && radio_.group != nullptr && (BStatus == kPassive || BStatus == kActive))
        radio_.group->Memberpushed(radio_.index, true);
}

void ZkButton::SetElementVisible(bool visiblestate) {
    // Only buttons carrying the invisible flag can be hidden or shown. Showing leads to passive,
    // so a button hidden while active does not return as active.
    if (!StateFlags.invisible) return;
    if (BStatus == kInvisible && visiblestate) {
        SetStatus(kPassive);
        Paint();
    } else if (!visiblestate && BStatus != kInvisible) {
        SetStatus(kInvisible);
        Paint();
    }
}

void ZkButton::ResetRadioGroup(const std::string& RadioGroupName) {
    if (cp1252::EqualNoCase(RadioGroupName, BRadiogroup) && BStatus == kActive) ResetElement();
}

void ZkButton::ResetElement() {
    if (BStatus == kPassive) return;
    int32_t passive = kPassive;
    // Goes the normal way, so an animated active button fades out and the radio group is told once
    // passive is reached directly.
    SetElementState(passive, true, false);
}

void ZkButton::SetText(std::string& text, std::string Textcolor, std::string Buttonstate) {
    surfaces_.SetCaption(text, Textcolor, Buttonstate);
}

std::string ZkButton::GetSpecialValue(const std::string& key) {
    // The first entry with the name wins. A missing name and an empty value look the same to the
    // caller, which is how the numbered menus find their end.
    for (const auto& [name, value] : specials_)
        if (cp1252::EqualNoCase(name, key)) return value;
    return {};
}

void ZkButton::UnloadAll() {
    fadeCollection_ = nullptr;
    if (player_.member) player_.group = nullptr;
    if (radio_.member) radio_.group = nullptr;
    hasContextMenu_ = false;
    if (contextMenu_) contextMenu_->UnloadAll();
    contextMenu_.reset();
    for (MenuPlace& place : numberedMenus_)
        if (place.menu) place.menu->UnloadAll();
    numberedMenus_.clear();
    if (StateFlags.shaped) {
        // The box is dealt with while shapeBox_ is still set, because BoxCanvas needs it to find
        // the window to hide.
        if (!killRegionHandle_ && surfaces_.passive) surfaces_.passive->DestroyRegion();
        if (const Canvas box = BoxCanvas()) box.layer->Show(box.id, false);
        shapeBox_ = nullptr;
    }
    ReleaseLinks();
    for (auto* b : {&surfaces_.invisible, &surfaces_.passive, &surfaces_.active, &surfaces_.activeRollover,
                    &surfaces_.passiveRollover, &fade_})
        if (*b) {
            (*b)->UnloadAll();
            b->reset();
        }
    for (auto& b : patterns_) b->UnloadAll();
    patterns_.clear();
    specials_.clear();
    shortcuts_.clear();
    // The pointer is cleared before the services this button owns are destroyed, or it would
    // dangle.
    if (services_ == ownServices_.get()) services_ = nullptr;
    ownServices_.reset();
}

// ---------------------------------------------------------------- rollover fade and animation

void ZkButton::StartFade() {
    // Enters the rollover state and stamps the time. Invisible and active rollover get only the
    // new stamp.
    int32_t next = -1;
    if (BStatus == kPassive) {
        if (sendMouseOver_) Event("MouseOverEvent");
        next = kPassiveRollover;
    } else if (BStatus == kPassiveRollover) {
        next = kPassiveRollover;
    } else if (BStatus == kActive) {
        next = kActiveRollover;
    }
    if (next >= 0) SetElementState(next, true, false);
    BFadestarttime = int32_t(Now());
}

// One step of the way back from rollover; true asks for another call, false means the fade is
// over. While the pointer is still on the button the start time moves along, so the time runs from
// the last call that found it there.
bool ZkButton::DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) {
    const uint32_t t0 = Now();
    if (HitTest(actualMouseX, actualMouseY)) {
        BFadestarttime = int32_t(t0);
        return true;
    }
    if (sendMouseOut_) Event("MouseOutEvent");
    if (StateFlags.animated) {
        const int64_t t = Elapsed(t0, BFadestarttime);
        const int64_t p = std::llround(std::nearbyint(1000.0 * double(t) / kAnimationRunMs));
        const float f = float(p) / 1000.0f;
        if (f > 1.0f) {
            int32_t back = BStatus == kActiveRollover ? kActive : kPassive;
            if (BStatus == kPassiveRollover || BStatus == kActiveRollover) SetElementState(back, true, false);
            return false;
        }
        if (BStatus != kPassiveRollover && BStatus != kActiveRollover) return true;
        // The phases run backwards as time passes: with 10 phases and a quarter of the time gone,
        // floor(0.75 * 10) + 1 = 8. At the very start the sum gives 11, which the limit below
        // brings to 10.
        const int32_t phase = int32_t(std::floor((1.0f - f) * float(Phases))) + 1;
        if (phase < 1) {
            ActualPhase = 1;
            return true;
        }
        ActualPhase = std::min(phase, std::max(Phases, 1));
        Paint();
        return true;
    }
    // Makes the fade count as one second older, so one that lasts less than a second ends in this
    // call.
    if (StateFlags.nofade) BFadestarttime -= 1000;
    const int64_t t = Elapsed(t0, BFadestarttime);
    // The thousandths still to go: 1000 at the start, 0 when the time is up, negative after that.
    // A quarter of the way in it is 750, and Blend below receives 1 - 0.75 = 0.25.
    const int64_t p = std::llround(std::nearbyint(1000.0 * (1.0 - double(t) / kFadeMs)));
    const float f = float(p) / 1000.0f;
    const FaderLibrary& lib = Fader();
    // Without the fader library there is nothing to blend: the rollover ends at once.
    if (p < 0 || !lib) {
        int32_t back = -1;
        if (BStatus == kPassiveRollover)
            back = kPassive;
        else if (BStatus == kActiveRollover)
            back = kActive;
        // Passing true for fromfade lets the rollover end without a message to the radio group.
        if (back >= 0) SetElementState(back, true, true);
        BFadestarttime = 0;
        return false;
    }
    if (BStatus != kPassiveRollover && BStatus != kActiveRollover) return true;
    ZkBitmap* to = BStatus == kPassiveRollover ? surfaces_.passive.get() : surfaces_.active.get();
    ZkBitmap* from = BStatus == kPassiveRollover ? surfaces_.passiveRollover.get() : surfaces_.activeRollover.get();
    ZkBitmap* dst = fade_.get();
    if (to == nullptr || from == nullptr || dst == nullptr) return true;
    // The blend reads and writes the button's size from each surface's corner:
    // it is kept inside all three pictures.
    int32_t w = BWidth, h = BHeight;
    for (ZkBitmap* b : {to, from, dst}) {
        const gfx2d::SurfaceView& v = b->Picture();
        if (!v.Valid() || v.format != gfx2d::PixelFormat::Bgr24 || b->BMPLeft < 0 || b->BMPTop < 0) return true;
        // With a picture 100 wide and a corner at 80, a button 30 wide is blended over 20 columns
        // only.
        w = int32_t(std::min<int64_t>(w, int64_t(v.width) - b->BMPLeft));
        h = int32_t(std::min<int64_t>(h, int64_t(v.height) - b->BMPTop));
    }
    if (w <= 0 || h <= 0) return true;
    lib.SetDimensions(w, h);
    // Source 1 is the settled picture the fade ends on, source 0 the rollover picture it leaves.
    lib.SetSource1(to->data, to->pitch, to->BMPLeft, to->BMPTop);
    lib.SetSource0(from->data, from->pitch, from->BMPLeft, from->BMPTop);
    lib.SetDestination(dst->data, dst->pitch, dst->BMPLeft, dst->BMPTop);
    // The mask is built by Begin for the mode set at that moment: the
    // cross-fade mode goes first, or the process's first fade would blend
    // through another pattern.
    lib.SetParam("Mode", 16);
    lib.Begin();
    lib.Blend(1.0f - f);
    lib.End();
    if (!StateFlags.shaped)
        dst->Paint(SceneCanvas(), *this, 0, 0, true);
    else if (const Canvas box = BoxCanvas())
        dst->Paint(box, *this, -BLeft, -BTop, true);
    return true;
}

void ZkButton::StartAnim() {
    int32_t next = -1;
    if (BStatus == kPassive || BStatus == kPassiveRollover)
        next = kPassiveRollover;
    else if (BStatus == kActive)
        next = kActiveRollover;
    if (next >= 0) SetElementState(next, true, false);
    BFadestarttime = int32_t(Now());
}

bool ZkButton::DoAnimControl(int32_t mausx, int32_t mausy) {
    // Time counts from the end of the dead time: 60 ms after the start with a dead time of 100
    // gives -40. Until it turns positive, moving off the button cancels the animation; afterwards
    // AnimationActive lets it run on wherever the pointer is.
    const int64_t t = Elapsed(Now(), BFadestarttime) - deadTime_;
    if (t > 0) AnimationActive = true;
    if (!AnimationActive && !HitTest(mausx, mausy)) {
        int32_t passive = kPassive;
        SetElementState(passive, true, false);
        return false;
    }
    const int64_t g = std::llround(std::nearbyint(1000.0 * (1.0 - double(t) / kAnimationRunMs)));
    const float f = float(g) / 1000.0f;
    // When the time is up the last phase is painted and stays, and the caller is told to stop.
    if (g < 0) {
        ActualPhase = Phases;
        Paint();
        return false;
    }
    if (BStatus != kPassiveRollover && BStatus != kActiveRollover) return true;
    // Here the phases run forwards: with 10 phases and a quarter of the time gone, floor(0.25 *
    // 10) + 1 = 3. During the dead time f is above 1, the result can fall below 1, and phase 1 is
    // then set without painting.
    const int32_t phase = int32_t(std::floor((1.0f - f) * float(Phases))) + 1;
    if (phase >= 1) {
        ActualPhase = std::min(phase, std::max(Phases, 1));
        Paint();
    } else {
        ActualPhase = 1;
    }
    return true;
}

// Plays the animation back after an active button is switched off. The state becomes passive first
// because StartFade moves on from there to the passive rollover; from active, SetElementState
// would lead back here and nothing would change.
void ZkButton::StartOffFade(int32_t state) {
    if (!StateFlags.animated || state != kPassive) return;
    SetStatus(kPassive);
    StartFade();
    const std::string key = std::to_string(elementIndex_);
    // The element number is the key, so a button already in the fade collection is not entered
    // twice.
    if (fadeCollection_ != nullptr && !fadeCollection_->Has(key)) fadeCollection_->Add(key, elementIndex_);
}

}  // namespace kv::skin
