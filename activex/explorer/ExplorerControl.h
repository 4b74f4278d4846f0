#pragma once
// The explorer control: the folder tree and the entry list of the list
// library side by side in the control's window, the splitter bar between
// them, and the browsing that keeps the two in step (the list always shows
// the tree's chosen folder).
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "activex/explorer/CVSplitter.h"
#include "activex/explorer/FolderEntries.h"
#include "gfx/treelist/ListControl.h"
#include "gfx/treelist/TreeControl.h"
#include "kv/explorer/explorer.h"
#include "platform/window/WindowLayer.h"

namespace kv::explorer {

class SplitterBar;

class ExplorerControl final : public KV_Explorer {
public:
    ExplorerControl(window::WindowLayer& layer, window::WindowId parent, const gfx2d::Rect& rect);
    ~ExplorerControl() override;
    ExplorerControl(const ExplorerControl&) = delete;
    ExplorerControl& operator=(const ExplorerControl&) = delete;

    std::vector<std::string> SelectedFiles() override;
    void ChangeRoot(const std::string& strPath) override;
    void TreeBkColor(uint32_t color) override;
    void ListBkColor(uint32_t color) override;
    std::vector<std::string>& FileFilter() override { return filter_; }
    void MoveSplitter(int32_t left) override;
    void MoveSplitterPerc(int32_t perc) override;
    void SetItemSelected(KvExplorerItemFn fn) override { itemSelected_ = std::move(fn); }
    void SetItemDblClick(KvExplorerItemFn fn) override { itemDblClick_ = std::move(fn); }
    void SetDragDrop(KvExplorerDropFn fn) override { dragDrop_ = std::move(fn); }
    void Move(int32_t left, int32_t top, int32_t width, int32_t height) override;
    void Show(bool visible) override;
    uint32_t Window() const override { return window_; }
    void SetIconFolder(const std::string& folder) override;

    // ---- the parts, for the host's tests
    treelist::TreeControl& Tree() { return *tree_; }
    treelist::ListControl& List() { return *list_; }
    CVSplitter& Splitter() { return splitter_; }
    window::WindowId BarWindow() const { return bar_; }
    // The folder of a tree item; empty for none.
    std::filesystem::path FolderOf(int32_t item) const;
    // How often a tree item's folder was read for its sub-folders.
    int32_t Enumerations(int32_t item) const;
    // The list's entries in row order.
    const std::vector<FolderEntry>& Rows() const { return rows_; }

    // Icon indexes of the panes: the list icons in the order of the icon
    // folder, then each of the first seven with the link overlay.
    static int32_t IconOf(const FolderEntry& entry);

private:
    void FillTreeRoot(const std::filesystem::path& root);
    void Expanding(int32_t item);
    bool Selecting(int32_t item);
    bool FillList(const std::filesystem::path& folder);
    void OnClicked(int32_t row);
    void OnDoubleClicked(int32_t row);
    void OnKeyDown(int32_t keyCode, int32_t shift);
    void OnBeginDrag(int32_t row);
    void OnReleased(int32_t x, int32_t y);
    // The focused row when it is selected, else -1.
    int32_t FocusedRow() const;

    window::WindowLayer& layer_;
    window::WindowId window_ = window::kNoWindow;
    window::WindowId bar_ = window::kNoWindow;
    std::unique_ptr<treelist::TreeControl> tree_;
    std::unique_ptr<treelist::ListControl> list_;
    std::unique_ptr<SplitterBar> barHandler_;
    CVSplitter splitter_;
    std::vector<std::string> filter_;
    std::map<int32_t, std::filesystem::path> folders_;
    std::map<int32_t, int32_t> enumerations_;
    std::vector<FolderEntry> rows_;
    std::vector<std::string> dragging_;
    bool treeReset_ = false;
    KvExplorerItemFn itemSelected_;
    KvExplorerItemFn itemDblClick_;
    KvExplorerDropFn dragDrop_;
};

}  // namespace kv::explorer
