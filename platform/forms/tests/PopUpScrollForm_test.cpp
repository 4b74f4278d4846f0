// The pop-up slider's window: window points become scene points at its
// stored place; keys and drops pass on.
#include "platform/forms/PopUpScrollForm.h"

#include "platform/forms/tests/FormsFixture.h"

using namespace kv::forms;
using namespace kv::window;
using kv::forms::test::FormsFixture;

// Window point (10, 5) in a form placed at (200, 40) must be reported as scene point (210, 45).
// After the move the form's corner must give (300, 120), which shows that the new place is used
// for the mapping too.
TEST_F(FormsFixture, PopUpScrollFormMapsPressesToScenePointsAtItsPlace) {
    PopUpScrollForm form(*layer, fonts);
    std::vector<std::string> got;
    form.OnSceneMouseDown = [&](int32_t b, int32_t, int32_t x, int32_t y) {
        got.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnSceneMouseUp = [&](int32_t b, int32_t, int32_t x, int32_t y) {
        got.push_back("up " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    form.OnSceneKeyDown = [&](const KeyEvent& k) { got.push_back("key " + std::to_string(k.keyCode)); };
    form.Create(top, 200, 40, 30, 100);
    form.Show(true);
    layer->Pump();
    Click(Point{210, 45});
    form.SetPopUpPosition(300, 120, 30, 100);
    EXPECT_EQ(form.GetRect(), Rect::FromSize(300, 120, 30, 100));
    // Keeps the next press from counting as the second half of a double click.
    clock.Advance(1000);
    Click(Point{300, 120});
    Key(vk::kEscape, 27);
    EXPECT_EQ(got,
              (std::vector<std::string>{"down 1 210,45", "up 1 210,45", "down 1 300,120", "up 1 300,120", "key 27"}));
    // Halves round to even.
    EXPECT_EQ(form.SceneX(2.5f), 302);
    // 3.5 goes up to 4 where 2.5 went down to 2, giving 304 and 302 from a left edge at 300.
    EXPECT_EQ(form.SceneX(3.5f), 304);
    // 0.5 goes to 0, the even neighbour, so the top edge of 120 comes back unchanged.
    EXPECT_EQ(form.SceneY(0.5f), 120);
}
