/*
 * Opens the list library's shared object, looks up its exports by name and hands them on as one
 * struct of function pointers. A load gives either a struct with the whole set bound or an empty
 * one, so a caller tests it once as a bool. One process-wide copy, filled on first use, is read
 * through ProgramListLibrary and can be replaced through SetProgramListLibrary.
 */
#include "skin/lists/ListLibrary.h"

#include <dlfcn.h>

#include <system_error>

#include "kv/skin/skin_paths.h"

namespace kv::skin {

namespace fs = std::filesystem;

bool ListLibrary::Complete() const {
    // Must name each pointer of the struct: one left out here could stay null without
    // LoadListLibrary noticing.
    return CreateExtendedListVB && SwitchToListVB && UnloadAllVB && ShowWindowVB && SetFocusVB && InitImageListVB &&
           AddIconVB && ScrollLineVB && ScrollToTopVB && ScrollToBottomVB && GetScrollRangeVB && GetItemCountVB &&
           ScrollListVB && GetItemsPerPageVB && SetItemHeightVB && GetSelectedListItemVB && LastClickedListItemVB &&
           InsertColumnVB && DeleteColumnVB && InsertListItemVB && DeleteListItemVB && SelectListItemVB &&
           SetListItemTextVB && GetListItemTextVB && SetListItemFontVB && SetListItemColorVB;
}

ListLibrary LoadListLibrary(const fs::path& file) {
    std::error_code ec;
    if (file.empty() || !fs::exists(file, ec)) return {};
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return {};
    ListLibrary l;
    const auto bind = [handle](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
    };
// One spelling serves as both field and symbol name, so a field must be named exactly like its
// export.
#define KV_BIND(name) bind(l.name, #name)
    KV_BIND(CreateExtendedListVB);
    KV_BIND(SwitchToListVB);
    KV_BIND(UnloadAllVB);
    KV_BIND(ShowWindowVB);
    KV_BIND(SetFocusVB);
    KV_BIND(InitImageListVB);
    KV_BIND(AddIconVB);
    KV_BIND(ScrollLineVB);
    KV_BIND(ScrollToTopVB);
    KV_BIND(ScrollToBottomVB);
    KV_BIND(GetScrollRangeVB);
    KV_BIND(GetItemCountVB);
    KV_BIND(ScrollListVB);
    KV_BIND(GetItemsPerPageVB);
    KV_BIND(SetItemHeightVB);
    KV_BIND(GetSelectedListItemVB);
    KV_BIND(LastClickedListItemVB);
    KV_BIND(InsertColumnVB);
    KV_BIND(DeleteColumnVB);
    KV_BIND(InsertListItemVB);
    KV_BIND(DeleteListItemVB);
    KV_BIND(SelectListItemVB);
    KV_BIND(SetListItemTextVB);
    KV_BIND(GetListItemTextVB);
    KV_BIND(SetListItemFontVB);
    KV_BIND(SetListItemColorVB);
#undef KV_BIND
    // dlsym leaves null for a name it can't find, so a single absent export discards the whole
    // set.
    if (!l) return {};
    return l;
}

fs::path DefaultListLibraryPath() { return ProgramFolder() / "libKuvoTreeList.so"; }

namespace {
// The function-local static loads the default library on the first call, even when that call comes
// from SetProgramListLibrary.
ListLibrary& ProgramSlot() {
    static ListLibrary library = LoadListLibrary(DefaultListLibraryPath());
    return library;
}
}  // namespace

const ListLibrary& ProgramListLibrary() { return ProgramSlot(); }

void SetProgramListLibrary(const ListLibrary& library) { ProgramSlot() = library; }

}  // namespace kv::skin
