// libFuzzer target over what the effect studio reads from outside: source,
// carrier and click files. The first byte picks the reader, the rest is the
// file: the WAV reader alone, the click, or the engine loading the file as its
// source (voices and pitch analysis included) and as its carrier, then
// rendering blocks through the vocoder and the effects.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/studio/FxEngine.h"
#include "effects/studio/MetronomeClick.h"
#include "effects/studio/WavReader.h"
#include "platform/sound/NullSoundDevice.h"
#include "testing/MemoryFile.h"

namespace {

using namespace kv::studio;

void ReadAll(const char* path) {
    try {
        WavReader reader(path);
        std::vector<std::int16_t> all(static_cast<std::size_t>(reader.Frames()) * reader.Channels());
        reader.ReadAll(all.data());
        reader.Rewind();
        std::int16_t some[64];
        while (reader.Read(some, 64 / (reader.Channels() + 1)) != 0) {
        }
    } catch (const std::exception&) {
    }
}

void Click(const char* path) {
    MetronomeClick click;
    click.Load(path);
    std::int16_t block[100];
    for (int i = 0; i < 4; ++i) {
        if (click.Read(block, 100) == 0) click.Rewind();
    }
}

void Render(const char* path) {
    static kv::sound::NullSoundDevice device(kv::sound::NullSoundDevice::Clocking::Manual);
    static FxEngine engine(&device);
    engine.SetFile(path);
    engine.SetCarrierFile(path);
    engine.SetMetronomeWAV(path);
    engine.UseMetronome(1);
    engine.Harmonizer_AddVoice(7);
    engine.Harmonizer_EnableVoices(true);
    engine.SetTempo(0.7f);
    std::int16_t block[512];
    for (int vocoder = 0; vocoder < 2; ++vocoder) {
        engine.UseVocoder(static_cast<std::uint8_t>(vocoder));
        engine.UseEcho(static_cast<std::uint8_t>(vocoder));
        for (int i = 0; i < 3; ++i) engine.FillBuffer(block, 512);
    }
    engine.Harmonizer_DelVoice(7);
    engine.SetTempo(1.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static kv::test::MemoryFile file("studio-fuzz");
    const char* path = file.Put(data + 1, size - 1);
    if (path == nullptr) return 0;
    switch (data[0] % 3) {
        case 0:
            ReadAll(path);
            break;
        case 1:
            Click(path);
            break;
        case 2:
            Render(path);
            break;
    }
    return 0;
}
