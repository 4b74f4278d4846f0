#pragma once
// The wave editor control of a wave display element, as the scene modules
// drive it: its verb entries, its named editing methods and the stream into
// the audio side's edit buffer. The skin engine hands it out per element
// (SkinEngine::WaveEditorControl); a test puts a recording one in its place.
// Every member answers 0 when not answered.
#include <cstdint>
#include <span>
#include <string_view>

namespace kv::shell {

class WaveDisplay {
public:
    virtual ~WaveDisplay() = default;

    // ---- the verb entries (verbs are case-sensitive)
    virtual int32_t UserFunction(std::string_view /*verb*/) { return 0; }
    virtual int32_t UserFunctionL(std::string_view /*verb*/, int32_t /*value*/) { return 0; }
    virtual int32_t UserFunctionF(std::string_view /*verb*/, float /*value*/) { return 0; }
    virtual int32_t UserFunctionS(std::string_view /*verb*/, std::string_view /*text*/) { return 0; }
    virtual int32_t UserFunctionSSS(std::string_view /*verb*/, std::string_view /*first*/, std::string_view /*second*/,
                                    std::string_view /*third*/) {
        return 0;
    }

    // ---- named methods: "Cut", "Copy", "Paste", "Trim", "SetSilence",
    // "Normalize", "Undo", "Redo"; the fades take their curve type.
    virtual int32_t Edit(std::string_view /*method*/) { return 0; }
    virtual int32_t FadeIn(int32_t /*type*/) { return 0; }
    virtual int32_t FadeOut(int32_t /*type*/) { return 0; }
    // The display shows the wave file (a missing file empties it): 1 loaded.
    virtual int32_t LoadMix(std::string_view /*path*/) { return 0; }
    // The whole wave into a file, with a header when asked.
    virtual int32_t Save(std::string_view /*path*/, bool /*withHeader*/) { return 0; }

    // The play range into the audio side's buffer of 16-bit stereo frames
    // (zeros where the range supplies none); 0 when nothing was written.
    virtual int32_t Stream(std::span<int16_t> /*stereoFrames*/) { return 0; }
    // A pass of the main loop: the control runs what it asked ticks for
    // (the play line, a drag past the edge).
    virtual void Tick() {}
};

}  // namespace kv::shell
