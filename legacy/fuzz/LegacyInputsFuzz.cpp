// One fuzz target for what the wave engine reads from files: the first byte
// picks the reader, the rest is the file.
//   0: the sample length of a WAV file or packed sample
//   1: a bitmap, plain or SZDD-compressed
//   2: SZDD expansion alone
//   3: a part played from the file: header parse, streaming and both mixers
//      (an export of two tracks, one centred and one panned)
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> body(data + 1, size - 1);
    switch (data[0] % 4) {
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
        default:
            PlayFile(body);
            break;
    }
    return 0;
}
