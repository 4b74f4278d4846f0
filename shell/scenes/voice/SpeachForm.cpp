/*
 * Takes a waiting end off the engine on each poll and passes it straight to the generator's
 * TextDataDone.
 */
#include "shell/scenes/voice/SpeachForm.h"

#include "shell/scenes/voice/kV_VoiceGenerator.h"

namespace kv::shell {

void SpeachForm::Poll(kv::speech::SpeechEngine& engine) {
    if (const auto end = engine.TakeEnd()) DirectSS1_TextDataDone(*end);
}

void SpeachForm::DirectSS1_TextDataDone(kv::speech::SpeechEnd end) { owner_.TextDataDone(end); }

}  // namespace kv::shell
