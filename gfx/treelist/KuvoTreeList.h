#pragma once
// Exports of the list and tree window library, bound by name by the skin:
// named list views and tree views (and a folder tree) placed in windows of
// the caller, filled, coloured, scrolled and queried through plain functions.
//
// Results: 1 success; 0 failure, a name not registered or no current view;
// -1 where a list row index is expected and none exists; -2 a name already in
// use. Names are compared without regard to case (the skin's folding of its
// 8-bit names); every other text is UTF-8.
//
// Input on a view reaches the caller as the messages of its window: mouse
// presses and releases (wParam the button flags, lParam x in the low and y in
// the high 16 bits, in the view's pixels) and keys (wParam the virtual key,
// lParam the key's flag word: scan code, extended, previous-state and
// transition bits). A click on a list's column header arrives as a key-down
// whose key is the column-click code.
#include <cstdint>
#include <list>
#include <string>

#include "platform/window/WindowRef.h"

// The messages a view sends to its caller, numbered as the classic desktop
// numbers them so hosts ported from it keep their tables.
enum KuvoMessage : uint32_t {
    kKuvoKeyDown = 0x0100,
    kKuvoKeyUp = 0x0101,
    kKuvoLButtonDown = 0x0201,
    kKuvoLButtonUp = 0x0202,
    kKuvoLButtonDblClk = 0x0203,
    kKuvoRButtonDown = 0x0204,
    kKuvoRButtonUp = 0x0205,
    kKuvoRButtonDblClk = 0x0206,
};

// Mouse button flags of the mouse messages' wParam.
enum KuvoMouseFlag : uint32_t {
    kKuvoMkLButton = 0x01,
    kKuvoMkRButton = 0x02,
    kKuvoMkShift = 0x04,
    kKuvoMkControl = 0x08,
    kKuvoMkMButton = 0x10,
};

// How a question to the user looks, and what it answers.
enum KuvoAskKind : int32_t {
    kKuvoAskWarning = 0,      // one OK button
    kKuvoAskQuestion = 1,     // Yes and No; the answer is 1 for Yes
    kKuvoAskInformation = 2,  // one OK button
};

// The caller's window as a view's parent: the window (layer and id) the host
// window goes into, where its messages go, and who shows the folder tree's
// questions. The library copies it; context is handed back untouched.
struct KuvoParentWindow {
    const kv::window::WindowRef* window = nullptr;
    void (*message)(void* context, uint32_t message, uint32_t wParam, uint32_t lParam) = nullptr;
    int32_t (*ask)(void* context, const char* caption, const char* text, int32_t kind) = nullptr;
    void* context = nullptr;
};

// Tree items are 32-bit handles; this one stands for the top level.
inline constexpr int32_t kKuvoTreeRoot = static_cast<int32_t>(0xFFFF0000u);

// Window style bits the create exports read.
inline constexpr int32_t kKuvoStyleVisible = 0x10000000;  // shown at once
inline constexpr int32_t kKuvoListNoHeader = 0x4000;      // a list without column header
inline constexpr int32_t kKuvoListShowSelAlways = 0x0008;

#define KUVO_EXPORT extern "C" __attribute__((visibility("default")))

// ---- registry and the exports lists and trees share
KUVO_EXPORT int32_t CreateExtendedListVB(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom, int32_t listStyle, int32_t hostStyle,
                                         int32_t hostExStyle, const char* backgroundPicture);
KUVO_EXPORT int32_t CreateExtendedTreeVB(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top,
                                         int32_t right, int32_t bottom, int32_t treeStyle, int32_t hostStyle,
                                         int32_t hostExStyle, const char* backgroundPicture, int32_t red, int32_t green,
                                         int32_t blue);
KUVO_EXPORT int32_t CreateDirTreeVB(const char* name, const KuvoParentWindow* parent, int32_t left, int32_t top,
                                    int32_t right, int32_t bottom, int32_t treeStyle, int32_t hostStyle,
                                    int32_t hostExStyle, const char* backgroundPicture, int32_t red, int32_t green,
                                    int32_t blue, const char* fontName, int32_t fontWidth, int32_t fontHeight,
                                    int32_t italic, int32_t bold);
KUVO_EXPORT int32_t SwitchToListVB(const char* name);
KUVO_EXPORT int32_t SwitchToTreeVB(const char* name);
KUVO_EXPORT int32_t UnloadAllVB();
KUVO_EXPORT int32_t ShowWindowVB(const char* name, int32_t state);
KUVO_EXPORT int32_t SetFocusVB(const char* name);
KUVO_EXPORT int32_t InitImageListVB(const char* name, int32_t iconWidth, int32_t iconHeight, int32_t flags,
                                    int32_t initialCount, int32_t growth, int32_t listType);
KUVO_EXPORT int32_t AddIconVB(const char* name, const char* iconFile, int32_t* index);
KUVO_EXPORT int32_t DeleteIconVB(const char* name, int32_t index);
KUVO_EXPORT int32_t GetIconCountVB(const char* name, int32_t* count);
KUVO_EXPORT int32_t ScrollVB(const char* name, int32_t bar, int32_t position);
KUVO_EXPORT int32_t ScrollLineVB(const char* name, int32_t axis, int32_t up);
KUVO_EXPORT int32_t ScrollToTopVB(const char* name, int32_t go);
KUVO_EXPORT int32_t ScrollToBottomVB(const char* name, int32_t go);
KUVO_EXPORT int32_t GetScrollRangeVB(const char* name, int32_t bar, int32_t* minimum, int32_t* maximum);
KUVO_EXPORT int32_t GetItemCountVB(const char* name);

// ---- lists addressed by name
KUVO_EXPORT int32_t ScrollListVB(const char* name, int32_t dx, int32_t dy);
KUVO_EXPORT int32_t GetItemsPerPageVB(const char* name);
KUVO_EXPORT int32_t SetItemHeightVB(const char* name, int32_t height);
KUVO_EXPORT int32_t GetSelectedListItemVB(const char* name);
KUVO_EXPORT int32_t LastClickedListItemVB(const char* name);

// ---- the current list
KUVO_EXPORT int32_t InsertColumnVB(int32_t column, const char* title, int32_t width, int32_t subitem,
                                   const char* fontName, int32_t fontWidth, int32_t fontHeight, int32_t italic,
                                   int32_t bold, int32_t textRed, int32_t textGreen, int32_t textBlue,
                                   const char* headerPicture, int32_t pictureWidth, int32_t pictureHeight,
                                   int32_t standardHeader, int32_t headerRed, int32_t headerGreen, int32_t headerBlue);
KUVO_EXPORT int32_t DeleteColumnVB(int32_t column);
KUVO_EXPORT int32_t InsertListItemVB(int32_t index, const char* text, int32_t icon, const char* fontName,
                                     int32_t fontWidth, int32_t fontHeight, int32_t italic, int32_t bold, int32_t red,
                                     int32_t green, int32_t blue);
KUVO_EXPORT int32_t DeleteListItemVB(int32_t index);
KUVO_EXPORT int32_t SelectListItemVB(int32_t index);
KUVO_EXPORT int32_t EnsureVisibleListVB(int32_t index);
KUVO_EXPORT int32_t SetListItemTextVB(int32_t index, int32_t subitem, const char* text);
// An empty cell answers 0 and leaves text as it was.
KUVO_EXPORT int32_t GetListItemTextVB(int32_t index, int32_t subitem, std::string& text);
KUVO_EXPORT int32_t SetListItemFontVB(int32_t index, const char* fontName, int32_t fontWidth, int32_t fontHeight,
                                      int32_t italic, int32_t bold);
KUVO_EXPORT int32_t SetListItemColorVB(int32_t index, int32_t red, int32_t green, int32_t blue);

// ---- the current tree
KUVO_EXPORT int32_t InsertTreeItemVB(const char* text, int32_t image, int32_t selectedImage, int32_t parent,
                                     const char* fontName, int32_t fontWidth, int32_t fontHeight, int32_t italic,
                                     int32_t bold, int32_t red, int32_t green, int32_t blue);
KUVO_EXPORT int32_t DeleteTreeItemVB(int32_t item);
KUVO_EXPORT int32_t SelectTreeItemVB(int32_t item);
KUVO_EXPORT int32_t EnsureVisibleTreeVB(int32_t item);
KUVO_EXPORT int32_t SetTreeItemTextVB(int32_t item, const char* text);
KUVO_EXPORT int32_t GetTreeItemTextVB(int32_t item, std::string& text);
KUVO_EXPORT int32_t SetTreeItemFontVB(int32_t item, const char* fontName, int32_t fontWidth, int32_t fontHeight,
                                      int32_t italic, int32_t bold);
KUVO_EXPORT int32_t SetTreeItemColorVB(int32_t item, int32_t red, int32_t green, int32_t blue);
KUVO_EXPORT int32_t GetSelectedTreeItemVB(const char* name);
KUVO_EXPORT int32_t LastClickedTreeItemVB(const char* name);

// Trees made by a program for itself, outside the name tables: a tree with
// demonstration items, a new folder under its selection, Return sent to it.
// Destroying the object forgets its trees; they live until UnloadAllVB.
class __attribute__((visibility("default"))) CDll {
public:
    CDll();
    virtual ~CDll();
    CDll(const CDll&) = delete;
    CDll& operator=(const CDll&) = delete;
    // The parent is the caller's window (the classic form takes the thread's
    // main window, which this platform does not have).
    int32_t CreateExtendedTree(const KuvoParentWindow& parent, const kv::gfx2d::Rect& rect, int32_t treeStyle,
                               int32_t hostStyle, int32_t hostExStyle);
    int32_t AddNewFolder();
    int32_t SendEnter();

private:
    // The library's serial numbers of the trees made, so a tree unloaded
    // meanwhile is found gone instead of used.
    std::list<uint64_t> hosts_;
    uint64_t current_ = 0;
};
