#pragma once
// The library's one registry of views: every host made, in creation order;
// the name tables of lists and of trees (names folded as the skin folds
// them, so List1 and LIST1 are one name; a name may be a list and a tree at
// once); and the current list and tree the index-addressed exports act on.
// Hosts whose windows the window layer destroyed are forgotten at the next
// call. One thread (the caller's user interface) makes every call.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "gfx/treelist/ViewHost.h"

namespace kv::treelist {

// Buttons plus label editing: what every tree adds to the caller's style.
inline constexpr int32_t kTreeStyleAdded = 9;

class Registry {
public:
    static Registry& Instance();
    // Views still held when the process ends are let go without a call to
    // the window layer, which may be gone by then.
    ~Registry();

    // 1 made, -2 the name is taken (nothing made, nothing changes), 0 the
    // window could not be made (the new host stays current, unnamed).
    int32_t Create(ViewHost::Kind kind, const char* name, const KuvoParentWindow* parent, const gfx2d::Rect& rect,
                   int32_t viewStyle, int32_t hostStyle);
    // A tree host outside the name tables (for CDll); null when its window
    // could not be made. Its serial finds it later.
    ViewHost* CreateUnnamedTree(const KuvoParentWindow* parent, const gfx2d::Rect& rect, int32_t viewStyle,
                                int32_t hostStyle);
    ViewHost* BySerial(uint64_t serial);

    // The host of the shared exports: the tree of the name if there is one,
    // else the list; it becomes current of its kind.
    ViewHost* FindShared(const char* name);
    ViewHost* FindList(const char* name, bool makeCurrent);
    ViewHost* FindTree(const char* name, bool makeCurrent);
    bool Switch(ViewHost::Kind kind, const char* name);

    ViewHost* CurrentList();
    ViewHost* CurrentTree();

    // Deletes every host in creation order; the tables and current hosts
    // are emptied.
    void UnloadAll();
    std::size_t HostCount();

    static std::string Fold(const char* name);

private:
    void Prune();
    using Table = std::unordered_map<std::string, ViewHost*>;
    Table& TableOf(ViewHost::Kind kind) { return kind == ViewHost::Kind::List ? lists_ : trees_; }
    ViewHost*& CurrentOf(ViewHost::Kind kind) { return kind == ViewHost::Kind::List ? currentList_ : currentTree_; }

    std::vector<std::unique_ptr<ViewHost>> hosts_;
    Table lists_;
    Table trees_;
    ViewHost* currentList_ = nullptr;
    ViewHost* currentTree_ = nullptr;
    uint64_t nextSerial_ = 1;
};

}  // namespace kv::treelist
