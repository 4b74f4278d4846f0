#pragma once
// A tree inside a view host: items with their own colours and fonts, an
// optional background picture that shows wherever the tree's background
// colour is and scrolls with the items, no scroll bars of its own, mouse and
// key input passed on to the caller's window. In folder mode (a folder tree)
// it shows the folders below a root folder, filled as they are opened, and
// lets the user name, rename and delete the folders it made itself.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gfx/treelist/CallerWindow.h"
#include "gfx/treelist/ColorValue.h"
#include "gfx/treelist/FontDescription.h"
#include "gfx/treelist/ImageList.h"
#include "gfx/treelist/PostedPaint.h"
#include "platform/window/WindowLayer.h"

namespace kv::treelist {

struct TreeItemStyle {
    ColorValue color = kNoColor;
    FontDescription font;
    bool colorSet = false;
};

class TreeControl : public window::WindowHandler {
public:
    static constexpr int32_t kItemHeight = 18;
    static constexpr int32_t kIndent = 19;
    // The background colour the tree starts with (the picture's key).
    static constexpr ColorValue kStartBackground = MakeColorValue(255, 0, 255);

    TreeControl(window::WindowLayer& layer, window::WindowId window, int32_t style, const CallerWindow* caller);
    ~TreeControl() override;
    TreeControl(const TreeControl&) = delete;
    TreeControl& operator=(const TreeControl&) = delete;

    window::WindowId Window() const { return window_; }

    // ---- items (handles from 1; parent kKuvoTreeRoot or 0 for the top level)
    // The new item's handle, 0 when the parent does not exist.
    int32_t Insert(int32_t parent, std::string text, int32_t image, int32_t selectedImage, bool hasChildren = false);
    bool Delete(int32_t item);  // with its subtree and their styles
    bool DeleteAll();
    bool Has(int32_t item) const { return items_.count(item) != 0; }
    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    bool SetText(int32_t item, std::string text);
    std::string Text(int32_t item) const;
    int32_t ParentOf(int32_t item) const;
    std::vector<int32_t> Children(int32_t item) const;
    int32_t FirstRoot() const;
    bool Expand(int32_t item);
    bool Collapse(int32_t item);
    bool IsExpanded(int32_t item) const;

    // ---- styles
    void SetItemFont(int32_t item, const FontDescription& font);
    void SetItemColor(int32_t item, ColorValue color);
    const TreeItemStyle* Style(int32_t item) const;

    // ---- a host that fills the tree itself
    // Asked when an item opens, before it is shown open (its children can
    // be inserted then; an item left without children loses its button).
    void SetExpandingHook(std::function<void(int32_t item)> hook) { expandingHook_ = std::move(hook); }
    // Asked before the selection moves to item; false keeps the old one.
    void SetSelectingHook(std::function<bool(int32_t item)> hook) { selectingHook_ = std::move(hook); }
    bool HasButton(int32_t item) const;
    void SetButton(int32_t item, bool hasChildren);

    // ---- selection, clicks, focus
    int32_t Selected() const { return selected_; }
    bool Select(int32_t item);
    int32_t LastClicked() const { return lastClicked_; }
    bool HasFocus() const;

    // ---- scrolling (by whole items vertically)
    // True when the tree had to scroll to show the item.
    bool EnsureVisible(int32_t item);
    // The item lies within the rows on the screen.
    bool OnScreen(int32_t item) const;
    void ScrollLine(bool vertical, bool up);
    void ScrollToTop();
    void ScrollToBottom();
    void SetScrollBoxPosition(int32_t bar, int32_t position);
    std::pair<int32_t, int32_t> Range(int32_t bar) const;
    int32_t TopIndex() const { return top_; }

    // ---- pictures and colour
    ImageList* Images() const { return images_.get(); }
    void SetImages(std::unique_ptr<ImageList> images);
    bool SetBackgroundPicture(const std::string& path);
    bool HasBackgroundPicture() const { return background_.has_value(); }
    void SetBackgroundColor(ColorValue color);
    // The colour behind the items of a tree without a picture (the desktop's
    // window colour until set).
    void SetPlainBackground(ColorValue color);
    ColorValue BackgroundColor() const { return backgroundColor_; }

    // ---- label editing
    bool BeginLabelEdit(int32_t item);
    // Ends the edit with the typed text (nullopt: cancelled); false when the
    // edit goes on (a refused name).
    bool EndLabelEdit(std::optional<std::string> text);
    bool Editing() const { return editItem_ != 0; }
    int32_t EditItem() const { return editItem_; }
    const std::string& EditText() const { return editText_; }

    // ---- painting
    void Invalidate();
    void PaintInto(const gfx2d::SurfaceView& dst) const;
    void PaintNow();
    int32_t ItemAt(int32_t x, int32_t y) const;

    // ---- input
    void OnMouseDown(const window::MouseEvent& e) override;
    void OnMouseUp(const window::MouseEvent& e) override;
    void OnKeyDown(const window::KeyEvent& e) override;
    void OnKeyUp(const window::KeyEvent& e) override;
    void OnFocusChange(bool gained) override;
    // A key-down with its flag word, as the window delivers it.
    void KeyDown(int32_t keyCode, uint32_t flags, int32_t character = 0);

    // ---- folder mode (FolderTree.cpp)
    // Turns the tree into a folder tree over root, every folder item in font.
    void MakeFolderTree(const FontDescription& font, const std::filesystem::path& root);
    bool FolderMode() const { return folderMode_; }
    // A folder "Neuer Ordner" (or "Neuer Ordner 2", 3, ...) under the
    // selected item, selected and open for naming; 1 when one was made.
    int32_t AddNewFolder();
    std::filesystem::path FullPath(int32_t item) const;
    const std::vector<std::string>& FolderPaths() const { return folderPaths_; }

    // The texts the folder tree shows the user.
    static std::string RefusedNameText();
    static std::string DeleteQuestionText(const std::string& path);
    static std::string NotDeletedText(const std::string& path);
    static std::string NoFolderHereText();
    static std::string InvalidNameText(const std::string& parentPath);

private:
    struct Item {
        int32_t parent = 0;  // 0 for a top-level item
        std::vector<int32_t> children;
        std::string text;
        int32_t image = 0;
        int32_t selectedImage = 0;
        bool hasChildren = false;  // shows a button before it is filled
        bool expanded = false;
        std::filesystem::path path;  // folder mode
    };

    std::vector<int32_t> VisibleItems() const;
    int32_t Level(int32_t item) const;
    int32_t VisibleIndex(int32_t item) const;
    int32_t PageItems() const;
    void SetTop(int32_t top);
    void RemoveSubtree(int32_t item);
    std::vector<int32_t>& ChildList(int32_t parent);
    void PaintItems(const gfx2d::SurfaceView& dst, ColorValue background) const;
    void EditKey(int32_t keyCode, int32_t character);
    // Expanding and expanded, with the folder fill between them.
    void Expanding(int32_t item);
    void SortChildren(int32_t parent);

    // folder mode
    void FillRoot();
    bool FillChildren(int32_t item);
    bool FolderEditAllowed(int32_t item) const;
    bool RenameFolder(int32_t item, const std::string& name);
    void DeleteFolder(int32_t item);
    void Rebuild();
    bool Listed(const std::string& path) const;
    void Unlist(const std::string& path);

    window::WindowLayer& layer_;
    window::WindowId window_;
    int32_t style_;
    const CallerWindow* caller_;
    std::map<int32_t, Item> items_;
    std::vector<int32_t> roots_;
    std::map<int32_t, TreeItemStyle> styles_;
    int32_t nextHandle_ = 1;
    int32_t selected_ = 0;
    int32_t lastClicked_ = 0;
    int32_t top_ = 0;
    int32_t scrollX_ = 0;
    int32_t scrollBox_[2] = {0, 0};
    std::unique_ptr<ImageList> images_;
    std::optional<gfx2d::Surface> background_;
    ColorValue backgroundColor_ = kStartBackground;
    ColorValue plainBackground_ = kWindowColor;
    int32_t editItem_ = 0;
    std::string editText_;
    KeyFlags keys_;
    std::function<void(int32_t)> expandingHook_;
    std::function<bool(int32_t)> selectingHook_;
    std::shared_ptr<bool> alive_;
    PostedPaint paint_;

    bool folderMode_ = false;
    FontDescription folderFont_;
    std::filesystem::path root_;
    std::vector<std::string> folderPaths_;
};

}  // namespace kv::treelist
