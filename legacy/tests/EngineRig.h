#pragma once
// An engine without a worker thread or sound device for tests: the test
// runs the worker's cycles itself, and every wait of a hand-off runs one.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "legacy/engine/Engine.h"
#include "legacy/engine/VoiceMixer.h"

namespace kv::legacy::test {

class EngineRig {
public:
    explicit EngineRig(const std::filesystem::path& cache, kv::sound::SoundDevice* device = nullptr) {
        EngineEnvironment env;
        env.device = device;
        env.cacheFolder = cache;
        env.startWorker = false;
        env.sleep = [this](int) {
            if (inCycle_ || !workerTakes) return;
            inCycle_ = true;
            engine->RunCycle();
            inCycle_ = false;
        };
        env.freeMegabytes = [this](const std::filesystem::path& p) {
            for (const auto& [prefix, mb] : freeMb)
                if (p.string().rfind(prefix, 0) == 0) return mb;
            return defaultFreeMb;
        };
        engine = std::make_unique<Engine>(env);
    }

    // Runs worker cycles and the host's mix steps until done says so.
    template <class Done>
    bool Drive(Done done, int cycles = 20000) {
        for (int i = 0; i < cycles; ++i) {
            if (done()) return true;
            engine->RunCycle();
            engine->MixStep();
        }
        return done();
    }

    std::unique_ptr<Engine> engine;
    bool workerTakes = true;  // false: a hand-off waits in vain
    std::map<std::string, std::int64_t> freeMb;
    std::int64_t defaultFreeMb = 1000;

private:
    bool inCycle_ = false;
};

// Plays frames of a mixer that has no output, as its feeder would. Tests that
// compare the cursors of two voices drive the mixer this way: a feeder thread
// could move the cursors between the two reads.
inline void RenderFrames(VoiceMixer& mixer, int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    mixer.Render(out);
}

inline PartEntry Part(const std::string& file, std::int32_t start, std::int32_t seek = 0, std::int16_t id = 0,
                      std::int32_t level = 256) {
    PartEntry e;
    e.fileName = file;
    e.start = start;
    e.seek = seek;
    e.identifier = id;
    e.level = level;
    return e;
}

}  // namespace kv::legacy::test
