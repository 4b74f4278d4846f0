// The framework's shared sources: the cursor position query.
#include "modules/trackview/framework/Services.h"

#include <gtest/gtest.h>

namespace kv::trackview {
namespace {

// The query is shared by the whole program, so null is put back at the end, or later tests would
// read this position. The negative y shows that values are not clamped.
TEST(FrameworkServices, CursorPositionComesFromTheInstalledQueryElseZero) {
    EXPECT_EQ(GetCursorScreenPos().x, 0);
    EXPECT_EQ(GetCursorScreenPos().y, 0);
    SetCursorQuery([] { return ScreenPoint{640, -12}; });
    EXPECT_EQ(GetCursorScreenPos().x, 640);
    EXPECT_EQ(GetCursorScreenPos().y, -12);
    SetCursorQuery(nullptr);
    EXPECT_EQ(GetCursorScreenPos().x, 0);
    EXPECT_EQ(GetCursorScreenPos().y, 0);
}

}  // namespace
}  // namespace kv::trackview
