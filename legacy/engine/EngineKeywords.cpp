// The keyword commands: effect values go to the parameter table, modes and
// the groove's settings to the engine's own records; every value is held
// to its range here, at the boundary.
#include <algorithm>
#include <array>
#include <cstring>

#include "common/AtomicFile.h"
#include "common/MappedFile.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/PitchMatrix.h"
#include "legacy/engine/VoiceGain.h"
#include "legacy/engine/VoiceSlots.h"

namespace kv::legacy {

namespace {

// Voices 10 to 25 follow the groove's volume in Drum, together with the groove and metronome
// voices.
constexpr int kFirstGrooveVoice = 10;
constexpr int kLastGrooveVoice = 25;
constexpr std::size_t kHostTextBytes = 260;

// Negative values become 0 and large ones kFullScale, so the effect parameters set by keyword stay
// in that range.
std::int32_t EffectValue(std::intptr_t v) {
    return static_cast<std::int32_t>(std::clamp<std::intptr_t>(v, 0, kFullScale));
}
std::int32_t Switch(std::intptr_t v) { return v != 0 ? 1 : 0; }
// Clamps before narrowing: a 64-bit value of 2^32 becomes INT32_MAX, where a plain cast would make
// it 0.
std::int32_t Value32(std::intptr_t v) {
    return static_cast<std::int32_t>(std::clamp<std::intptr_t>(v, INT32_MIN, INT32_MAX));
}

// Copies the host's text, so the host may free it after the call. Reading stops at the first zero
// byte or after 260 bytes; an address of 0 gives an empty string.
std::string HostText(std::intptr_t address) {
    const auto* text = reinterpret_cast<const char*>(address);
    if (text == nullptr) return {};
    return std::string(text, strnlen(text, kHostTextBytes));
}

// These keywords are stored as 0 or 1; the other table parameters go through EffectValue.
bool IsSwitch(EffectKeyword k) {
    return k == EffectKeyword::FilterLed || k == EffectKeyword::EchoLed || k == EffectKeyword::DistortionLed ||
           k == EffectKeyword::VolLed || k == EffectKeyword::RoboLed;
}

}  // namespace

// Derives the wave player's effect coefficients from parameters 0 to 36 and returns them by value,
// so the caller can use its copy after the lock is released.
EffectCoefficients Engine::WaveCoefficients() {
    std::array<std::int32_t, 37> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = params_[i].load(std::memory_order_relaxed);
    // A full scale of 0 derives nothing: the player keeps the coefficients
    // it had, so a host that clears the scale freezes its effects.
    std::lock_guard lock(voiceLock_);
    DeriveEffectCoefficients(p, notes_.beatBytes, waveCoefficients_);
    return waveCoefficients_;
}

EffectChain& Engine::WaveEffects() { return Player().Effects(); }

// Held to 1 to 4, which keeps RenderMatrix's index 100 + 16 * bars within 116 to 164.
int Engine::MatrixBars() const { return std::clamp(Param(164), 1, 4); }

// Renders the step melody from the sound in work file 14. The result goes into the loaded sound if
// there is one, otherwise into work file 2. A missing source file leaves the source empty and
// rendering goes on.
void Engine::RenderMatrix(std::int32_t firstStep) {
    if (!Initialised()) return;
    std::array<std::int32_t, 64> steps{};
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i] = Param(100 + static_cast<int>(i));
    PitchMatrix m;
    m.steps = steps;
    m.bars = MatrixBars();
    // The value that follows the last step in use: with 2 bars it is parameter 132.
    m.after = Param(100 + 16 * m.bars);
    m.singleStep = Param(165) != 0;
    std::vector<std::int16_t> source;
    {
        MappedFile file;
        const std::string path = TempPath(14);
        if (!path.empty() && file.OpenRead(path)) {
            source.resize(file.Bytes().size() / 2);
            if (!source.empty()) std::memcpy(source.data(), file.Data(), source.size() * 2);
        }
    }
    const std::vector<std::int16_t> out = RenderPitchMatrix(source, m, notes_.sixteenthFrames, firstStep);
    std::lock_guard lock(voiceLock_);
    if (Player().Loaded()) {
        Player().WriteMatrix(out);
        return;
    }
    // Without a loaded sound the melody becomes the wave player's work file.
    std::string bytes(static_cast<std::size_t>(8) * static_cast<std::size_t>(notes_.beatBytes), '\0');
    std::memcpy(bytes.data(), out.data(), std::min(bytes.size(), out.size() * 2));
    const std::string work = TempPath(2);
    if (!work.empty()) WriteFileAtomically(work, bytes, SavePolicy::Cache);
}

// Runs one keyword command. Start keywords are handled first because of their locks, then those
// that map to a table parameter, then the rest. Commands answer 1 and unknown keywords 0; a query
// returns its value, which may itself be 0.
std::intptr_t Engine::Effect(std::string_view keyword, std::intptr_t value) {
    const EffectKeyword k = FindEffectKeyword(keyword);
    if (k == EffectKeyword::PlayStart || k == EffectKeyword::PlaySimmulation) {
        playStatus_ = 0;
        // Starting voice 1 feeds it from the output ring: the mix lock first.
        if (Initialised()) {
            // mixLock_ is taken while voiceLock_ is not yet held here. Moving this branch below
            // the voiceLock_ guard would reverse the order and could deadlock.
            std::lock_guard mix(mixLock_);
            StartMainVoice(k == EffectKeyword::PlayStart);
        }
        return 1;
    }
    // The worker renders the wave player and the groove under this lock, so
    // a block sees a keyword's change whole or not at all.
    std::lock_guard lock(voiceLock_);
    // A negative index means the keyword has no table parameter and belongs to the switch below.
    if (const int index = EffectParamIndex(k); index >= 0) {
        const std::int32_t v = IsSwitch(k) ? Switch(value) : EffectValue(value);
        // Read before SetParam overwrites it, since only the change from on to off clears a line.
        const bool wasOn = params_[static_cast<std::size_t>(index)] != 0;
        SetParam(index, v);
        // A stage switched off forgets its line, so switching it on again
        // starts from silence.
        if (wasOn && v == 0 && k == EffectKeyword::EchoLed) WaveEffects().ClearEcho();
        if (wasOn && v == 0 && k == EffectKeyword::RoboLed) WaveEffects().ClearRobot();
        return 1;
    }
    switch (k) {
        case EffectKeyword::GetPlayStatus:
            return playStatus_;
        case EffectKeyword::GetPlayFertig:
            return playLimit_;
        case EffectKeyword::DrumMute:
            wave_.drumMute = Switch(value);
            return 1;
        case EffectKeyword::GetPlayTime:
            return static_cast<std::intptr_t>(VoicePosition(1));
        case EffectKeyword::SetPlayTime:
            wave_.externalTime = Value32(value);
            return 1;
        case EffectKeyword::GetPlayBuffer:
            // The host gets the address of the ring itself, not a copy. The memory stays the
            // engine's.
            return reinterpret_cast<std::intptr_t>(ring_.data());
        case EffectKeyword::GetPlayBufferBreite:
            return ringBytes_;
        case EffectKeyword::Taste:
            wave_.pitch = PitchFromTaste(Value32(value));
            return 1;
        case EffectKeyword::StretchRegler:
            wave_.pitch = PitchFromRegler(Value32(value));
            return 1;
        case EffectKeyword::LoopMode:
            wave_.loopMode = Switch(value);
            // A sound already loaded is stopped and loaded again from the last work file (mode
            // 123), so the new loop mode applies to it.
            if (Player().Loaded()) {
                WaveStop();
                WaveLoad(nullptr, 123, 0, 0, 0);
            }
            return 1;
        case EffectKeyword::MatrixMode:
            wave_.matrixMode = true;
            // Two bars with a beatBytes of 80000 give a length of 320000 bytes.
            Player().SetLengthBytes(static_cast<std::size_t>(MatrixBars()) *
                                    static_cast<std::size_t>(notes_.beatBytes) * 2);
            return 1;
        case EffectKeyword::PlayMatrix:
            RenderMatrix(Value32(value));
            return 1;
        case EffectKeyword::MetroStart:
            StartMetronome(4);
            return 1;
        case EffectKeyword::MetroStop:
            StopMetronome();
            return 1;
        case EffectKeyword::RecordAus:
            FinishRecordVoice();
            return 1;
        case EffectKeyword::StretchMode:
            wave_.stretchMode = Value32(value);
            return 1;
        case EffectKeyword::KonvertMode:
            wave_.konvertMode = Value32(value);
            return 1;
        case EffectKeyword::RecordAn:
            // Clamped because it serves as a voice number. It has to be set before RecordFile,
            // which chooses its source by it.
            wave_.recordVoice = std::clamp(Value32(value), 0, VoiceMixer::kVoices - 1);
            return 1;
        case EffectKeyword::RecMode:
            wave_.recMode = Value32(value);
            // Mode 0 also drops the alignment noted so far, so GetVersatz starts from 0.
            if (wave_.recMode == 0) SetAlignment(0);
            return 1;
        case EffectKeyword::GetVersatz:
            return Alignment();
        case EffectKeyword::RecordFile:
            wave_.recordFile = HostText(value);
            // An empty name is stored but starts no recording.
            if (wave_.recordFile.empty()) return 1;
            // A voice other than 0 is recorded as it plays; 0 renders the loaded sound to the file
            // instead.
            if (wave_.recordVoice != 0)
                BeginRecordVoice();
            else
                RenderLoadedToRecordFile();
            return 1;
        default:
            return 0;
    }
}

// Runs one groove keyword under voiceLock_ from start to end. Like Effect, it answers 1 for a
// command, 0 for an unknown keyword and the value itself for a query.
std::int32_t Engine::Drum(std::string_view keyword, std::intptr_t value, int track) {
    std::lock_guard guard(voiceLock_);
    const DrumKeyword k = FindDrumKeyword(keyword);
    const bool instrument = track >= 0 && track < kInstruments;
    // Null for a track outside the instruments. Keywords for one instrument then change nothing
    // but still answer 1.
    GrooveInstrument* in = instrument ? &groove_.instruments[static_cast<std::size_t>(track)] : nullptr;
    const std::int32_t v = Value32(value);
    switch (k) {
        case DrumKeyword::ADrum:
            // The full pointer-sized value is kept, not the 32-bit v, which could cut an address.
            // The memory is read at each rendering, so it must outlive the groove.
            groove_.patterns = value;
            return 1;
        case DrumKeyword::LDrum:
            groove_.sections = value;
            return 1;
        case DrumKeyword::Loop:
            groove_.loop = Switch(value);
            return 1;
        case DrumKeyword::AnfangsTakt:
            groove_.firstRow = std::max(v, 0);
            return 1;
        case DrumKeyword::LoopLinks:
            groove_.loopLeft = std::max(v, 0);
            return 1;
        case DrumKeyword::StartTakt:
            groove_.startRow = std::max(v, 0);
            // Set before the restart is requested, so the renderer finds the flag along with the
            // new row.
            groove_.restartWithFade = true;
            Grooves().RequestRestart();
            return 1;
        case DrumKeyword::GetAnzeige:
            // Brings the peak history up to date before the current slot is read. Without a clock
            // in env_, the time counts as 0.
            ClockPeakHistory();
            return PeakSlotValue(static_cast<int>(PeakSlot(env_.nowMs ? env_.nowMs() : 0) % kPeakSlots));
        case DrumKeyword::LautSprecher:
            if (in != nullptr) in->panCode = std::clamp(v, 0, 255);
            return 1;
        case DrumKeyword::DrumVolume:
            if (in != nullptr) in->volume = DrumVolumeLevel(v);
            return 1;
        case DrumKeyword::Reverse:
            if (in != nullptr) in->reverse = Switch(value);
            return 1;
        case DrumKeyword::DrumPitch:
            if (in != nullptr) in->pitch = ClampDrumPitch(v);
            return 1;
        case DrumKeyword::DCutOff:
        case DrumKeyword::DResonance:
        case DrumKeyword::DEchoTime:
        case DrumKeyword::DFeedback:
        case DrumKeyword::DDistortion:
            // The enum value is turned into an array index, so these five keywords must stay
            // consecutive and in this order: DEchoTime, the third, goes to effects[2].
            groove_.effects[static_cast<std::size_t>(static_cast<int>(k) - static_cast<int>(DrumKeyword::DCutOff))] =
                EffectValue(value);
            return 1;
        case DrumKeyword::DSwing:
            groove_.swing = Switch(value);
            return 1;
        case DrumKeyword::DVolume: {
            groove_.volume = GrooveVolumeCentibel(v);
            // Second lock on the same mutex, which works only while voiceLock_ is recursive.
            std::lock_guard lock(voiceLock_);
            for (int voice : {kGrooveVoice, kMetronomeVoice})
                voiceVolume_[static_cast<std::size_t>(voice)] = groove_.volume;
            for (int voice = kFirstGrooveVoice; voice <= kLastGrooveVoice && voice < VoiceMixer::kVoices; ++voice)
                voiceVolume_[static_cast<std::size_t>(voice)] = groove_.volume;
            // The levels stored above serve voices created later; those that exist already have to
            // be told here.
            if (voices_ != nullptr)
                for (int voice = 1; voice < VoiceMixer::kVoices; ++voice) {
                    const bool groove = voice == kGrooveVoice || voice == kMetronomeVoice ||
                                        (voice >= kFirstGrooveVoice && voice <= kLastGrooveVoice);
                    if (groove && voices_->Created(voice)) voices_->SetVolume(voice, groove_.volume);
                }
            return 1;
        }
        case DrumKeyword::DFilterLed:
            groove_.filterLed = Switch(value);
            return 1;
        case DrumKeyword::DEchoLed:
            groove_.echoLed = Switch(value);
            return 1;
        case DrumKeyword::DDistortionLed:
            groove_.distortionLed = Switch(value);
            return 1;
        case DrumKeyword::GetTakt:
            return currentRow_;
        case DrumKeyword::DrumDoppel:
        case DrumKeyword::DrumPlayStart:
        case DrumKeyword::DrumPreload:
            // The three start keywords share this code, and each sets its own mode and clears the
            // others.
            groove_.doubleMode = k == DrumKeyword::DrumDoppel;
            groove_.preload = k == DrumKeyword::DrumPreload;
            groove_.playing = true;
            // The flags above must be set first, because StartGrooveVoice reads preload to decide
            // whether to play at once. Before AInit they are only recorded.
            if (Initialised()) LoadDrumKit();
            return 1;
        case DrumKeyword::DrumPlayStop:
            CloseDrumKit();
            groove_.playing = groove_.preload = groove_.doubleMode = false;
            return 1;
        case DrumKeyword::Metronom:
            groove_.metronome = HostText(value);
            return 1;
        case DrumKeyword::MetroStart:
            StartMetronome(3);
            return 1;
        case DrumKeyword::MetroStop:
            StopMetronome();
            return 1;
        case DrumKeyword::DrumPan: {
            const int code = std::clamp(v, 0, 255);
            groove_.drumPan = code;
            // The mute value passes as it is; anything else is a pan code.
            const int pan = v == kPanMute ? kPanMute : PanCodeToVoicePan(code);
            std::lock_guard lock(voiceLock_);
            // Kept even when no voice exists, since StartGrooveVoice applies it to the next one.
            voicePan_[kGrooveVoice] = pan;
            if (voices_ != nullptr && voices_->Created(kGrooveVoice)) {
                if (pan == kPanMute) {
                    voices_->SetVolume(kGrooveVoice, kVolumeSilent);
                } else {
                    voices_->SetPan(kGrooveVoice, pan);
                    // The volume is set again because an earlier mute may have silenced the voice.
                    voices_->SetVolume(kGrooveVoice, voiceVolume_[kGrooveVoice]);
                }
            }
            return 1;
        }
        default:
            return 0;
    }
}

}  // namespace kv::legacy
