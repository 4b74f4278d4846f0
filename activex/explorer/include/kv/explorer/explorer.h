#pragma once
// The file explorer control as its host sees it: a folder tree on the left
// and the chosen folder's entries on the right, with a splitter bar between
// them, made as a child of a window of the host's window layer. One abstract
// class and the one C factory that makes it (the library is loaded with
// dlopen and looked up by that name).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv::window {
class WindowLayer;
}  // namespace kv::window

// A path of an item the user clicked or double-clicked.
using KvExplorerItemFn = std::function<void(const std::string&)>;
// Paths dragged out of the list (or a folder's), released at a screen point
// of the host's window layer.
using KvExplorerDropFn = std::function<void(const std::vector<std::string>&, int32_t screenX, int32_t screenY)>;

class KV_Explorer {
public:
    virtual ~KV_Explorer() = default;

    // The selected list entries' full paths in list order; empty without a
    // folder chosen in the tree.
    virtual std::vector<std::string> SelectedFiles() = 0;
    // Roots the tree at a folder ("" for the user's home); a path that is no
    // readable folder changes nothing.
    virtual void ChangeRoot(const std::string& strPath) = 0;
    // Colours as 0x00BBGGRR.
    virtual void TreeBkColor(uint32_t color) = 0;
    virtual void ListBkColor(uint32_t color) = 0;
    // The list's file patterns (see the matcher), edited in place by the
    // host; the same object each time. Empty lists every file.
    virtual std::vector<std::string>& FileFilter() = 0;
    virtual void MoveSplitter(int32_t left) = 0;
    virtual void MoveSplitterPerc(int32_t perc) = 0;

    // ---- host wiring
    virtual void SetItemSelected(KvExplorerItemFn fn) = 0;
    virtual void SetItemDblClick(KvExplorerItemFn fn) = 0;
    virtual void SetDragDrop(KvExplorerDropFn fn) = 0;
    // The control's place in its parent, in the parent's client pixels.
    virtual void Move(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual void Show(bool visible) = 0;
    // The control's own window in the layer.
    virtual uint32_t Window() const = 0;
    // A folder holding the list icons (icon_folder.ico, icon_folder_open.ico,
    // icon_wave.ico, icon_mp3.ico, icon_packed.ico, icon_song.ico,
    // icon_other.ico, icon_link.ico); without them the panes show no icons.
    virtual void SetIconFolder(const std::string& folder) = 0;
};

#define KV_EXPLORER_API __attribute__((visibility("default")))

extern "C" {
// A new explorer in parentWindow of layer at the given place, rooted at the
// user's home; the caller owns it and deletes it before the layer.
KV_EXPLORER_API KV_Explorer* KV_Explorer_Create(kv::window::WindowLayer* layer, uint32_t parentWindow, int32_t left,
                                                int32_t top, int32_t width, int32_t height);
}
