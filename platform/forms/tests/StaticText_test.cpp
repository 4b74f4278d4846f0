// The static text: it never takes the keys, and shows its outline, text and
// disabled state.
#include "platform/forms/StaticText.h"

#include <set>

#include "platform/forms/tests/FormsFixture.h"
#include "platform/gfx2d/Blit.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

namespace {

// The colour expected of the outline of a sunken text.
constexpr kv::gfx2d::Color kStaticShade = 0xFF808080;

struct StaticTextTest : FormsFixture {
    std::unique_ptr<StaticText> text;

    void SetUp() override {
        FormsFixture::SetUp();
        // The base may have skipped for want of the font, and its skip does not end this function.
        if (IsSkipped()) return;
        text = std::make_unique<StaticText>(*layer, fonts);
        text->SetLook(look);
        text->SetText("Tempo");
        text->Create(top, Rect::FromSize(20, 30, 100, 20), "label");
        text->Show(true);
        layer->Pump();
    }
    // Collects the distinct colours of the whole surface, so a test can ask whether a colour
    // occurs without knowing where the letters fall.
    std::set<kv::gfx2d::Color> Colours() {
        std::set<kv::gfx2d::Color> seen;
        const auto s = layer->GetSurface(text->Window());
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) seen.insert(s.GetPixel(x, y));
        return seen;
    }
};

}  // namespace

TEST_F(StaticTextTest, AClickLeavesTheKeysWithTheWindowBelow) {
    // The focus is cleared first, so that finding it on the top window proves the click on the
    // label put it there.
    layer->SetFocus(kNoWindow);
    Click({25, 35});
    EXPECT_EQ(layer->Focus(), top);
}

TEST_F(StaticTextTest, ShowsOutlineTextAndDisabledState) {
    // Fetches the surface afresh for each check. No Pump follows the setters, so their effect must
    // be in the pixels at once.
    const auto s = [&] { return layer->GetSurface(text->Window()); };
    // Column 0 is the left edge, where the outline appears once the text is sunken.
    EXPECT_EQ(s().GetPixel(0, 10), look.back);
    text->SetSunken(true);
    EXPECT_EQ(s().GetPixel(0, 10), kStaticShade);
    EXPECT_TRUE(Colours().count(look.fore));
    text->SetEnabled(false);
    EXPECT_FALSE(Colours().count(look.fore));
    text->SetText("");
    // With no letters left, just the background and the outline may remain.
    EXPECT_EQ(Colours(), (std::set<kv::gfx2d::Color>{look.back, kStaticShade}));
    // The owner's background where it draws one.
    text->PaintBack = [](const kv::gfx2d::SurfaceView& v, const Rect& r) {
        kv::gfx2d::Fill(v, r, 0xFF102030);
        return true;
    };
    // Taking the outline off repaints with PaintBack in place; as the text is empty, the owner's
    // colour alone fills the surface.
    text->SetSunken(false);
    EXPECT_EQ(Colours(), (std::set<kv::gfx2d::Color>{0xFF102030}));
}
