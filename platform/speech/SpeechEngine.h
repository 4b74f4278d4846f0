#pragma once
// The text-to-speech seam of the voice generator: voices, the ranges its
// scrollers map onto, parameters, speaking to the sound output or rendering
// into a wave file, and the end of output, which the owner polls on its own
// thread (the engine works on a thread of its own and never calls back).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::sound {
class SoundDevice;
}

namespace kv::speech {

// The engine's value at each end of the scroller range (0 and 1000).
struct SpeechRange {
    int atMin = 0;
    int atMax = 0;
};

struct SpeechLimits {
    SpeechRange rate;
    SpeechRange pitch;
    SpeechRange volume;
    SpeechRange secondVolume;  // kept for callers that set it; the engine has no use for it
};

struct SpeechParams {
    int rate = 175;
    int pitch = 50;
    int volume = 100;
    int secondVolume = 500;
};

// What became of the last text handed to Speak.
enum class SpeechEnd { Done, Failed };

class SpeechEngine {
public:
    virtual ~SpeechEngine() = default;

    // The installed voices by name, each name once; empty when the engine is missing.
    virtual std::vector<std::string> Voices() const = 0;
    // Selects voice n, counted from 1; false for a number outside the list.
    virtual bool SelectVoice(int number) = 0;
    virtual SpeechLimits Limits() const = 0;
    // Values outside the limits are kept to them.
    virtual void SetParams(const SpeechParams& params) = 0;
    virtual SpeechParams Params() const = 0;
    // A control tag ("\spd=N", "\pit=N", "\vol=N") sets that parameter; an
    // unknown tag is ignored. Tags are never spoken.
    virtual void PassTag(std::string_view tag) = 0;
    // "" speaks to the sound output; a path renders the next texts into that
    // wave file (22050 Hz, 16 bits, the voice on both
    // channels of a stereo file).
    virtual void SetOutput(std::string path) = 0;
    // Starts speaking or rendering the text with the parameters as they are
    // now; false when the engine is not available.
    virtual bool Speak(std::string text) = 0;
    // Aborts the text being spoken and silences the output; no end is reported for it.
    virtual void Stop() = 0;
    // The end of the last text's output, once; empty while it runs or after a Stop.
    virtual std::optional<SpeechEnd> TakeEnd() = 0;
};

// Parses a control tag; empty for anything else.
struct SpeechTag {
    enum class Kind { Rate, Pitch, Volume } kind;
    int value;
};
std::optional<SpeechTag> ParseSpeechTag(std::string_view tag);

// The engine over espeak-ng, speaking through the device (the program's
// default device when null). espeak-ng keeps one state per process: make one
// engine at a time. Never null; an engine whose library failed to start lists
// no voices and refuses Speak.
std::unique_ptr<SpeechEngine> CreateEspeakEngine(sound::SoundDevice* device = nullptr);

}  // namespace kv::speech
