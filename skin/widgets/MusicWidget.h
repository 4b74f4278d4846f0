#pragma once
// The shared half of the skin's music widgets (bar ruler, sample pool and the
// other surfaces the music scenes use): the record's fields, the specials and
// shortcut tables, the state pictures, the strict inside test, the two push
// forms, the half-second fade back from rollover, drop forwarding and the
// clean-up. Each class picks its forms with a MusicWidgetForms; a member a
// class lacks altogether is simply not overridden, so ZkElement's default
// answers it (nothing happens, empty answer).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/elements/ElementPairs.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/engine/ZkElement.h"

namespace kv::window {
class Clock;
class WindowLayer;
}  // namespace kv::window

namespace kv::skin {

// Which standard form a class gives each shared member.
struct MusicWidgetForms {
    // MausMoveCheck and MausUpCheck: the inside test, or always False.
    enum class Mouse : uint8_t { Inside, Empty };
    // MausDownCheck: A answers the inside test; B also pushes on a hit.
    enum class Down : uint8_t { A, B, Empty };
    // PushMe: A toggles between Passive and Active; B sends the command.
    enum class Push : uint8_t { A, B, Empty };
    // LoadGraphics: A loads the Passive picture and the patterns, B only the
    // patterns.
    enum class Load : uint8_t { A, B };
    // The second picture made from the Passive name for the fade: none, when
    // a rollover name is given, or when a rollover picture was made.
    enum class FadeBitmap : uint8_t { None, FromRolloverNames, FromRolloverPictures };
    // State pictures, as bits.
    static constexpr uint8_t kActive = 1, kInvisible = 2, kActiveRollover = 4, kPassive = 8, kPassiveRollover = 16;

    Mouse mouse = Mouse::Inside;
    Down down = Down::A;
    Push push = Push::A;
    Load load = Load::A;
    bool fades = true;           // StartFade and DoFadeControl (else empty)
    bool states = true;          // SetElementState, ResetElement, ResetRadioGroup (else empty)
    bool dropForwarding = true;  // UniversalObjectBefehl passes drops on (else empty)
    uint8_t pictures = 0;
    FadeBitmap fadeBitmap = FadeBitmap::None;
    bool startState = false;  // BStatus from the record's State (else 0)
};

// The ten music widget classes.
enum class MusicWidgetKind : uint8_t {
    DrumMatrix,
    DrumTrack,
    EQ,
    SamplePool,
    Taktleiste,
    Trackwindow,
    WaveEditor2,
    WaveGraph,
    ScratchModul,
    Taggenerator,
};

// The standard forms a class takes for the shared members; where a class
// answers a member in its own way it overrides it on top of the form given
// here (the closest standard one).
MusicWidgetForms FormsOf(MusicWidgetKind kind);

class MusicWidget : public ZkElement {
public:
    // How long a rollover outlives the pointer.
    static constexpr int32_t kFadeBackMs = 500;

    explicit MusicWidget(MusicWidgetForms forms) : forms_(forms) {}
    ~MusicWidget() override;

    // The common start-up steps: references, the record's fields, the state,
    // fade and pattern pictures, the start state, shortcuts, then specials
    // (each offered to TakeSpecial as it is added).
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    void ActivateDragDrop(bool dragdrop) override { dropActive_ = dragdrop; }
    std::string GetSpecialValue(const std::string& key) override { return specials_.ValueOf(key); }
    void AddSpecial(const std::string& name, const std::string& value) { specials_.Add(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.Add(name, value); }
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;

    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void PushMe(bool DoCalls = true) override;
    void StartFade() override;
    bool DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void ResetElement() override;
    void ResetRadioGroup(const std::string& RadioGroupName) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void UnloadAll() override;

    // Strictly inside the rectangle: a point on an edge is outside. A class
    // may add conditions of its own.
    virtual bool IsInside(int32_t x, int32_t y) const;

    // ---- for tests and the class's own members
    int32_t ElementIndex() const { return elementIndex_; }
    int32_t ShortcutCount() const { return shortcuts_.Count(); }
    int32_t SpecialCount() const { return specials_.Count(); }
    bool DropActive() const { return dropActive_; }
    ZkSceneWindow* Canvas() const { return canvas_; }
    ZkBitmap* PassivePicture() const { return passive_.get(); }
    ZkBitmap* FadePicture() const { return fade_.get(); }
    int32_t PatternCount() const;
    bool HasPicture(uint8_t which) const { return StatePicture(which) != nullptr; }
    // The state picture of one MusicWidgetForms bit (null when not made).
    ZkBitmap* StatePicture(uint8_t which) const;

protected:
    // Called for each special right after it joined the table.
    virtual void TakeSpecial(ZkElementContext& /*context*/, const std::string& /*name*/, const std::string& /*value*/) {
    }
    // True when the Passive picture is loaded as the element's own copy, so
    // that drawing into its pixels changes no other element's picture.
    virtual bool PassiveOwnCopy() const { return false; }
    // Milliseconds of the user interface's clock (0 without a window layer).
    uint32_t Now() const;
    window::WindowLayer* Layer() const { return layer_; }
    ZkInterface* Interface() const { return interface_; }
    ZkPersistanceMaster2* Persistence() const { return persistence_; }
    ZkToolBox2* Toolbox() const { return toolbox_; }
    const MusicWidgetForms& Forms() const { return forms_; }
    // The specials and shortcuts back to none.
    void ClearTables();

private:
    MusicWidgetForms forms_;
    ZkInterface* interface_ = nullptr;
    ZkPersistanceMaster2* persistence_ = nullptr;
    ZkToolBox2* toolbox_ = nullptr;
    ZkSceneWindow* canvas_ = nullptr;
    window::WindowLayer* layer_ = nullptr;
    int32_t elementIndex_ = 0;
    bool dropActive_ = false;
    ElementPairs specials_, shortcuts_;
    std::unique_ptr<ZkBitmap> active_, invisible_, activeRollover_, passive_, passiveRollover_, fade_;
    std::unique_ptr<ZkBitmap> patterns_[4];
};

}  // namespace kv::skin
