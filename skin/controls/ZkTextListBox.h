#pragma once
// The text list box element: a list of entries of which one, the entry at
// the current position, is shown as the caption of the element's passive
// picture. No window and no selection; positions count from 1, and the
// position may name no entry (the caption then keeps what it showed).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "skin/controls/ListElementCommon.h"

namespace kv::skin {

class ControlServices;
class EngineControlServices;
class ZkBitmap;
class ZkText;

class ZkTextListBox : public ListElementCommon {
public:
    ZkTextListBox();
    ~ZkTextListBox() override;

    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override { canvas_ = F; }
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void UnloadAll() override;

    // ---- the list members (no selection, no visible-row count)
    int32_t FillListByTextfile(const std::string& textfilepath) override;
    // The extension and filter arguments are taken and have no effect.
    int32_t FillListByScanDir(const std::string& DirToScan, bool CutExtension, const std::string& Filter) override;
    int32_t AddToList(const std::string& entry) override;
    int32_t RemoveFromList(int32_t listindex) override;
    int32_t ResetList() override;
    int32_t SetTopElement(int32_t Index) override;
    int32_t SetTopElementUp(int32_t step) override;
    int32_t SetTopElementDown(int32_t step) override;
    std::string GetTopelement();
    int32_t GetTopIndex() override { return position_; }
    int32_t GetElementNumber() override { return int32_t(entries_.size()); }
    std::string GetElement(int32_t Index) override;

    void SetTEAlignment(const std::string& v, bool Refresh = true);
    void SetTEFont(const std::string& v, bool Refresh = true);
    void SetTEStyle(const std::string& v, bool Refresh = true);
    void SetTEFontSize(int32_t v, bool Refresh = true);
    void SetTEForeColor(const std::string& v, bool Refresh = true);
    std::string GetTEAlignment();
    std::string GetTEFont();
    std::string GetTEStyle();
    int32_t GetTEFontSize();
    std::string GetTEForeColor();
    void RefreshElement() { Paint(); }

    // The shown text (empty without a passive picture).
    std::string Shown();

    // The style number of a style name; -1 for a name outside the table.
    static int32_t StyleNumber(const std::string& name);

private:
    ZkText* Text();
    void ShowPosition(int32_t position);

    std::vector<std::string> entries_;
    int32_t position_ = 0;
    std::unique_ptr<ZkBitmap> passive_, invisible_;
};

}  // namespace kv::skin
