/*
 * Builds the cursor pictures and keeps one cursor state for the whole process, which the ZkCursor
 * methods replace through Apply. Apply stores the state and then tells the registered listener;
 * other code can poll CurrentCursor. Custom states point to pictures made on first use and kept in
 * static storage, so nobody has to free them.
 */
#include "kv/skin/cursor.h"

#include <mutex>

namespace kv::skin {
namespace {

// The hand drawn as outline ('X'); its inside is filled white, everything
// outside stays transparent. The drawing covers columns 2..17 and rows 0..18
// of the 32 x 32 picture.
constexpr int kHandLeft = 2;
// In picture coordinates: the fingertip starts at drawing column 4, and kHandLeft adds 2.
constexpr int kHandHotX = 6;
constexpr int kHandHotY = 0;
constexpr const char* kHandOutline[] = {
    "....XX..........", "...X..X.........", "...X..X.........", "...X..X.........", "...X..XXX.......",
    "...X..X..XXX....", "...X..X..X..XX..", ".XXX..X..X..X.X.", "X..X.........X.X", "X..............X",
    ".X.............X", ".X.............X", "..X............X", "..X...........X.", "...X..........X.",
    "...X.........X..", "....X........X..", "....X........X..", "....XXXXXXXXXX..",
};

CursorPicture MakeHand() {
    using P = CursorPicture::Pixel;
    constexpr int rows = static_cast<int>(std::size(kHandOutline));
    // Must equal the length of each outline string, since the loops index them without a length
    // check.
    constexpr int cols = 16;
    CursorPicture pic;
    // Everything not reachable from the drawing's border without crossing the
    // outline is inside the hand.
    std::array<std::array<bool, cols>, rows> outside{};
    std::vector<std::pair<int, int>> todo;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            if ((r == 0 || c == 0 || r == rows - 1 || c == cols - 1) && kHandOutline[r][c] == '.')
                todo.emplace_back(r, c);
    while (!todo.empty()) {
        auto [r, c] = todo.back();
        todo.pop_back();
        // Neighbours are pushed unchecked, so the bounds tests must come before the array
        // accesses. Skipping cells already marked is what ends the loop.
        if (r < 0 || c < 0 || r >= rows || c >= cols || outside[r][c] || kHandOutline[r][c] != '.') continue;
        outside[r][c] = true;
        // No diagonal steps: from row 6, column 14 one would slip past the outline to row 7,
        // column 13, which is inside.
        todo.insert(todo.end(), {{r + 1, c}, {r - 1, c}, {r, c + 1}, {r, c - 1}});
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            pic.pixels[r][c + kHandLeft] =
                kHandOutline[r][c] == 'X' ? P::Black : (outside[r][c] ? P::Transparent : P::White);
    pic.hotX = kHandHotX;
    pic.hotY = kHandHotY;
    return pic;
}

std::mutex gMutex;  // guards against a window layer that polls from another thread
CursorState gState;
std::function<void(const CursorState&)> gListener;

void Apply(CursorState s) {
    std::function<void(const CursorState&)> listener;
    {
        std::lock_guard lock(gMutex);
        gState = s;
        listener = gListener;
    }
    // Called on a copy after the lock is released, because a listener that calls CurrentCursor
    // would otherwise deadlock. A listener replaced meanwhile may thus still get this call.
    if (listener) listener(s);
}

}  // namespace

const CursorPicture& HandCursorPicture() {
    static const CursorPicture hand = MakeHand();
    return hand;
}

const CursorPicture& NullCursorPicture() {
    static const CursorPicture none{};
    return none;
}

CursorState CurrentCursor() {
    std::lock_guard lock(gMutex);
    return gState;
}

// Replaces the earlier listener; an empty one ends the notifications. The current state is not
// sent on registration.
void SetCursorListener(std::function<void(const CursorState&)> listener) {
    std::lock_guard lock(gMutex);
    gListener = std::move(listener);
}

// Only custom shapes carry a picture; this one and the default pass null.
void ZkCursor::MausUhr() { Apply({CursorShape::Hourglass, nullptr}); }
void ZkCursor::MausZeiger() { Apply({CursorShape::Default, nullptr}); }
void ZkCursor::MausHand() { Apply({CursorShape::Custom, &HandCursorPicture()}); }
void ZkCursor::NullMaus() { Apply({CursorShape::Custom, &NullCursorPicture()}); }

}  // namespace kv::skin
