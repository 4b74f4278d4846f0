#pragma once
// The combo box element: a skinned drop-down selector. Its pictures show the
// closed (passive) and open (active) states; the text field shows the chosen
// entry as a caption, the start button opens and closes the drop-down list.
// The list is a list window (ZkListBoxForm) made at the element's list
// rectangle in the scene window; opened, it moves onto the background window
// over the same place of the screen (so the scene window does not clip it),
// takes the focus and joins the engine's open lists. A slider of the skin
// named by the special "ListScroller" may scroll it, shown as a pop-up while
// the list is open. Choosing (a click with a bound slider, a double click,
// Enter, the start button, or the engine closing the list) writes the entry
// into the caption and reports "COMBOBOXEVENT" with five values to the host.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/window/Types.h"
#include "skin/controls/ListElementCommon.h"
#include "skin/controls/ZkListBoxForm.h"
#include "skin/engine/WorkCollection.h"

namespace kv::skin {

class ZkBitmap;

// What the combo box asks of the engine besides its command; tests replace
// it with a recording one.
class ComboServices {
public:
    virtual ~ComboServices() = default;
    virtual void UniversalEvent(const std::string& name, std::vector<ZkValue>& values) = 0;
    // The keyboard focus to the background window.
    virtual void FocusBackground() = 0;
    virtual window::WindowId BackgroundWindow() = 0;
    // A skin coordinate scaled to the chosen resolution.
    virtual int32_t Scale(int32_t value) = 0;
    virtual int32_t SceneIndex(const std::string& scene) = 0;
};

// The services over the shared interface object.
class EngineComboServices : public ComboServices {
public:
    explicit EngineComboServices(ZkInterface* interfaceobject) : interface_(interfaceobject) {}
    void UniversalEvent(const std::string& name, std::vector<ZkValue>& values) override;
    void FocusBackground() override;
    window::WindowId BackgroundWindow() override;
    int32_t Scale(int32_t value) override;
    int32_t SceneIndex(const std::string& scene) override;

private:
    ZkInterface* interface_;
};

class ZkComboBox : public ListElementCommon {
public:
    ZkComboBox();
    ~ZkComboBox() override;

    // ---- the element protocol
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void SetSpecialFadeColl(NameIndex<int32_t>* coll) override { fadeColl_ = coll; }
    std::string GetListScrollerName() override { return listScrollerName_; }
    void SetListScroller(ZkElement* scroller) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override { PaintPart(-1, -1, -1, -1); }
    // Any argument -1 paints the whole element; otherwise the rectangle
    // (relative to the element) is copied and the list opens in state 2 and
    // closes in state 0.
    void PaintPart(int32_t left, int32_t top, int32_t width, int32_t height);
    void PaintSilent(int32_t& State) override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    bool TakesItsme() const override { return true; }
    void PushMe(bool DoCalls = true) override;
    void List_SetListFocus() override;
    void SetElementVisible(bool visiblestate) override;
    void StartFade() override;
    bool DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) override;
    void SetText(std::string& text, std::string Textcolor = {}, std::string Buttonstate = {}) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    // ---- the list members
    int32_t AddToList(const std::string& entry) override;
    int32_t RemoveFromList(int32_t listindex) override;
    int32_t GetSelectedIndex() override;
    int32_t SetSelectedElement(int32_t Index) override;
    int32_t SetSelectedElementSilent(int32_t Index) override;
    int32_t GetElementsVisible() override;
    // Never scrolls: -1 when Index is the top row, else 0.
    int32_t SetTopElement(int32_t Index) override;
    int32_t GetTopIndex() override;
    std::string GetElement(int32_t Index) override;
    int32_t GetElementNumber() override;
    // The selected entry's text, whatever the argument.
    std::string GetItemText(int32_t Index) override;

    // Positions the list slider by the selection and shows it.
    void ShowScroller();

    // ---- for tests and the surroundings
    void SetComboServices(ComboServices* services) { combo_ = services; }
    ZkListBoxForm* ListWindow() const { return form_.get(); }
    bool ListOpen() const { return open_; }
    std::string Caption() const { return caption_; }

protected:
    const char* StoredStateName(int32_t state) const override;
    int32_t SceneIndexOf(const std::string& scene) override { return combo_ ? combo_->SceneIndex(scene) : 0; }

private:
    struct Box {
        int32_t left = 0, top = 0, width = 0, height = 0;
    };
    bool CheckMausInside(int32_t x, int32_t y) const;
    void MakeForm();
    void OpenList();
    void CloseAndReport(std::vector<ZkValue> values, bool closeList);
    void PaintTextField();
    ZkBitmap* Surface(int32_t state) const;
    forms::ListBox* List() const { return form_ ? form_->List1() : nullptr; }
    uint32_t Now() const;

    ComboServices* combo_ = nullptr;
    std::unique_ptr<EngineComboServices> ownCombo_;
    WorkCollection* openLists_ = nullptr;
    NameIndex<int32_t>* fadeColl_ = nullptr;
    // One picture per state (kPassive .. kInvisible); absent for an empty slot.
    std::unique_ptr<ZkBitmap> surfaces_[5];
    Box textField_, startButton_, list_;
    std::string listScrollerName_;
    ZkElement* listScroller_ = nullptr;
    std::unique_ptr<ZkListBoxForm> form_;
    ListTextSettings text_;
    bool sendEventsToParent_ = false;
    std::string caption_;
    bool open_ = false;
};

}  // namespace kv::skin
