#include "modules/trackview/UnculledObj.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kv::trackview {
namespace {

bool Listed(const CScreenObj& parent, const CScreenObj* child) {
    const auto& v = parent.visibleChildren;
    return std::find(v.begin(), v.end(), child) != v.end();
}

// Far outside the view a plain object is culled, an unculled one stays on
// its parent's visible list (unless it is hidden).
TEST(UnculledObj, StaysVisibleWhereverTheViewIs) {
    CScreenObj parent;
    parent.rect = {0, 0, 2000, 2000};
    CScreenObj plain;
    CUnculledObj unculled, hidden;
    for (CScreenObj* child :
         {static_cast<CScreenObj*>(&plain), static_cast<CScreenObj*>(&unculled), static_cast<CScreenObj*>(&hidden)})
        ASSERT_TRUE(child->Create(1000, 1000, 1001, 1001, &parent, -1, false));
    hidden.shown = false;
    parent.UpdateVisible({0, 0, 10, 10});
    EXPECT_FALSE(Listed(parent, &plain));
    EXPECT_TRUE(Listed(parent, &unculled));
    EXPECT_FALSE(Listed(parent, &hidden));
    parent.UpdateVisible({995, 995, 1005, 1005});
    EXPECT_TRUE(Listed(parent, &plain));
    EXPECT_TRUE(Listed(parent, &unculled));
    // The children leave before they go.
    parent.children.clear();
    parent.visibleChildren.clear();
}

}  // namespace
}  // namespace kv::trackview
