#pragma once
// How far the program has drawn, for a test that drives it from outside: the
// frames it has presented and the passes of its loop that took the window
// system's input (each pass draws what the one before left to draw), and
// whether a window was moving by itself at the last pass (a view's loops
// flying in, a glow fading), kept in
// the file KV_FRAME_NOTES names (nothing is written when it names none). A
// look at the screen taken after a note was written shows at least what that
// note counted: a frame is noted once the window system has it.
#include <cstdint>
#include <optional>
#include <string>

namespace kv::window {

struct FrameCount {
    uint64_t presented = 0;
    uint64_t passes = 0;
    bool animating = false;
    bool operator==(const FrameCount&) const = default;
};

class FrameNotes {
public:
    // Opens the file KV_FRAME_NOTES names, when it names one.
    FrameNotes();
    explicit FrameNotes(const std::string& path);
    ~FrameNotes();
    FrameNotes(const FrameNotes&) = delete;
    FrameNotes& operator=(const FrameNotes&) = delete;

    bool On() const { return fd_ >= 0; }
    // A frame the window system holds, and whether a window moves by itself
    // (or has a move due) after it: a frame that starts a fly-in is noted as
    // moving at once, not only from the next pass on.
    void Presented(bool animating = false);
    // A pass, and whether a window moves by itself as it starts.
    void Passed(bool animating = false);

    // What a notes file holds; none when it is missing or not (yet) whole.
    static std::optional<FrameCount> Read(const std::string& path);

private:
    void Write();
    int fd_ = -1;
    FrameCount count_;
};

}  // namespace kv::window
