// The record voice: while the host has named one, everything copied into
// that voice's ring is appended to the record file, so a host keeps what a
// voice played (the mix, the wave player, the groove) as it played it.
#include "legacy/engine/Engine.h"

namespace kv::legacy {

void Engine::WriteVoiceBytes(int voice, std::uint32_t offset, std::span<const std::uint8_t> bytes) {
    voices_->Write(voice, offset, bytes);
    if (voice == wave_.recordVoice && voiceRecorder_.IsOpen() && voiceRecorder_.Voice() == voice)
        voiceRecorder_.Append(bytes);
}

void Engine::BeginRecordVoice() {
    std::lock_guard lock(voiceLock_);
    renderToFile_ = false;
    const int voice = wave_.recordVoice;
    // A voice's file carries its own layout: the groove's and the mix's
    // voices are stereo, the others mono.
    voiceRecorder_.Begin(wave_.recordFile, voice, VoiceChannels(voice));
}

void Engine::FinishRecordVoice() {
    std::lock_guard lock(voiceLock_);
    if (wave_.recordVoice != 0 || voiceRecorder_.IsOpen()) voiceRecorder_.Finish(notes_.twoBeatBytes);
    wave_.recordVoice = 0;
}

}  // namespace kv::legacy
