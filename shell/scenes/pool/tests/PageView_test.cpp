#include "shell/scenes/pool/archive/PageView.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/window/FontLibrary.h"

namespace kv::shell {
namespace {

constexpr const char* kBase = "http://archive.example/software/int/soundarchive.hbs";

class PageViewTest : public ::testing::Test {
protected:
    gfx2d::Surface Draw(int32_t scroll = 0) {
        gfx2d::Surface s(200, 120, gfx2d::PixelFormat::Bgra32);
        page.Layout(200, 120);
        page.Draw(s.View(), scroll);
        return s;
    }
    static bool Near(gfx2d::Color a, gfx2d::Color b) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
            if (d > 8 || d < -8) return false;
        }
        return true;
    }
    window::FontLibrary fonts;
    PageView page{fonts};
};

TEST_F(PageViewTest, BoxesTextAndBordersAreDrawn) {
    page.Load(R"(<html><head><title>Archive</title></head>
        <body style="margin:0;background:#400000">
        <div style="width:60px;height:20px;background:#ff8000;border-top:4px solid #00ff00"></div>
        <p style="margin:0;color:#ffffff;font-size:20px">Beats</p></body></html>)",
              kBase);
    const gfx2d::Surface s = Draw();
    EXPECT_EQ(page.Title(), "Archive");
    EXPECT_TRUE(Near(s.View().GetPixel(10, 2), 0xFF00FF00));     // the border
    EXPECT_TRUE(Near(s.View().GetPixel(10, 14), 0xFFFF8000));    // the box
    EXPECT_TRUE(Near(s.View().GetPixel(150, 10), 0xFF400000));   // the page
    EXPECT_TRUE(Near(s.View().GetPixel(150, 110), 0xFF400000));  // the body's colour fills the view
    // Some pixel of the text's line is light.
    bool light = false;
    for (int y = 24; y < 50 && !light; ++y)
        for (int x = 0; x < 80 && !light; ++x) light = (s.View().GetPixel(x, y) & 0xFF) > 0x80;
    EXPECT_TRUE(light);
    // Scrolled by 14 pixels the box starts at the top.
    const gfx2d::Surface scrolled = Draw(14);
    EXPECT_TRUE(Near(scrolled.View().GetPixel(10, 2), 0xFFFF8000));
    EXPECT_GE(page.Height(), 44);
}

TEST_F(PageViewTest, LinksAreFoundUnderThePointer) {
    page.Load(R"HTML(<body style="margin:0"><div style="height:30px">plain</div>
        <a href="samples/beat.wav" style="display:block;height:30px">beat</a>
        <a href="javascript:void(0)" style="display:block;height:30px">script</a></body>)HTML",
              kBase);
    page.Layout(200, 120);
    EXPECT_EQ(page.LinkAt(5, 10), "");
    EXPECT_EQ(page.LinkAt(5, 40), "http://archive.example/software/int/samples/beat.wav");
    EXPECT_EQ(page.LinkAt(5, 70), "javascript:void(0)");
}

TEST_F(PageViewTest, PicturesAreAskedForAndDrawnWhenTheyCome) {
    std::string html = R"(<body style="margin:0"><img src="/pics/one.png" width="20" height="10">)";
    for (int i = 0; i < 70; ++i) html += "<img src=\"/pics/" + std::to_string(i) + ".png\">";
    page.Load(html + "</body>", kBase);
    page.Layout(200, 120);
    ASSERT_EQ(page.ImageAddresses().size(), PageView::kMostImages);
    EXPECT_EQ(page.ImageAddresses().front(), "http://archive.example/pics/one.png");
    gfx2d::Surface picture(4, 2, gfx2d::PixelFormat::Bgra32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) picture.View().SetPixel(x, y, 0xFF0000FF);
    page.SetImage("http://archive.example/pics/one.png", std::move(picture));
    const gfx2d::Surface s = Draw();
    // The picture fills its 20 x 10 box on the first line, stretched.
    int blue = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) blue += Near(s.View().GetPixel(x, y), 0xFF0000FF) ? 1 : 0;
    EXPECT_EQ(blue, 200);
}

}  // namespace
}  // namespace kv::shell
