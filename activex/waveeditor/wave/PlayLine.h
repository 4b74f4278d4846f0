#pragma once
// The play line a voice shows in the view, as the wave core sees it: drawn at
// a column, erased again, each reporting the areas of the picture it
// changed. The view implements it (a fading trail that saves the pixels under
// it); the wave core never draws.

#include <vector>

namespace kv::waveeditor {

struct PlayLineRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const PlayLineRect&, const PlayLineRect&) = default;
};

// What one draw or erase changed: the trail's two areas.
struct PlayLineChange {
    PlayLineRect first;
    PlayLineRect second;
};

class IPlayLine {
public:
    virtual ~IPlayLine() = default;
    // Draws the line at column (restoring what it covered before).
    virtual void DrawAt(int column, std::vector<PlayLineChange>& changed) = 0;
    // Restores the pixels under the line; nothing when it is not shown.
    virtual void Erase(std::vector<PlayLineChange>& changed) = 0;
};

}  // namespace kv::waveeditor
