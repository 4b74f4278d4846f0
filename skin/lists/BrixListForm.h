#pragma once
// The host of one skin list: a hidden, borderless window of the scene that
// carries one list of the list library, the list's column, font and icon
// tables, and every list call of its element, always addressed by the
// element's name. The list's mouse and key messages come back as the
// element's universal commands ("ListMouseDown", "ListKeyDown", ...).
#include <cstdint>
#include <string>
#include <vector>

#include "gfx/treelist/KuvoTreeList.h"
#include "platform/window/WindowLayer.h"
#include "skin/lists/ListLibrary.h"
#include "skin/lists/ListRecords.h"

namespace kv::skin {

class BrixServices;
class ZkBrix;

class BrixListForm {
public:
    explicit BrixListForm(const ListLibrary& library) : library_(library) {}
    // The form's window goes, and with it the list the library held in it.
    ~BrixListForm();
    BrixListForm(const BrixListForm&) = delete;
    BrixListForm& operator=(const BrixListForm&) = delete;

    // ---- set-up
    void Form_Load();
    void InitColumn(const std::string& columnTitle, int32_t columnWidth, int32_t columnFontindex,
                    const std::string& columnBGPicture, int32_t columnBGPictureHeight, int32_t columnBGPictureWidth,
                    int32_t columnBGBlue, int32_t columnBGGreen, int32_t columnBGRed);
    void InitFont(const std::string& fontname, int32_t fontRed, int32_t fontGreen, int32_t fontBlue, bool fontBold,
                  bool fontItalic, int32_t FontHeight, int32_t fontWidth);
    void InitIcon(const std::string& iconName, const std::string& iconPath, const std::string& iconType);
    // Places the form's window in parent (the scene window) over the caller's
    // rectangle and creates the list in it.
    void CreateElement(ZkBrix& caller, BrixServices* services, int32_t elementindex, window::WindowLayer& layer,
                       window::WindowId parent, int32_t xOffset = 0, int32_t yOffset = 0, int32_t wOffset = 0,
                       int32_t hOffset = 0);
    // True: the form and its list shown, the list with the keyboard focus;
    // false: the form hidden (the list with it).
    void Zeigen(bool visiblestate);
    void ListSetListFocus();
    // Lets go of the caller and the services; the window and the list stay
    // until the form goes.
    void UnloadAll();

    // ---- the list (results as the library gives them; 0 or empty without a list)
    int32_t InsertColumn(const std::string& columnTitle, int32_t columnWidth, int32_t columnFontindex,
                         const std::string& columnBGPicture, int32_t columnBGPictureHeight,
                         int32_t columnBGPictureWidth, int32_t columnBGBlue, int32_t columnBGGreen,
                         int32_t columnBGRed);
    void DeleteColumn(int32_t colindex);
    void InsertListItem(int32_t index, const std::string& itemtext, int32_t icon, int32_t Font);
    void DeleteListItem(int32_t index);
    void SelectListItem(int32_t index);
    void SetListItemText(int32_t index, int32_t subindex, const std::string& text);
    std::string GetListItemText(int32_t index, int32_t subindex);
    void SetListItemFont(int32_t index, int32_t Font);
    void SetListItemColor(int32_t index, int32_t red, int32_t green, int32_t blue);
    int32_t GetSelectedListItem();
    int32_t LastClickedListItem();
    int32_t GetListItemCount();
    int32_t GetListItemsPerPage();
    void GetListScrollRange(int32_t& pos, int32_t& all);
    void ScrollListPixels(int32_t x, int32_t y);
    void ScrollListToTop();
    void ScrollListToBottom();
    void ScrollListLineUp();
    void ScrollListLineDown();

    // ---- for the element and tests
    window::WindowId Window() const { return window_; }
    window::WindowLayer* Layer() const { return layer_; }
    const std::vector<ZkListViewColumn>& Columns() const { return columns_; }
    const std::vector<ZkListViewFont>& Fonts() const { return fonts_; }
    const std::vector<ZkListViewIcon>& Icons() const { return icons_; }
    // The list's style as it was created (5, or 16389 without header).
    int32_t ListStyle() const { return listStyle_; }
    // A message of the list, as the library sends it to the form.
    void OnListMessage(uint32_t message, uint32_t wParam, uint32_t lParam);

private:
    // Makes the element's list the library's current one.
    bool Switch();
    std::string Name() const;
    const ZkListViewFont* FontAt(int32_t index) const;
    int32_t InsertColumnNumber(int32_t i);
    void MouseEvent(const char* name, int32_t button, uint32_t wParam, uint32_t lParam);
    void KeyEvent(const char* name, uint32_t wParam);

    const ListLibrary& library_;
    ZkBrix* caller_ = nullptr;
    BrixServices* services_ = nullptr;
    int32_t elementIndex_ = 0;
    window::WindowLayer* layer_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
    KuvoParentWindow parent_{};
    std::string name_;  // the caller's name when the list was made
    int32_t listStyle_ = 0;
    // The library holds a list of the name (this form's, or an element's of the
    // same name made earlier).
    bool created_ = false;
    std::vector<ZkListViewColumn> columns_{1};
    std::vector<ZkListViewFont> fonts_{1};
    std::vector<ZkListViewIcon> icons_{1};
};

// The host of a tree element: an empty hidden window; no tree is built.
class BrixTreeForm {
public:
    ~BrixTreeForm();
    void Form_Load() {}
    void CreateElement(ZkBrix& caller, window::WindowLayer& layer, window::WindowId parent);
    void Zeigen(bool /*visiblestate*/) {}
    void UnloadAll() { caller_ = nullptr; }
    window::WindowId Window() const { return window_; }

private:
    ZkBrix* caller_ = nullptr;
    window::WindowLayer* layer_ = nullptr;
    window::WindowId window_ = window::kNoWindow;
};

}  // namespace kv::skin
