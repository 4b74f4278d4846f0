#pragma once
// The list box element and its list window. The element draws nothing while
// it is shown: its list window, a list control of the forms library placed
// as a child of the scene window over the element's rectangle, draws the
// entries and takes the wheel, the keys and the clicks. Every selection
// change the user makes (or SetSelectedElement with events) reaches the host
// as the element's command "ListClicked". Entries are 0-based.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/forms/ListBox.h"
#include "skin/controls/ListElementCommon.h"
#include "skin/controls/ZkListBoxForm.h"

namespace kv::skin {

class ZkBitmap;

class ZkListBox : public ListElementCommon {
public:
    ZkListBox();
    ~ZkListBox() override;

    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void UnloadAll() override;

    // ---- the list members
    int32_t FillListByTextfile(const std::string& textfilepath) override;
    // The extension and filter arguments are taken and ignored.
    int32_t FillListByScanDir(const std::string& DirToScan, bool CutExtension, const std::string& Filter) override;
    int32_t AddToList(const std::string& entry) override;
    int32_t RemoveFromList(int32_t listindex) override;
    int32_t ResetList() override;
    int32_t SetTopElement(int32_t Index) override;
    int32_t SetTopElementUp(int32_t step) override;
    int32_t SetTopElementDown(int32_t step) override;
    std::string GetTopelement();
    int32_t GetTopIndex() override;
    int32_t GetElementsVisible() override;
    int32_t GetElementNumber() override;
    std::string GetElement(int32_t Index) override;
    std::string GetSelectedElement();
    int32_t GetSelectedIndex() override;
    int32_t SetSelectedElement(int32_t Index) override { return SetSelectedElementEvents(Index, true); }
    int32_t SetSelectedElementEvents(int32_t Index, bool sendEvents) override;
    int32_t DeSelectElement(int32_t Index = -1);

    void SetTEAlignment(const std::string& v, bool Refresh = true);
    void SetTEBackcolor(const std::string& v, bool Refresh = true);
    void SetTEFont(const std::string& v, bool Refresh = true);
    void SetTEStyle(const std::string& v, bool Refresh = true);
    void SetTEFontSize(int32_t v, bool Refresh = true);
    void SetTEForeColor(const std::string& v, bool Refresh = true);
    std::string GetTEAlignment() const;
    std::string GetTEBackcolor() const;
    std::string GetTEFont() const;
    std::string GetTEStyle() const;
    int32_t GetTEFontSize() const;
    std::string GetTEForeColor() const;
    void RefreshElement();

    ZkListBoxForm* ListWindow() const { return form_.get(); }
    bool MultiSelect() const { return multiSelect_; }

private:
    void MakeForm();
    forms::ListBox* List() const { return form_ ? form_->List1() : nullptr; }

    bool multiSelect_ = false;
    std::unique_ptr<ZkListBoxForm> form_;
    std::unique_ptr<ZkBitmap> invisible_;
    ListTextSettings text_;
};

}  // namespace kv::skin
