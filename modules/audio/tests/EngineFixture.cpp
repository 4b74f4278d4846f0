/*
 * Drives the audio module directly, without a document, and returns what it renders as samples.
 * Tests build a song from the top down: a track, a sound, a clip on the track, then strokes in the
 * clip. The result is read either from an exported WAV or, after UseManualDevice, from the frames
 * captured by Advance. All helpers share the module and player that SetUp creates.
 */
#include "modules/audio/tests/EngineFixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "testing/FileBytes.h"

namespace kv::audio::test {

// Expects the plain 44-byte header, with the samples directly behind it. A short file or one
// without the RIFF mark gives an empty result with zero channels, for which Frames() is 0.
WavData ReadWav(const std::string& path) {
    WavData w;
    const std::vector<std::uint8_t> bytes = kv::test::ReadFileBytes(path);
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0) return w;
    std::uint16_t ch;
    std::uint32_t rate, data;
    std::memcpy(&ch, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&data, bytes.data() + 40, 4);
    w.channels = ch;
    w.rate = static_cast<int>(rate);
    // The size in the header is capped by the bytes really present, so a cut-off file cannot cause
    // a read past the end.
    w.samples.resize(std::min<std::size_t>(data, bytes.size() - 44) / 2);
    if (!w.samples.empty()) std::memcpy(w.samples.data(), bytes.data() + 44, w.samples.size() * 2);
    return w;
}

void EngineTest::SetUp() {
    module_ = std::make_unique<AudioModule>();
    player_ = module_->GetPlayer();
    player_->SetTempo(kNativeTempo);
}

// The module goes first because its player holds a bare pointer to the device.
void EngineTest::TearDown() {
    module_.reset();
    device_.reset();
}

std::string EngineTest::MakeWav(const std::string& name, const std::vector<std::int16_t>& samples, int channels) {
    const std::string path = TempPath(name);
    WriteWav(path, samples, channels);
    return path;
}

IArrangeObj* EngineTest::AddTrack(const KVGUID& type) {
    IArrangeObj* track = module_->CreateArrangeObj(type);
    module_->InsertArrangeObj(track, -1);
    // An extra reference for the test, so the returned pointer stays valid beside the song's own
    // use of it.
    track->AddRef();
    return track;
}

IPropertyObj* EngineTest::Sound(const std::string& path, const KVGUID& type) {
    IPropertyObj* prop = module_->CreatePropertyObj(type, path.c_str());
    // What the document does when it realises a property.
    prop->SetParamByIndex(0, UniInt(0));
    prop->RealizeParam();
    return prop;
}

IArrangeObj* EngineTest::AddClip(IArrangeObj* track, const KVGUID& type, double pos, double len, double off,
                                 IPropertyObj* sound) {
    IArrangeObj* clip = module_->CreateArrangeObj(type);
    // A clip that refuses the sound is still inserted, only without it.
    if (sound != nullptr && clip->AcceptsPropertyObj(KvId::WaveSlot, sound) == 1) {
        clip->SetPropertyObj(KvId::WaveSlot, sound);
        sound->AddRef();
    }
    track->InsertArrangeObj(clip, pos, len, off);
    clip->AddRef();
    return clip;
}

IArrangeObj* EngineTest::AddStroke(IArrangeObj* clip, const KVGUID& type, double pos, double len) {
    IArrangeObj* stroke = module_->CreateArrangeObj(type);
    clip->InsertArrangeObj(stroke, pos, len, 0.0);
    return stroke;
}

WavData EngineTest::ExportSong() {
    const std::string path = TempPath("song.wav");
    player_->SetParam(KvId::AudioPlayerExportFile, UniText(path.c_str()));
    player_->Export(nullptr, nullptr);
    return ReadWav(path);
}

WavData EngineTest::ExportClip(IArrangeObj* track, IArrangeObj* clip) {
    const std::string path = TempPath("clip.wav");
    player_->SetParam(KvId::AudioPlayerExportFile, UniText(path.c_str()));
    player_->Export(track, clip);
    return ReadWav(path);
}

void EngineTest::UseManualDevice() {
    device_ = std::make_unique<sound::NullSoundDevice>(sound::NullSoundDevice::Clocking::Manual);
    module_->Player().Live().SetDevice(device_.get());
}

std::vector<std::int16_t> EngineTest::Advance(int frames) {
    // In steps: the device gives a slow feeder (a loaded test machine) a
    // fixed time per call before it plays silence.
    constexpr int kStep = 1024;
    std::vector<std::int16_t> all;
    for (int done = 0; done < frames; done += kStep) {
        // For 2500 frames the steps are 1024, 1024 and 452; the captured parts join into one
        // unbroken stream.
        device_->Advance(std::min(kStep, frames - done));
        auto part = device_->TakeCaptured();
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

}  // namespace kv::audio::test
