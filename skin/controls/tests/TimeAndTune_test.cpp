// The two-axis slider: its window's value mapping and mouse, and the
// element that makes it from the skin's specials.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/window/WindowLayer.h"
#include "skin/controls/TimeAndTuneForm.h"
#include "skin/controls/ZkTimeAndTune.h"
#include "skin/controls/tests/ControlsFixture.h"
#include "testing/ElementRecord.h"

namespace kv::skin::test {
namespace {

// A field of 200 x 100 pixels for time 0..1000 and tune -12..12, one knob
// of 10 x 10.
void Field(TimeAndTuneForm& f, int32_t knobs = 1) {
    f.Create(nullptr, 200, 100, knobs);
    f.SetLimits(0, 1000, -12, 12);
    for (int32_t i = 1; i <= knobs; ++i) f.CreateSlider(i, 0, 0, 10, 10);
}

TEST(TimeAndTuneForm, ValuesMapToKnobCentresAndBack) {
    const struct {
        double x, y;
        int32_t left, top;
        double readX, readY;
    } rows[] = {
        {500, 0, 95, 45, 500, 0},    {0, 12, -5, -5, 0, 12},        {1000, -12, 195, 95, 1000, -12},
        {250, 6, 45, 20, 250, 6},    {1500, 30, 195, -5, 1000, 12}, {-100, -99, -5, 95, 0, -12},
        {333, 1, 62, 41, 335, 0.96},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + " " + std::to_string(row.y));
        TimeAndTuneForm f;
        Field(f);
        f.SetTTValues(row.x, row.y, 1);
        EXPECT_EQ(f.KnobAt(1)->left, row.left);
        EXPECT_EQ(f.KnobAt(1)->top, row.top);
        double x = -1, y = -1;
        f.GetTTValues(x, y, 1);
        EXPECT_NEAR(x, row.readX, 1e-9);
        EXPECT_NEAR(y, row.readY, 1e-9);
    }
    TimeAndTuneForm f;
    Field(f);
    f.SetTTValuesByPromille(250, 750, 1);
    int32_t px = 0, py = 0;
    f.GetTTValuesByPromille(px, py, 1);
    EXPECT_EQ(px, 250);
    EXPECT_EQ(py, 750);
    f.SetTTValuesByPercent(10, 90, 1);
    f.GetTTValuesByPercent(px, py, 1);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 90);
}

// Equal limits leave their axis where it is; a field of no size reads its
// lower limits; neither divides by zero.
TEST(TimeAndTuneForm, EqualLimitsAndAnEmptyFieldNeverDivide) {
    TimeAndTuneForm f;
    Field(f);
    f.SetTTValues(500, 0, 1);
    f.SetLimits(5, 5, -12, 12);
    f.SetTTValues(900, 12, 1);
    EXPECT_EQ(f.KnobAt(1)->left, 95);
    EXPECT_EQ(f.KnobAt(1)->top, -5);
    double x = -1, y = -1;
    f.GetTTValues(x, y, 1);
    EXPECT_DOUBLE_EQ(x, 5);

    TimeAndTuneForm empty;
    empty.Create(nullptr, 0, 0, 1);
    empty.SetLimits(0, 1000, -12, 12);
    empty.CreateSlider(1, 0, 0, 0, 0);
    empty.SetTTValues(700, 3, 1);
    empty.GetTTValues(x, y, 1);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, -12);
    int32_t px = -1, py = -1;
    empty.GetTTValuesByPromille(px, py, 1);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    // A knob that was never made answers nothing and moves nothing.
    x = 42;
    empty.GetTTValues(x, y, 2);
    empty.SetTTValues(1, 1, 2);
    EXPECT_DOUBLE_EQ(x, 42);
}

TEST(TimeAndTuneForm, ThePointerMovesKnobsInsideTheFieldAndReports) {
    TimeAndTuneForm f;
    Field(f, 3);
    std::vector<std::pair<double, double>> reports;
    f.onChanged = [&](double x, double y) { reports.emplace_back(x, y); };
    window::MouseEvent press;
    press.button = window::kButtonLeft;
    press.x = 150;
    press.y = 20;
    f.OnMouseDown(press);
    // The background moves knob 1, whatever the knob count.
    EXPECT_EQ(f.KnobAt(1)->left, 145);
    EXPECT_EQ(f.KnobAt(2)->left, 0);
    // A drag far outside puts the centre on the crossed edges.
    window::MouseEvent drag = press;
    drag.x = -30;
    drag.y = 500;
    f.OnMouseMove(drag);
    // A knob's own window: its centre jumps under the pointer, held inside too.
    window::MouseEvent onKnob = press;
    onKnob.x = 300;
    onKnob.y = 0;
    f.KnobMouse(2, onKnob, true);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_NEAR(reports[0].first, 750, 1e-9);
    EXPECT_NEAR(reports[0].second, 7.2, 1e-9);
    EXPECT_EQ(reports[1], (std::pair<double, double>{0, -12}));
    EXPECT_EQ(reports[2], (std::pair<double, double>{1000, 12}));
    // Moves without the left button, and everything while NoTouch, move nothing.
    window::MouseEvent hover = press;
    hover.button = 0;
    f.OnMouseMove(hover);
    f.NoTouch = true;
    f.OnMouseDown(press);
    f.KnobMouse(2, press, true);
    EXPECT_EQ(reports.size(), 3u);
    // Values set from the program report nothing.
    f.NoTouch = false;
    f.SetTTValues(1, 1, 1);
    EXPECT_EQ(reports.size(), 3u);
}

// A key reaches the host once, whether the field or a knob has the focus.
TEST(TimeAndTuneForm, KeysAreForwardedOnce) {
    TimeAndTuneForm f;
    Field(f);
    std::vector<std::string> keys;
    f.onKey = [&](int32_t code, int32_t, bool down) { keys.push_back(std::to_string(code) + (down ? "v" : "^")); };
    window::KeyEvent k;
    k.keyCode = 32;
    f.OnKeyDown(k);
    f.OnKeyUp(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"32v", "32^"}));
}

struct TimeAndTuneElement : ControlsFixture {
    std::unique_ptr<ZkTimeAndTune> Make(ZkTransferbutton& r) {
        auto e = std::make_unique<ZkTimeAndTune>();
        ZkElementContext c = SceneContext(r, 9);
        c.sourcemaster = &sources;
        e->CreateElement(c);
        e->SetLeinwand(sceneWindow.get());
        e->LoadGraphics(&sources);
        return e;
    }
};

TEST_F(TimeAndTuneElement, SpecialsMakeTheKnobsAndThePaintPlacesTheField) {
    Solid("back", 120, 60, 0x203040);
    Solid("knob", 12, 8, 0xFF00FF);
    auto r = kv::test::ElementRecord("FX_TIMEANDTUNE", "TIMEANDTUNE", {20, 30, 120, 60}, "FX_TIMEANDTUNE");
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::string>>{{"minX", "0"},
                                                                               {"maxX", "1000"},
                                                                               {"minY", "-12"},
                                                                               {"maxY", "12"},
                                                                               {"SLIDERNUMBER", "3"},
                                                                               {"SLIDERWIDTH", "12"},
                                                                               {"SLIDERHEIGHT", "8"},
                                                                               {"STARTWERTX", "4"},
                                                                               {"STARTWERTY", "5.5"},
                                                                               {"Background", "back"},
                                                                               {"Slider", "knob"},
                                                                               {"TRANSPARENCY", "&HFF00FF"},
                                                                               {"NOTOUCH", "true"}})
        r.AddSpecial(k, v);
    auto e = Make(r);
    EXPECT_EQ(e->KnobCount(), 3);
    EXPECT_TRUE(e->NoTouch());
    EXPECT_TRUE(e->HasBackground());
    ASSERT_TRUE(e->Transparency().has_value());
    for (int32_t i = 1; i <= 3; ++i) {
        const TimeAndTuneForm::Knob* k = e->Form().KnobAt(i);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->left, 4);
        EXPECT_EQ(k->top, 6);
        EXPECT_EQ(k->width, 12);
        EXPECT_NE(k->window, window::kNoWindow);
    }
    e->SetTTValues(1000, -12, 2);
    EXPECT_EQ(e->Form().KnobAt(2)->left, 114);
    EXPECT_EQ(e->Form().KnobAt(1)->left, 4);
    e->Paint();
    const window::WindowId field = e->Form().Window();
    ASSERT_NE(field, window::kNoWindow);
    EXPECT_EQ(layer->Parent(field), sceneWindow->hwnd());
    EXPECT_EQ(layer->GetRect(field), (window::Rect::FromSize(20, 30, 120, 60)));
    EXPECT_TRUE(layer->IsShown(field));
    // The picture's magenta is cut away: the knob's window has a shape.
    EXPECT_NE(layer->Shape(e->Form().KnobAt(1)->window), nullptr);
    // The background lies in the field's own picture.
    EXPECT_EQ(RgbAt(layer->GetSurface(field), 60, 50), 0x203040u);
    double x = 0, y = 0;
    e->GetTTValues(x, y, 2);
    EXPECT_DOUBLE_EQ(x, 1000);
    EXPECT_DOUBLE_EQ(y, -12);
    e->UnloadAll();
}

TEST_F(TimeAndTuneElement, ARecordWithoutSpecialsHasOneEmptyKnobAtZero) {
    auto r = kv::test::ElementRecord("E", "TIMEANDTUNE", {0, 0, 50, 50}, "E");
    auto e = Make(r);
    EXPECT_EQ(e->KnobCount(), 1);
    EXPECT_FALSE(e->NoTouch());
    double x = -1, y = -1;
    e->SetTTValues(3, 4, 1);
    e->GetTTValues(x, y, 1);
    EXPECT_DOUBLE_EQ(x, 0);
    EXPECT_DOUBLE_EQ(y, 0);
}

}  // namespace
}  // namespace kv::skin::test
