#pragma once
// The skin's slider: a head dragged along a track (or one phase of a strip
// for multi-bitmap sliders), its position standing for a value between two
// whole-number bounds. Drags, jumps and the host's setters report the value
// text to the host, or "ScrollerChanged" to an owner bound to the slider (a
// combo box's list). A pop-up slider lives in a child window of its own that
// the host pops up under the cursor; a slider with the wheel special passes
// the scene's wheel turns to the host after a click on it.
//
// The engine's main loop calls DoScrollControl on every pass while the slider
// is being dragged; the slider has no timer of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/PopUpScrollForm.h"
#include "platform/window/WindowLayer.h"
#include "skin/controls/ValueControl.h"
#include "skin/elements/ZkBitmap.h"

namespace kv::skin {

class ZkButton;

class ZkScroller : public ValueControl {
public:
    ZkScroller() = default;
    ~ZkScroller() override;

    // ---- record fields the slider uses beyond the range (the others are only kept)
    int32_t ScrollerMBMDefaultPhase = 0, PointerMed = 0;
    std::string ScrollerDirection, LowerCurve, UpperCurve;
    int32_t ScrollerHeadMinSize = 0;

    // ---- state
    int32_t Pointermin = 0, Pointermax = 0, Pointerposition = 0;
    int32_t ScrollerHeadOffset = 0;
    bool SetCurPos = false;

    // ---- the element protocol
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void PushMe(bool DoCalls = true) override;
    void DoScrollControl(int32_t mausx, int32_t mausy) override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementVisible(bool visiblestate) override;
    void UnloadAll() override;
    void ActivateMouseWheel() override;
    void PopdownScroller() override;

    // ---- the slider's own members
    void SetSendEventsToObject(ZkElement* target) {
        sendTarget_ = target;
        sendToTarget_ = target != nullptr;
    }
    // Pop-up mode.
    void PopScroller(int32_t xStart, int32_t yStart) override;
    void ShowPopUpScrollerAtPos(int32_t left, int32_t top, bool stay, bool poscursor) override;
    void HidePopUpScroller() override;
    void SetPopUpPosition(int32_t pleft, int32_t pTop) override;
    void GetPopUpPosition(int32_t& left, int32_t& top, int32_t& width, int32_t& height) override;
    bool PopupShown() const;
    window::WindowId PopupWindow() const { return PopupId(); }
    double PixelsPerUnit() const { return pixelsPerUnit_; }

protected:
    void ApplyValue(double v, bool silent, bool force, bool paintHidden) override;

private:
    bool Horizontal() const;
    bool Vertical() const;
    int32_t TrackLength() const { return Pointermax - Pointermin; }
    int32_t TrackPos(int32_t x, int32_t y) const;
    bool OnHead(int32_t x, int32_t y) const;
    void SetGrabOffset(int32_t x, int32_t y);
    bool CheckHit(int32_t x, int32_t y, bool wholeRect, bool down);
    void JumpToMouse(int32_t x, int32_t y);
    bool MovePointerTo(int32_t t);
    void PointerToValue();
    void ValueToPointer();
    std::unique_ptr<ZkBitmap> MakeSurface(const std::string& name);
    void EnsurePopup();
    void PaintPopup();
    window::WindowId PopupId() const;
    void PopupPress(int32_t button, int32_t shift, int32_t x, int32_t y);
    void PopupRelease(int32_t button, int32_t shift, int32_t x, int32_t y);

    const NameIndex<ZkTransferBitmap*>* bitmaps_ = nullptr;
    double pixelsPerUnit_ = 0;
    ZkElement* sendTarget_ = nullptr;
    bool sendToTarget_ = false;

    std::unique_ptr<ZkBitmap> passive_, invisible_, background_, head_, backgroundPR_, backgroundA_, headPR_, headA_;
    std::vector<std::unique_ptr<ZkBitmap>> unused_;

    // pop-up mode
    bool permanentPopup_ = false;
    window::WindowLayer* popupLayer_ = nullptr;
    std::unique_ptr<forms::PopUpScrollForm> popup_;
    int32_t popupOriginX_ = 0, popupOriginY_ = 0;
    int32_t popCursorX_ = 0, popCursorY_ = 0;
};

}  // namespace kv::skin
