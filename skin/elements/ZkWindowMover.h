#pragma once
// The grip of a scene window: a picture element in one of five states that
// answers the engine's hit tests. The engine's mouse routing starts the scene
// drag on a hit and its main loop moves the scene window (or the background
// window with every scene) while the left button is held; the element itself
// sends nothing and never changes its state on a click.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/elements/RecordElement.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/ZkContextMenu.h"

namespace kv::skin {

class ZkWindowMover : public RecordElement {
public:
    ZkWindowMover() = default;
    ~ZkWindowMover() override;

    ZkStateFlags StateFlags;
    bool DragDropActive = false;

    void CreateElement(ZkElementContext& context) override;
    // The grip's own services keep the clock they were made with.
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    void SetRadioGroup(ZkElement* RGroup, int32_t& mindex) override;
    void SetPlayerGroup(ZkElement* Group, int32_t& mindex) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void PaintSilent(int32_t& State) override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void ActivateDragDrop(bool dragdrop) override { DragDropActive = dragdrop; }
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementVisible(bool visiblestate) override;
    void StartFade() override;
    bool DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) override;
    void SetText(std::string& text, std::string Textcolor = {}, std::string Buttonstate = {}) override;
    void ResetElement() override;
    void ResetRadioGroup(const std::string& RadioGroupName) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    void AddSpecial(const std::string& name, const std::string& value) { specials_.emplace_back(name, value); }
    void AddShortCut(const std::string& name, const std::string& value) { shortcuts_.emplace_back(name, value); }
    bool HasContextMenu() const { return hasContextMenu_; }
    const std::string& ContextMenuName() const { return contextMenuName_; }
    int32_t ContextPointX() const { return contextPointX_; }
    int32_t ContextPointY() const { return contextPointY_; }
    ZkContextMenu* ContextMenuElement() const { return contextMenu_.get(); }
    ZkBitmap* SurfaceOf(int32_t state) const { return surfaces_.Of(state); }

private:
    bool HitTest(int32_t x, int32_t y) const;

    GroupMembership radio_, player_;
    bool hasContextMenu_ = false;
    std::string contextMenuName_;
    int32_t contextPointX_ = 0, contextPointY_ = 0;
    // The start point as a skin coordinate of the scene (-1: none given).
    int32_t contextSceneX_ = -1, contextSceneY_ = -1;
    std::unique_ptr<ZkContextMenu> contextMenu_;
    StateSurfaces surfaces_;
    std::vector<std::pair<std::string, std::string>> specials_{{}}, shortcuts_{{}};
};

}  // namespace kv::skin
