#pragma once
// Saving a generator's pattern as a sample: a numbered name is proposed in
// the save folder, the user confirms or edits it in the name box, the bridge
// renders the pattern and the new file is listed among the user's sounds.
//
// The render goes to a temporary file beside the target, which takes the
// target's name only once the bridge reported success and the file is a
// whole wave of the expected length. A failed save leaves an older file of
// that name as it was and lists nothing; the user is told.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "shell/state/ShellState.h"

namespace kv::shell {

class MessageBox;

struct SampleKind {
    std::string_view kind;       // the name's stem ("groove", ...)
    int32_t answerTo;            // the box's receiver code
    std::string_view generator;  // the bridge's generator name
    uint64_t frames;             // what the render writes
};

inline constexpr SampleKind kBassSample{"bass", 1, "BASS", 75600};
inline constexpr SampleKind kChordSample{"chord", 2, "CHORD", 302400};
inline constexpr SampleKind kGrooveSample{"groove", 3, "GROOVE", 75600};
inline constexpr SampleKind kHyperSample{"hyper", 4, "HYPER", 75600};

class SampleSave {
public:
    SampleSave(ShellState& shell, MessageBox& box, SampleKind kind) : shell_(shell), box_(box), kind_(kind) {}

    // Proposes the next free name and opens the name box. False when no name
    // is free (the user is told) or there is no save folder.
    bool AskSampleName();
    // The box's answer (1: confirmed with the edited name). True when the
    // sample was saved and listed.
    bool Answer(int32_t answer, const std::string& newFile);

    // Runs right before the render (the chord generator rebuilds its player
    // from the grid).
    std::function<void()> beforeRender;

    const std::string& ProposedPath() const { return proposed_; }
    // The database record of the sample saved last (0 none).
    int32_t SavedIndex() const { return savedIndex_; }
    // The message box text key of the last failure ("" none).
    const std::string& LastFailure() const { return failure_; }

private:
    void Tell(const char* key, const std::string& detail = {});

    ShellState& shell_;
    MessageBox& box_;
    SampleKind kind_;
    std::string proposed_, folder_, defaultText_, failure_;
    int32_t savedIndex_ = 0;
};

// Whether the file is a whole wave of the working format (44100 Hz, 16-bit,
// stereo) with exactly that many frames.
bool IsRenderedSample(const std::string& path, uint64_t frames);

}  // namespace kv::shell
