#pragma once
// The voice generator's form: it watches the speech engine for the end of
// output, which the engine's thread only notes, and hands it to the
// generator on the program's own thread, once per main-loop pass.
#include "platform/speech/SpeechEngine.h"

namespace kv::shell {

class kV_VoiceGenerator;

class SpeachForm {
public:
    explicit SpeachForm(kV_VoiceGenerator& owner) : owner_(owner) {}
    // One look at the engine; the end, when there is one, goes to the generator.
    void Poll(kv::speech::SpeechEngine& engine);
    void DirectSS1_TextDataDone(kv::speech::SpeechEnd end);

private:
    kV_VoiceGenerator& owner_;
};

}  // namespace kv::shell
