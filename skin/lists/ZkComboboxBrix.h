#pragma once
// The tree-list combo box: a text field showing the chosen row, a start
// button that opens and closes a drop-down, and the drop-down, a list of the
// list library on a host form of its own, rows with icons and fonts from the
// element's specials. The engine keeps at most one drop-down open through
// the open-list collection the element registers in. A rollover fades back
// over 240 ms on the layer's clock. No keyword of the factory makes it.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/engine/WorkCollection.h"
#include "skin/lists/ZkBrix.h"

namespace kv::skin {

class ZkComboboxBrix : public ZkBrix {
public:
    // Pixels of the element, relative to its corner (the list's size absolute).
    struct Box {
        int32_t left = 0, top = 0, width = 0, height = 0;
    };

    void CreateElement(ZkElementContext& context) override;
    void Paint() override { PaintPart(-1, -1, -1, -1); }
    // Part of the element (relative to its corner); -1 anywhere: all of it.
    void PaintPart(int32_t left, int32_t top, int32_t width, int32_t height);
    void PaintSilent(int32_t& State) override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    void PushMe(bool DoCalls = true) override;
    void SetElementVisible(bool visiblestate) override;
    void StartFade() override;
    bool DoFadeControl(int32_t actualMouseX, int32_t actualMouseY) override;
    void SetText(std::string& text, std::string Textcolor = {}, std::string Buttonstate = {}) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void UnloadAll() override;

    // ---- the drop-down's rows
    void AddListEntry(int32_t Index, const std::string& text, int32_t iconIndex, int32_t Fontindex) override;
    void SetItemText(int32_t Index, int32_t subindex, const std::string& text) override;
    std::string GetItemTextAt(int32_t Index, int32_t subindex) override;
    void DeleteItem(int32_t Index) override;
    void SelectItem(int32_t Index) override;
    int32_t GetSelectedItem() override;
    int32_t LastClickedItem() override;
    void SetItemFont(int32_t Index, int32_t Font) override;
    void SetItemColor(int32_t Index, int32_t Red, int32_t Green, int32_t Blue) override;

    // ---- for tests
    bool StartButtonHit(int32_t x, int32_t y) const;
    const Box& StartButton() const { return start_; }
    bool Open() const;

private:
    uint32_t Now();
    void Register(bool open);
    void CloseWith(int32_t row);
    void Report(const std::string& name, const std::vector<ZkValue>& values, bool withRow, int32_t row);

    Box text_, start_, list_;
    bool listPlaced_ = false;
    WorkCollection* openLists_ = nullptr;
};

}  // namespace kv::skin
