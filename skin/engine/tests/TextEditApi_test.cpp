// The engine's text field members over a field the keyword table makes:
// the host sets and reads the text; the user's typing reaches the host as
// commands, keys and the LostFocus event.
#include <gtest/gtest.h>

#include "platform/window/KeyCodes.h"
#include "skin/engine/tests/SkinTablesFixture.h"

using namespace kv::skin;
using namespace kv::skin::test;

namespace {
// Builds a small scene with elements from the keyword table, then works it through the engine's
// members and through simulated input on the backend. Input only takes effect once the layer is
// pumped, so the tests pump before they read the text, the host's call list or the pointer.
struct TextEditApiTest : MainSceneTablesFixture {};
}  // namespace

TEST_F(TextEditApiTest, TheHostSetsAndReadsAFieldAndHearsTheUserType) {
    const int32_t field = AddElement("TE", "TEXTEDIT");
    GetRecord(field).FunctionName = "NameField";
    const int32_t button = AddElement("B", "BUTTON");
    BuildAndShow();

    EXPECT_EQ(engine->TextEdit_SetTextSilent(field, "Hall"), 0);
    EXPECT_EQ(engine->TextEdit_GetText(field), "Hall");
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(engine->TextEdit_SetMaxLength(field, 10), 0);
    EXPECT_EQ(engine->TextEdit_SetSignString(field, "0123456789"), 0);
    // Other elements and bad indexes answer empty.
    for (int32_t i : {button, 0, -1, 99}) {
        EXPECT_EQ(engine->TextEdit_GetText(i), "") << i;
        EXPECT_EQ(engine->TextEdit_GetSelectedText(i), "") << i;
        EXPECT_EQ(engine->TextEdit_SetTextSilent(i, "x"), 0) << i;
    }

    ClickInMain(15, 15);
    // End puts the caret behind "Hall", so the typed o gives "Hallo".
    backend->KeyPress(kv::window::vk::kEnd);
    backend->KeyPress('O', 'o');
    backend->KeyPress(kv::window::vk::kReturn, '\r');
    layer->Pump();
    EXPECT_EQ(engine->TextEdit_GetText(field), "Hallo");
    // The list was empty after the silent set, so its one textChanged comes from the typed letter.
    // Return adds the key and the lost focus.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"Befehl NameField textChanged TE " + std::to_string(field),
                                                    "KeyDown 13 0", "Universal LostFocus 1"}));
}

TEST_F(TextEditApiTest, APoppedUpSliderWarpsThePointerOntoItsHeadAndBack) {
    const int32_t s = AddElement("S", "vscroller popup");
    BuildAndShow();
    backend->MouseMove({300, 200});
    layer->Pump();
    backend->ClearLog();
    engine->PopupScroller_Popup(s);
    layer->Pump();
    EXPECT_NE(layer->CursorPos(), (kv::gfx2d::Point{300, 200}));
    engine->PopupScroller_Popdown(s);
    layer->Pump();
    EXPECT_EQ(layer->CursorPos(), (kv::gfx2d::Point{300, 200}));
    int warps = 0;
    // rfind with position 0 matches only at the line's start, and the comparison adds 0 or 1. The
    // two warps are the one onto the head and the one back.
    for (const std::string& line : backend->Log()) warps += line.rfind("warp ", 0) == 0;
    EXPECT_EQ(warps, 2);
}
