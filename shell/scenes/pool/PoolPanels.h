#pragma once
// The two forms the pool lays over its archive view: the web archive's page
// view and the file explorer. Sizes and places are pixels of the pool
// scene's window; a parent handle is a scene window as the skin engine
// hands them out (0 detaches the form).
#include <cstdint>
#include <string>
#include <vector>

namespace kv::shell {

class ArchivePanel {
public:
    virtual ~ArchivePanel() = default;
    virtual void SetHeigth(int32_t height) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual void SetTop(int32_t y) = 0;
    virtual void SetLeft(int32_t x) = 0;
    // Loads the page at the address (in the background).
    virtual void SetURL(const std::string& adresse) = 0;
    virtual void SetParentWindow(uint64_t parent) = 0;
    virtual void SetVisible(bool visible) = 0;
};

class ExplorerPanel {
public:
    virtual ~ExplorerPanel() = default;
    virtual std::vector<std::string>& FileFilter() = 0;
    virtual void ListBkColor(uint32_t color) = 0;
    virtual void TreeBkColor(uint32_t color) = 0;
    virtual void ChangeRoot(const std::string& path) = 0;
    // The form's place; the explorer fills it.
    virtual void SetRect(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    virtual void SetParentWindow(uint64_t parent) = 0;
    virtual void SetVisible(bool visible) = 0;
};

}  // namespace kv::shell
