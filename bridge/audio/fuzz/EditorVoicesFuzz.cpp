// libFuzzer target over what the sample editor's voices are given from
// outside: a carrier or tuning-tone file and the edit buffer's samples. The
// bytes are parsed as a WAV file, the one parser the editor loads through; a
// file it takes becomes the carrier, and its samples (or, for a refused file,
// the raw bytes) the edit buffer, which then plays through the voices,
// harmonies and the vocoder for a few blocks at odd tempi and tunes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bridge/audio/editor/VoiceBank.h"
#include "common/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const std::uint8_t knobs = data[0];
    data += 1;
    size -= 1;
    kv::editor::VoiceBank bank;
    bank.DesignBands(8000.0f + 100.0f * (knobs & 0x3F));
    kv::WavLimits limits;
    limits.maxDataBytes = 1u << 20;
    kv::WavLayout layout;
    std::vector<std::int16_t> carrier;
    int channels = 1;
    if (kv::ParseWav(data, size, limits, layout) == kv::WavStatus::Ok && layout.frames > 0) {
        channels = layout.format.channels;
        carrier.resize(static_cast<std::size_t>(layout.frames) * channels);
        kv::Pcm16Ptr::FromBytes(data + layout.dataOffset).CopyTo(carrier.data(), carrier.size());
        bank.SetCarrier(carrier.data(), static_cast<std::uint32_t>(layout.frames), channels);
    }
    // The buffer: whole stereo frames of the bytes.
    std::vector<std::int16_t> buffer(size / 4 * 2);
    if (!buffer.empty()) std::memcpy(buffer.data(), data, buffer.size() * 2);
    bank.BindSample(buffer.data(), static_cast<std::uint32_t>(buffer.size() / 2));
    bank.AddHarmony(7);
    bank.AddHarmony(-12);
    bank.UseHarmonizer(true);
    bank.SetTimeRatio(0.5 + (knobs >> 6) * 0.6);
    bank.SetPitchFactor((knobs & 1) != 0 ? 1.7f : 0.6f);
    bank.UseVocoder((knobs & 2) != 0);
    bank.SetTone((knobs & 4) != 0 ? 0.9 : 0.2);
    std::vector<StereoFrame> block(300);
    for (int i = 0; i < 4; ++i) {
        RenderContext c;
        c.sampleRate = 44100.0;
        c.tempo = 7.0 / 3.0;
        c.reset = i == 2;
        c.begin = block.data();
        c.end = block.data() + block.size();
        bank.Process(c);
    }
    return 0;
}
