// The gallery's list view end to end: the skin library on a private X server
// through the SDL2 backend, on the gallery the content generator writes, with
// the list library the build makes. A host fills the three-column list with
// 200 rows in two fonts with icons; XTest clicks a row and presses Down; the
// screen shows the header picture and a red row where the skin puts them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/skin/ListViewPictures.h"
#include "gfx/treelist/ViewPicture.h"
#include "kv/skin/database.h"
#include "skin/engine/tests/DesktopFixture.h"
#include "skin/lists/ListLibrary.h"
#include "skin/lists/ZkBrix.h"

namespace kv::skin::test {
namespace {

namespace fs = std::filesystem;

// The ints of every universal event, one line each ("ListMouseDown 7 1 0 12 3").
struct Host : ZkCommunicationObject {
    std::vector<std::string> log;
    void Universalereignis(const std::string& name, std::vector<ZkValue>& values) override {
        std::string s = name;
        for (const ZkValue& v : values)
            if (const int32_t* i = std::get_if<int32_t>(&v)) s += " " + std::to_string(*i);
        log.push_back(s);
    }
    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
};

fs::path GalleryPictureFolder() {
    for (const auto& level : kv::skin::ResolutionLevels())
        if (level.width == 1280) {
            std::string folder = level.graphicsFolder;
            folder.pop_back();
            return fs::path(KV_GALLERY_DIR) / "pics" / folder;
        }
    return {};
}

class ListViewDesktop : public DesktopEngineTest {
protected:
    void SetUp() override {
        DesktopEngineTest::SetUp();
        if (IsSkipped()) return;
        SetProgramListLibrary(LoadListLibrary(KV_TREELIST_LIBRARY));
        ASSERT_TRUE(ProgramListLibrary()) << KV_TREELIST_LIBRARY;
        SkinPlatform p = Platform();
        p.fonts = &fonts_;
        ASSERT_EQ(Start(std::move(p), "NoSleep", "Gallery", KV_GALLERY_DIR, &host_), ZkAppMaster2::kInitDone);
        scene_ = engine_->GetSceneIndex("GALLERY_LISTVIEW");
        ASSERT_GT(scene_, 0);
        list_ = engine_->GetNameIndexCollection().Get("GALLERY_LISTVIEW_FILES");
        brix_ = dynamic_cast<ZkBrix*>(engine_->GetElement("GALLERY_LISTVIEW_FILES"));
        ASSERT_NE(brix_, nullptr);
        engine_->LoadSources(scene_);
        engine_->PaintScene(scene_);
        engine_->SetScene(scene_, {});
        ASSERT_TRUE(UntilShown(scene_));
        const kv::window::Rect r = layer_->ScreenRect(engine_->SceneWindows[scene_]->hwnd());
        left_ = r.left + brix_->BLeft;
        top_ = r.top + brix_->BTop;
    }
    void TearDown() override {
        DesktopEngineTest::TearDown();
        SetProgramListLibrary({});
    }
    // Rows 0..199: even ones in font 1 with an icon, odd ones in font 2 (red).
    void Fill() {
        for (int32_t i = 0; i < 200; ++i) {
            engine_->ListView_InsertListItem(list_, i, "Loop " + std::to_string(i), i % 2 == 0 ? i % 8 : -1,
                                             i % 2 == 0 ? 1 : 2);
            engine_->ListView_SetListItemText(list_, i, 1, std::to_string(100 + i) + " kB");
            engine_->ListView_SetListItemText(list_, i, 2, i % 2 == 0 ? "WAV" : "MP3");
        }
    }
    // The rows' height: that of the font of the last row inserted.
    int32_t RowHeight() const { return brix_->Specials().fonts[2].FontHeight; }
    int32_t RowY(int32_t row) const { return top_ + kHeader + row * RowHeight() + RowHeight() / 2; }
    // A pixel of nearly pure red in the first column of a row on the screen.
    bool RedTextIn(int32_t row) {
        const int32_t y = top_ + kHeader + row * RowHeight();
        const std::vector<uint32_t> area = x_->GetArea(left_, y, 200, RowHeight());
        return std::any_of(area.begin(), area.end(), [](uint32_t c) {
            return (c >> 16) > 0xD0 && ((c >> 8) & 0xFF) < 0x40 && (c & 0xFF) < 0x40;
        });
    }
    static constexpr int32_t kHeader = 20;
    Host host_;
    int32_t scene_ = 0, list_ = 0, left_ = 0, top_ = 0;
    ZkBrix* brix_ = nullptr;
};

TEST_F(ListViewDesktop, TheGalleryListFillsReportsClicksAndKeysAndScrolls) {
    Fill();
    ASSERT_EQ(engine_->ListView_GetListItemCount(list_), 200);
    // The header picture lies from the header's corner over the first two
    // columns (the skin counts its columns from 1).
    const auto header = kv::treelist::LoadViewPicture((GalleryPictureFolder() / kv::content::kListHeaderFile).string());
    ASSERT_TRUE(header);
    const uint32_t headerPixel = header->View().GetPixel(300, 10) & 0xFFFFFF;
    ASSERT_TRUE(UntilFor(
        "the header picture on the screen", [&] { return x_->GetPixel(left_ + 300, top_ + 10) == headerPixel; },
        [&] { return std::to_string(x_->GetPixel(left_ + 300, top_ + 10)); }));
    ASSERT_TRUE(UntilFor("the red text of row 1", [&] { return RedTextIn(1); }));
    // The screen is kept for a person to look at.
    fs::create_directories(KV_SCREENSHOT_DIR);
    EXPECT_TRUE(x_->SaveScreen((fs::path(KV_SCREENSHOT_DIR) / "listview.ppm").string()));

    // A click on row 3 reaches the host with the row.
    const std::string down = "ListMouseDown " + std::to_string(list_) + " 1 0 " + std::to_string(scene_) + " 3";
    x_->Click(left_ + 40, RowY(3));
    ASSERT_TRUE(UntilFor(
        "the host to hear the press on row 3", [&] { return host_.Has(down); },
        [&] { return ::testing::PrintToString(host_.log); }));
    EXPECT_EQ(engine_->ListView_LastClickedListItem(list_), 3);
    // Down, with the list holding the focus.
    const std::string key = "ListKeyDown " + std::to_string(list_) + " 40 0 " + std::to_string(scene_);
    x_->GetKey("Down");
    ASSERT_TRUE(UntilFor(
        "the host to hear Down", [&] { return host_.Has(key); }, [&] { return ::testing::PrintToString(host_.log); }));
    // One line down, row 1 is on top: a press there is a press on row 1.
    engine_->ListView_ScrollListLineDown(list_);
    ASSERT_TRUE(UntilFor("row 1's red text on the first line", [&] { return RedTextIn(0) && !RedTextIn(1); }));
    const std::string top = "ListMouseDown " + std::to_string(list_) + " 1 0 " + std::to_string(scene_) + " 1";
    x_->Click(left_ + 40, RowY(0));
    EXPECT_TRUE(UntilFor(
        "the host to hear the press on row 1", [&] { return host_.Has(top); },
        [&] { return ::testing::PrintToString(host_.log); }));
}

}  // namespace
}  // namespace kv::skin::test
