#pragma once
// The skin's button: one of the five element states shown as a picture on its
// scene window, clicks changing the state by the words of its type keyword
// ("on", "off", "push", "hold", "press", "notouch", "invisible", ...),
// commands to the host, radio group and player control members, a persisted
// state, captions; the rollover cross-fade through the fader library, the
// phase animation of animated buttons and the shape window of shaped ones.
//
// The button has no timer: the engine's main loop calls DoFadeControl,
// DoAnimControl once per pass (and releases pushed buttons itself) while the button is in the
// matching collection, and the button derives everything from the elapsed
// milliseconds of the services' clock.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "skin/elements/ElementServices.h"
#include "skin/elements/RecordElement.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/ZkContextMenu.h"

namespace kv::skin {

class ZkPersistanceMaster2;

// The words of a type keyword.
struct ZkStateFlags {
    bool on = false, off = false, onrollover = false, offrollover = false, push = false, nofade = false,
         notouch = false, invisible = false, hold = false, animated = false, press = false, shaped = false;
    friend bool operator==(const ZkStateFlags&, const ZkStateFlags&) = default;
};
// The words are sought without regard to case, each found one cut out before
// the next search ("button" first, so it never counts as "on"; "offrollover"
// and "onrollover" leave "off" and "on" behind).
ZkStateFlags ParseStateFileName(const std::string& text);
// "Passive" or "" 0, "PassiveRollover" 1, "Active" 2, "ActiveRollover" 3,
// "Invisible" 4, anything else 0 (case ignored).
int32_t StateNameToNumber(const std::string& name);
// Where a shaped button keeps the mask of a picture: the user's cache folder,
// below it the picture's path (folders as they are, never above the cache),
// the file's extension, whatever it is, replaced by ".msk".
std::filesystem::path MaskFileFor(const std::filesystem::path& cacheFolder, const std::string& picturePath);

class ZkButton : public RecordElement {
public:
    // How long a rollover blends back, and the steps of an animated button.
    static constexpr int32_t kFadeMs = 500;
    static constexpr int32_t kAnimationRunMs = 240;

    // A button takes the mouse unless its type words say otherwise; the
    // engine reads this and the other run-time properties (AnimationActive,
    // buttonlocked, Resizer, ignoreFindWindowCheck) through the element base,
    // so the button keeps no copies of its own.
    ZkButton() { ActiveElement = true; }
    ~ZkButton() override;

    // ---- public properties of the button
    ZkStateFlags StateFlags;

    // ---- the element protocol
    void CreateElement(ZkElementContext& context) override;
    void SetSpecialFadeColl(NameIndex<int32_t>* coll) override { fadeCollection_ = coll; }
    void SetRadioGroup(ZkElement* RGroup, int32_t& mindex) override;
    void SetPlayerGroup(ZkElement* Group, int32_t& mindex) override;
    void SetShapeBox(ZkShapeBox* sbox) override { shapeBox_ = sbox; }
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void PaintSilent(int32_t& State) override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void PushMe(bool DoCalls = true) override;
    void ActivateDragDrop(bool dragdrop) override { dragDropEnabled_ = dragdrop; }
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = false) override;
    void SetElementVisible(bool visiblestate) override;
    void StartFade() override;
    bool DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) override;
    void StartAnim() override;
    bool DoAnimControl(int32_t mausx, int32_t mausy) override;
    void SetText(std::string& text, std::string Textcolor = {}, std::string Buttonstate = {}) override;
    std::string GetSpecialValue(const std::string& key) override;
    void UnloadAll() override;

    // ---- the button's own members
    // The state setter: stores the state and, when persisted, its word.
    void SetStatus(int32_t state);
    void ResetRadioGroup(const std::string& RadioGroupName) override;
    void ResetElement() override;
    void SetDeadTime(int32_t msec) { deadTime_ = msec; }
    int32_t DeadTime() const { return deadTime_; }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }
    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    // Shows the main menu (0) or numbered menu n at its start point on the
    // screen, or at the cursor when the skin gives none.
    void PopUpContextmenu(int32_t contextIndex) override;
    bool HasContextMenu() const { return hasContextMenu_; }
    ZkContextMenu* ContextMenuElement() const { return contextMenu_.get(); }
    // Numbered menu n (1..), null when there is none.
    ZkContextMenu* NumberedMenu(int32_t n) const;
    int32_t ContextPointX() const { return contextPointX_; }
    int32_t ContextPointY() const { return contextPointY_; }
    uint32_t TransparencyColor() const { return transparency_; }
    bool SendMouseOver() const { return sendMouseOver_; }
    bool SendMouseOut() const { return sendMouseOut_; }
    bool MultiLine() const { return multiLine_; }
    int32_t PersistenceSet() const { return persistenceSet_; }
    const std::vector<std::pair<std::string, std::string>>& Shortcuts() const { return shortcuts_; }

    // Surfaces by state (null when the record names none).
    ZkBitmap* PassiveBitmap() const { return surfaces_.passive.get(); }
    ZkBitmap* PassiveRolloverBitmap() const { return surfaces_.passiveRollover.get(); }
    ZkBitmap* ActiveBitmap() const { return surfaces_.active.get(); }
    ZkBitmap* ActiveRolloverBitmap() const { return surfaces_.activeRollover.get(); }
    ZkBitmap* InvisibleBitmap() const { return surfaces_.invisible.get(); }
    ZkBitmap* FadeBitmap() const { return fade_.get(); }
    ZkShapeBox* ShapeBox() const { return shapeBox_; }
    bool ShapeBoxAttached() const { return shapeBoxAttached_; }
    // The mask file a shaped button used or wrote, once loaded.
    const std::filesystem::path& MaskPath() const { return maskPath_; }

    // ---- what the surroundings provide (the engine's by default)
    // The cross-fade library; unset: the program's own (bound by name on
    // first use). An empty one: fades end at once.
    void SetFader(const FaderLibrary& fader) { fader_ = fader; }
    // Where mask files are kept; unset: the user's cache folder.
    void SetMaskCacheFolder(const std::filesystem::path& folder) { maskCache_ = folder; }

private:
    bool HitTest(int32_t x, int32_t y);
    void StartOffFade(int32_t state);
    ZkBitmap* SurfaceOf(int32_t state) const;
    Canvas SceneCanvas() const;
    Canvas BoxCanvas() const;
    uint32_t Now();
    void SendCommand();
    void Event(const char* name);
    const FaderLibrary& Fader();
    void BuildShape(ZkSourceMaster* sourcemaster);

    ZkAppMaster2* engine_ = nullptr;
    NameIndex<int32_t>* fadeCollection_ = nullptr;
    int32_t sceneIndex_ = 0;
    int32_t persistenceSet_ = 0;

    StateSurfaces surfaces_;
    std::unique_ptr<ZkBitmap> fade_;
    std::vector<std::unique_ptr<ZkBitmap>> patterns_;

    GroupMembership player_, radio_;

    bool hasContextMenu_ = false;
    int32_t contextPointX_ = -1, contextPointY_ = -1;
    // The start points as skin coordinates of the scene (-1: none given).
    struct MenuPlace {
        std::unique_ptr<ZkContextMenu> menu;
        int32_t x = -1, y = -1;
    };
    std::unique_ptr<ZkContextMenu> contextMenu_;
    int32_t contextSceneX_ = -1, contextSceneY_ = -1;
    std::vector<MenuPlace> numberedMenus_;  // index n - 1 is menu n
    void ShowMenu(ZkContextMenu* menu, int32_t x, int32_t y);
    uint32_t transparency_ = 0;
    bool sendMouseOver_ = false, sendMouseOut_ = false, multiLine_ = false;
    bool dragDropEnabled_ = false;
    int32_t deadTime_ = 100;
    ZkShapeBox* shapeBox_ = nullptr;
    bool shapeBoxAttached_ = false;
    bool killRegionHandle_ = true;
    std::filesystem::path maskPath_;
    std::vector<std::pair<std::string, std::string>> specials_, shortcuts_;

    std::optional<FaderLibrary> fader_;
    std::optional<std::filesystem::path> maskCache_;

    // ---- presses through the button's own window
public:
    // A shaped button hears presses on its shape box only with itsme set, so
    // the engine must ask it that way.
    bool TakesItsme() const override { return true; }
};

}  // namespace kv::skin
