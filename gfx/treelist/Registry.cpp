/*
 * Owns the views and finds them by name, by serial or as the current one. hosts_ holds each view;
 * the two name tables and the two current pointers only borrow from it, so a host must leave those
 * before it is freed. Apart from UnloadAll, the calls that read or change this state start with
 * Prune, so a lookup does not hand out a host whose window is gone.
 */
#include "gfx/treelist/Registry.h"

#include <algorithm>

#include "common/CaseFolding.h"

namespace kv::treelist {

Registry& Registry::Instance() {
    static Registry registry;
    return registry;
}

Registry::~Registry() {
    // release() skips the host's destructor; letting the vector free its elements would run it.
    for (auto& h : hosts_) static_cast<void>(h.release());
}

// A null name folds to the same key as an empty one.
std::string Registry::Fold(const char* name) { return cp1252::LowerCase(name != nullptr ? name : ""); }

void Registry::Prune() {
    const auto gone = [](const std::unique_ptr<ViewHost>& h) { return h->WindowGone(); };
    if (std::none_of(hosts_.begin(), hosts_.end(), gone)) return;
    for (const auto& h : hosts_) {
        if (!h->WindowGone()) continue;
        // Entries are matched by pointer, as a host is made without being told its name; an
        // unnamed host matches none.
        for (Table* t : {&lists_, &trees_})
            for (auto it = t->begin(); it != t->end();) it = it->second == h.get() ? t->erase(it) : std::next(it);
        if (currentList_ == h.get()) currentList_ = nullptr;
        if (currentTree_ == h.get()) currentTree_ = nullptr;
    }
    hosts_.erase(std::remove_if(hosts_.begin(), hosts_.end(), gone), hosts_.end());
}

int32_t Registry::Create(ViewHost::Kind kind, const char* name, const KuvoParentWindow* parent, const gfx2d::Rect& rect,
                         int32_t viewStyle, int32_t hostStyle) {
    Prune();
    std::string key = Fold(name);
    Table& table = TableOf(kind);
    if (table.count(key) != 0) return -2;
    hosts_.push_back(std::make_unique<ViewHost>(kind, parent, nextSerial_++));
    ViewHost* host = hosts_.back().get();
    CurrentOf(kind) = host;
    if (!host->Create(rect, viewStyle, hostStyle)) return 0;
    // Only a host with a window takes the name, so after a failed try the same name can be used
    // again.
    table.emplace(std::move(key), host);
    return 1;
}

ViewHost* Registry::CreateUnnamedTree(const KuvoParentWindow* parent, const gfx2d::Rect& rect, int32_t viewStyle,
                                      int32_t hostStyle) {
    Prune();
    hosts_.push_back(std::make_unique<ViewHost>(ViewHost::Kind::Tree, parent, nextSerial_++));
    ViewHost* host = hosts_.back().get();
    return host->Create(rect, viewStyle, hostStyle) ? host : nullptr;
}

ViewHost* Registry::BySerial(uint64_t serial) {
    Prune();
    for (const auto& h : hosts_)
        if (h->Serial() == serial) return h.get();
    return nullptr;
}

ViewHost* Registry::FindShared(const char* name) {
    Prune();
    // A name held by both kinds makes only its tree current; the current list stays as it was.
    if (ViewHost* tree = FindTree(name, true)) return tree;
    return FindList(name, true);
}

ViewHost* Registry::FindList(const char* name, bool makeCurrent) {
    Prune();
    const auto it = lists_.find(Fold(name));
    if (it == lists_.end()) return nullptr;
    if (makeCurrent) currentList_ = it->second;
    return it->second;
}

ViewHost* Registry::FindTree(const char* name, bool makeCurrent) {
    Prune();
    const auto it = trees_.find(Fold(name));
    if (it == trees_.end()) return nullptr;
    if (makeCurrent) currentTree_ = it->second;
    return it->second;
}

bool Registry::Switch(ViewHost::Kind kind, const char* name) {
    Prune();
    // Without a current host of this kind the switch is refused even for a known name; FindList
    // and FindTree have no such condition.
    if (CurrentOf(kind) == nullptr) return false;
    Table& table = TableOf(kind);
    const auto it = table.find(Fold(name));
    if (it == table.end()) return false;
    CurrentOf(kind) = it->second;
    return true;
}

ViewHost* Registry::CurrentList() {
    Prune();
    return currentList_;
}

ViewHost* Registry::CurrentTree() {
    Prune();
    return currentTree_;
}

void Registry::UnloadAll() {
    lists_.clear();
    trees_.clear();
    currentList_ = nullptr;
    currentTree_ = nullptr;
    // In creation order; moved out first so a view's last calls find an
    // empty registry.
    std::vector<std::unique_ptr<ViewHost>> hosts = std::move(hosts_);
    hosts_.clear();
    // Reset one by one, because a vector does not promise the order in which it destroys its
    // elements.
    for (auto& h : hosts) h.reset();
}

std::size_t Registry::HostCount() {
    Prune();
    return hosts_.size();
}

}  // namespace kv::treelist
