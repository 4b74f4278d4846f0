// The shell's list and text-selection calls over the real engine: each
// reaches the element it names with its arguments, and an index that names
// no element does nothing and answers the "not answered" value.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/window/HeadlessBackend.h"
#include "shell/core/EngineAdapter.h"

namespace kv::shell::test {
namespace {

// A list element with a text field's selection that keeps what it was told.
struct RecordingList : skin::ZkElement {
    std::vector<std::string> entries;
    int32_t selected = 0, top = 0, visible = 3;
    // Both select overrides store the same index, so this flag is the only trace of which one ran
    // and whether events were asked for.
    bool lastSelectLoud = false;
    std::string selection;
    int32_t AddToList(const std::string& entry) override {
        entries.push_back(entry);
        return 1;
    }
    int32_t RemoveFromList(int32_t index) override {
        // The index is zero-based and must name an existing entry: erase does no range check of
        // its own.
        entries.erase(entries.begin() + index);
        return 1;
    }
    int32_t GetSelectedIndex() override { return selected; }
    int32_t SetSelectedElement(int32_t index) override {
        selected = index;
        // This overload carries no event flag, so it counts as loud.
        lastSelectLoud = true;
        return 1;
    }
    int32_t SetSelectedElementEvents(int32_t index, bool sendEvents) override {
        selected = index;
        lastSelectLoud = sendEvents;
        return 1;
    }
    int32_t GetElementsVisible() override { return visible; }
    int32_t GetElementNumber() override { return static_cast<int32_t>(entries.size()); }
    int32_t GetTopIndex() override { return top; }
    int32_t SetTopElement(int32_t index) override {
        top = index;
        return 1;
    }
    // at() throws std::out_of_range for a bad index; a negative one turns into a huge size_t and
    // throws too.
    std::string GetElement(int32_t index) override { return entries.at(static_cast<size_t>(index)); }
    std::string GetEditSelectedText() override { return selection; }
};

TEST(EngineAdapterList, CallsReachTheNamedListAndMissingElementsAnswerNothing) {
    // Declared before the engine and the adapter, which both use it, so it is destroyed after
    // them.
    window::WindowLayer layer(std::make_unique<window::HeadlessBackend>(window::Size{640, 480}));
    skin::SkinPlatform p;
    p.layer = &layer;
    p.libraryFolder = std::filesystem::temp_directory_path();
    skin::ZkAppMaster2 engine(std::move(p));
    auto owned = std::make_unique<RecordingList>();
    // Taken before the move below: moving the unique_ptr leaves the object where it is, so the
    // reference holds while the engine keeps the element.
    RecordingList& list = *owned;
    engine.Elements.push_back(std::move(owned));
    // The element just pushed is the last one, so its index is the size less one.
    const int32_t index = static_cast<int32_t>(engine.Elements.size()) - 1;
    EngineAdapter real(engine, layer);
    SkinEngine& adapter = real;  // as the scenes call it

    for (const char* name : {"Track 01", "Track 02", "Track 03", "Track 04"}) adapter.List_AddElement(index, name);
    // Index 3 of the four entries is Track 04; the first three keep their order.
    adapter.List_DeleteElement(index, 3);
    EXPECT_EQ(list.entries, (std::vector<std::string>{"Track 01", "Track 02", "Track 03"}));
    EXPECT_EQ(adapter.List_GetListCount(index), 3);
    EXPECT_EQ(adapter.List_GetElement(index, 1), "Track 02");
    EXPECT_EQ(adapter.List_GetElementsVisible(index), 3);

    adapter.List_SetSelectedIndex(index, 2);
    EXPECT_TRUE(list.lastSelectLoud);
    // A different index from the loud call, 1 after 2, so the read below shows that the silent
    // call moved the selection as well.
    adapter.List_SetSelectedIndexSilent(index, 1);
    EXPECT_FALSE(list.lastSelectLoud);
    EXPECT_EQ(adapter.List_GetSelectedIndex(index), 1);

    adapter.List_SetTopElement(index, 2);
    EXPECT_EQ(adapter.List_GetTopElement(index), 2);

    list.selection = "Loud";
    EXPECT_EQ(adapter.TextEdit_GetSelectedText(index), "Loud");

    // One past the last element, equal to Elements.size().
    const int32_t none = index + 1;
    adapter.List_AddElement(none, "lost");
    adapter.List_SetTopElement(none, 1);
    EXPECT_EQ(adapter.List_GetListCount(none), 0);
    EXPECT_EQ(adapter.List_GetElement(none, 0), "");
    EXPECT_EQ(adapter.TextEdit_GetSelectedText(none), "");
    // Had a call for the missing index reached this list, there would be 4 entries with "lost"
    // added, or a top of 1.
    EXPECT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.top, 2);
}

}  // namespace
}  // namespace kv::shell::test
