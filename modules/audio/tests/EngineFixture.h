#pragma once
// Builds songs through the module's own interfaces, in the order the document
// uses them, and reads back what the engine renders.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "modules/audio/AudioModule.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::audio::test {

struct WavData {
    int channels = 0;
    int rate = 0;
    std::vector<std::int16_t> samples;  // interleaved
    std::size_t Frames() const { return channels == 0 ? 0 : samples.size() / static_cast<std::size_t>(channels); }
    std::int16_t L(std::size_t f) const { return samples[f * 2]; }
    std::int16_t R(std::size_t f) const { return samples[f * 2 + 1]; }
};

using ::kv::test::WriteWav;
WavData ReadWav(const std::string& path);

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string TempPath(const std::string& name) const { return folder_.File(name); }
    // A mono WAV of the given samples, written once under the test folder.
    std::string MakeWav(const std::string& name, const std::vector<std::int16_t>& samples, int channels = 1);

    IArrangeObj* AddTrack(const KVGUID& type = KvId::AudioTrack);
    IArrangeObj* AddClip(IArrangeObj* track, const KVGUID& type, double pos, double len, double off = 0.0,
                         IPropertyObj* sound = nullptr);
    IPropertyObj* Sound(const std::string& path, const KVGUID& type = KvId::Wave);
    IArrangeObj* AddStroke(IArrangeObj* clip, const KVGUID& type, double pos, double len);
    void Set(IParamObj* obj, const KVGUID& id, double v) { obj->SetParam(id, UniDouble(v)); }
    void SetInt(IParamObj* obj, const KVGUID& id, int v) { obj->SetParam(id, UniInt(v)); }

    // Renders the whole song (or one clip) to a WAV and reads it back.
    WavData ExportSong();
    WavData ExportClip(IArrangeObj* track, IArrangeObj* clip);

    // Live playback on a manually clocked null device.
    void UseManualDevice();
    std::vector<std::int16_t> Advance(int frames);

    kv::test::TempFolder folder_{"kv-audio-tests"};
    std::unique_ptr<AudioModule> module_;
    IPlayer* player_ = nullptr;
    std::unique_ptr<sound::NullSoundDevice> device_;
};

}  // namespace kv::audio::test
