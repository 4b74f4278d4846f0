// One fuzz target for what the wave engine reads from files: the first byte
// picks the reader, the rest is the file.
//   0: the sample length of a WAV file or packed sample
//   1: a bitmap, plain or SZDD-compressed
//   2: SZDD expansion alone
//   3: a part played from the file: header parse, streaming and both mixers
//      (an export of two tracks, one centred and one panned)
//   4: the time stretcher's source reader, a period list from outside, and
//      the decoder of the renders into work files
//   5: the time stretcher on the file, and with the file as period list
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "legacy/engine/BitmapSlots.h"
#include "legacy/engine/Engine.h"
#include "legacy/engine/Szdd.h"
#include "legacy/engine/WaveLength.h"
#include "legacy/engine/WorkRender.h"
#include "legacy/stretch/StretchSource.h"
#include "legacy/stretch/TimeStretcher.h"

namespace {

namespace fs = std::filesystem;

fs::path Scratch() {
    static const fs::path folder = [] {
        fs::path f = fs::temp_directory_path() / ("zrk-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(f);
        return f;
    }();
    return folder;
}

kv::legacy::Engine& FuzzEngine() {
    static std::unique_ptr<kv::legacy::Engine> engine = [] {
        kv::legacy::EngineEnvironment env;
        env.cacheFolder = Scratch() / "cache";
        env.startWorker = false;
        auto e = std::make_unique<kv::legacy::Engine>(env);
        e->SetType(200);
        e->SetType(0);
        e->Init();
        return e;
    }();
    return *engine;
}

void PlayFile(std::span<const std::uint8_t> body) {
    const fs::path file = Scratch() / "part";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    kv::legacy::Engine& e = FuzzEngine();
    kv::legacy::PartEntry part;
    part.fileName = file.string();
    e.QueuePart(part, 0, 0);
    part.start = 1000;
    part.seek = 4000;
    e.QueuePart(part, 1, 60000);
    e.SetPan(1, 40);
    const std::int32_t length = 80000;
    e.Export((Scratch() / "out.wav").string(), length);
    e.Start(length);
    for (int i = 0; i < 400 && e.ExportCount() < length; ++i) {
        e.RunCycle();
        e.MixStep();
    }
    e.Export("", 0);
    e.Stop();
    for (int i = 0; i < 2 && e.PendingCommand() != 0; ++i) e.RunCycle();
}

void Stretch(std::span<const std::uint8_t> body) {
    const fs::path file = Scratch() / "stretch";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(body.data()), static_cast<std::streamsize>(body.size()));
    (void)kv::legacy::StretchWave(file.string(), (Scratch() / "stretched").string(), 1.25f, "");
    // A small tone source of its own, stretched along the file as its list.
    static const fs::path tone = [] {
        const fs::path t = Scratch() / "tone.wav";
        std::vector<std::uint8_t> w = {'R', 'I', 'F', 'F', 0x24, 0x10, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
                                       ' ', 16,  0,   0,   0,    1,    0,   1,   0,   0x44, 0xAC, 0,    0,   0x88, 0x58,
                                       1,   0,   2,   0,   16,   0,    'd', 'a', 't', 'a',  0,    0x10, 0,   0};
        for (int i = 0; i < 2048; ++i) {
            const auto v = static_cast<std::int16_t>((i % 100) * 300 - 15000);
            w.push_back(static_cast<std::uint8_t>(v & 0xFF));
            w.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        }
        std::ofstream(t, std::ios::binary)
            .write(reinterpret_cast<const char*>(w.data()), static_cast<std::streamsize>(w.size()));
        return t;
    }();
    (void)kv::legacy::StretchWave(tone.string(), (Scratch() / "fixed").string(), 0.1f, file.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    switch (data[0] % 6) {
        case 0: {
            std::vector<std::uint8_t> probe(body.begin(), body.end());
            probe.resize(std::max<std::size_t>(probe.size(), kv::legacy::kLengthProbeBytes), 0);
            (void)kv::legacy::WaveLengthFromHeader(probe, static_cast<std::int64_t>(body.size()));
            break;
        }
        case 1: {
            kv::legacy::BitmapSlots slots;
            (void)slots.LoadBytes(std::vector<std::uint8_t>(body.begin(), body.end()));
            break;
        }
        case 2:
            (void)kv::legacy::ExpandSzdd(body, 1 << 20);
            break;
        case 4: {
            kv::legacy::StretchSource source;
            (void)kv::legacy::ReadStretchSource(body, source);
            (void)kv::legacy::CheckedPeriods(body, 1u << 16);
            std::vector<std::int16_t> decoded;
            (void)kv::legacy::DecodeToMono(body, decoded);
            break;
        }
        case 5:
            Stretch(body);
            break;
        default:
            PlayFile(body);
            break;
    }
    return 0;
}
