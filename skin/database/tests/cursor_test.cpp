/*
 * Drives the cursor through ZkCursor and checks what CurrentCursor and the registered listener
 * then report. The cursor state and the listener are shared by the whole program, not held per
 * ZkCursor, so a listener set here has to be cleared again. The two built-in pictures are checked
 * pixel by pixel.
 */
#include "kv/skin/cursor.h"

#include <gtest/gtest.h>

namespace kv::skin {

TEST(Cursor, ShapesAreApplicationWide) {
    std::vector<CursorShape> seen;
    SetCursorListener([&seen](const CursorState& s) { seen.push_back(s.shape); });
    ZkCursor c;
    c.NullMaus();
    EXPECT_EQ(CurrentCursor().picture, &NullCursorPicture());
    c.MausZeiger();
    EXPECT_EQ(CurrentCursor().shape, CursorShape::Default);
    EXPECT_EQ(CurrentCursor().picture, nullptr);
    c.MausHand();
    // The second identical call still notifies: the five calls up to MausUhr give five entries in
    // seen.
    c.MausHand();
    EXPECT_EQ(CurrentCursor().picture, &HandCursorPicture());
    c.MausUhr();
    EXPECT_EQ(seen, (std::vector<CursorShape>{CursorShape::Custom, CursorShape::Default, CursorShape::Custom,
                                              CursorShape::Custom, CursorShape::Hourglass}));
    // The listener holds a reference to the local vector seen, so it must go before the test
    // returns. The call after it shows that a change without a listener works.
    SetCursorListener(nullptr);
    c.MausZeiger();
}

TEST(Cursor, HandPicture) {
    using P = CursorPicture::Pixel;
    const CursorPicture& hand = HandCursorPicture();
    EXPECT_EQ(hand.hotX, 6);
    EXPECT_EQ(hand.hotY, 0);
    EXPECT_EQ(hand.pixels[0][6], P::Black) << "the hot spot is the fingertip";
    // The starting values lie outside the hand's box, so the first opaque pixel replaces all four.
    int minX = 99, maxX = -1, minY = 99, maxY = -1, white = 0;
    for (int y = 0; y < CursorPicture::kSize; ++y)
        for (int x = 0; x < CursorPicture::kSize; ++x) {
            if (hand.pixels[y][x] == P::Transparent) continue;
            minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            white += hand.pixels[y][x] == P::White;
        }
    EXPECT_EQ(minX, 2);
    EXPECT_EQ(maxX, 17);
    EXPECT_EQ(minY, 0);
    EXPECT_EQ(maxY, 18);
    EXPECT_GT(white, 100) << "the hand is filled";
    for (const auto& row : NullCursorPicture().pixels)
        for (P p : row) EXPECT_EQ(p, P::Transparent);
}

TEST(Cursor, CommonMembersDoNothing) {
    ZkCursor c;
    EXPECT_EQ(c.GetValue("anything"), std::monostate{});
    EXPECT_EQ(c.UniversalObjectBefehl("x", {"1", "2"}), std::monostate{});
    c.SetValue("a", "b");
    c.UnloadAll();
}

}  // namespace kv::skin
