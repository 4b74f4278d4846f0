// libFuzzer target over what the wave editor's core reads from outside: wave
// files (mapped from disk, or read from a memory stream and then played,
// measured and drawn from through an edit list) and text lines of its file
// class. The first byte picks the reader, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "activex/waveeditor/wave/MemoryStream.h"
#include "activex/waveeditor/wave/PeakReader.h"
#include "activex/waveeditor/wave/VoiceMixer.h"
#include "activex/waveeditor/wave/WaveEditList.h"
#include "activex/waveeditor/wave/WaveFile.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "common/DiskFile.h"
#include "testing/MemoryFile.h"

namespace {

using namespace kv::waveeditor;

void UseWave(const CWaveFile& wave) {
    std::vector<std::int16_t> out(64);
    for (std::int64_t f = 0; f < wave.Frames(); f += 32) wave.CopyFrames(out.data(), f, 32 / wave.Channels(), 1.5f);
}

void PlayFromMemory(const std::uint8_t* data, std::size_t size) {
    CMemoryStream memory;
    memory.SetName("Ram:\\fuzz");
    if (memory.Write(data, static_cast<std::int64_t>(size)) != static_cast<std::int64_t>(size)) return;
    CWaveStore store;
    const int index = store.OpenFromFile(memory, true, 37);
    if (index < 0) return;
    CWaveEditList list;
    if (!list.LoadFile(store, "Ram:\\fuzz", true)) return;
    UseWave(list.At(0).source->File());
    CPeakReader(&list).Peaks(0, list.Length(), false);
    CPeakReader(&list).Peaks(list.Length() / 3, list.Length(), true);
    CVoiceMixer mixer(list, [] { return std::uint32_t{0}; });
    for (int i = 0; i < 2; ++i) {
        CPlayVoice* voice = mixer.GetVoice(mixer.AddVoice());
        voice->SetRange(i, list.Length());
        voice->SetLoop(i == 0);
        voice->Seek(i);
    }
    std::vector<std::int16_t> out(2 * 300);
    mixer.Stream(out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static kv::test::MemoryFile file("waveeditor-fuzz");
    switch (data[0] % 3) {
        case 0: {
            const char* path = file.Put(data + 1, size - 1);
            if (path == nullptr) return 0;
            CWaveFile wave;
            if (wave.LoadMapped(path)) UseWave(wave);
            break;
        }
        case 1:
            PlayFromMemory(data + 1, size - 1);
            break;
        case 2: {
            const char* path = file.Put(data + 1, size - 1);
            if (path == nullptr) return 0;
            kv::DiskFile lines;
            if (lines.Open(path, KV_OPEN_READ, 0) != 1) return 0;
            for (int i = 0; i < 4096 && lines.IsEof() == 0; ++i) lines.ReadLine();
            break;
        }
    }
    return 0;
}
