/*
 * Loads the built graphics libraries at run time, as a caller that binds by name would, and checks
 * that the expected names resolve. A second test calls one bound function with no setup before it.
 * The library paths come from KV_ macros that the build has to define.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(GfxExports, EveryExportBindsByName) {
    struct Library {
        const char* path;
        std::vector<const char*> names;
    };
    const Library libraries[] = {
        {KV_FADER_PATH,
         {"SetDimensions", "SetSource0", "SetSource1", "SetDestination", "SetParam", "Begin", "Blend", "End"}},
        {KV_SHAPEWIN_PATH,
         {"ConvertBmpToRgn", "SetRgn", "SetRgnResizedRelatively", "SetRgnResizedAbsolutely", "ConvertBmpToComplexRgn"}},
        {KV_PEAKVIEW_PATH, {"WaveAnzeigeFarbig", "WaveAnzeige", "TextAnzeige"}},
        // The 43 exports of the list and tree library, and its class's
        // constructor, destructor and members.
        {KV_TREELIST_PATH,
         {"CreateExtendedListVB",
          "CreateExtendedTreeVB",
          "CreateDirTreeVB",
          "SwitchToListVB",
          "SwitchToTreeVB",
          "UnloadAllVB",
          "ShowWindowVB",
          "SetFocusVB",
          "InitImageListVB",
          "AddIconVB",
          "DeleteIconVB",
          "GetIconCountVB",
          "ScrollVB",
          "ScrollLineVB",
          "ScrollToTopVB",
          "ScrollToBottomVB",
          "GetScrollRangeVB",
          "GetItemCountVB",
          "ScrollListVB",
          "GetItemsPerPageVB",
          "SetItemHeightVB",
          "GetSelectedListItemVB",
          "LastClickedListItemVB",
          "InsertColumnVB",
          "DeleteColumnVB",
          "InsertListItemVB",
          "DeleteListItemVB",
          "SelectListItemVB",
          "EnsureVisibleListVB",
          "SetListItemTextVB",
          "GetListItemTextVB",
          "SetListItemFontVB",
          "SetListItemColorVB",
          "InsertTreeItemVB",
          "DeleteTreeItemVB",
          "SelectTreeItemVB",
          "EnsureVisibleTreeVB",
          "SetTreeItemTextVB",
          "GetTreeItemTextVB",
          "SetTreeItemFontVB",
          "SetTreeItemColorVB",
          "GetSelectedTreeItemVB",
          "LastClickedTreeItemVB",
          "_ZN4CDllC1Ev",
          "_ZN4CDllD1Ev",
          "_ZTV4CDll",
          "_ZN4CDll12AddNewFolderEv",
          "_ZN4CDll9SendEnterEv"}},
    };
    // Index 3 is the list and tree library, so the order of the table matters. The sum is 43 plain
    // names plus 5 mangled ones: constructor, destructor, virtual table and two member functions.
    // A name dropped from the list fails here instead of going unchecked.
    ASSERT_EQ(libraries[3].names.size(), 43u + 5u);
    for (const Library& lib : libraries) {
        // RTLD_NOW resolves undefined symbols during the load, so a missing dependency fails here
        // and not at a first call. RTLD_LOCAL keeps one library's names from serving those loaded
        // after it.
        void* handle = dlopen(lib.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        // EXPECT lets the loop go on, so one run reports every missing name and still reaches
        // dlclose.
        for (const char* name : lib.names) EXPECT_NE(dlsym(handle, name), nullptr) << lib.path << ": " << name;
        dlclose(handle);
    }
}

TEST(GfxExports, BoundFunctionsRunWithoutTheirCaller) {
    void* fader = dlopen(KV_FADER_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fader, nullptr) << dlerror();
    using Blend = int32_t (*)(float);
    // dlsym returns an untyped pointer, so the compiler cannot check this signature; it has to be
    // kept equal to the export's by hand.
    auto blend = reinterpret_cast<Blend>(dlsym(fader, "Blend"));
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend(0.5f), 1) << "no mask yet: nothing written, result 1";
    dlclose(fader);
}

}  // namespace
