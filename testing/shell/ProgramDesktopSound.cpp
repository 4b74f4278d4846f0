// What the program's sound output played, read from the level log of its
// null sound device.
#include <algorithm>
#include <chrono>
#include <fstream>

#include "testing/shell/ProgramDesktop.h"

namespace kv::shell::test {
using namespace std::chrono_literals;

std::vector<int> ProgramDesktop::SoundLevels() const {
    std::vector<int> out;
    std::ifstream in(SoundLevelLog(home_));
    for (int v = 0; in >> v;) out.push_back(v);
    return out;
}

namespace {
// -30 dBFS: any loop of the archive peaks far above it.
constexpr int kHeard = 1036;
// Dither or a fading tail, not a sound.
constexpr int kWhisper = 16;
// Ticks of 10 ms in a second.
constexpr size_t kSecondOfTicks = 100;
}  // namespace

bool ProgramDesktop::SoundRises(size_t from, std::chrono::milliseconds timeout) {
    return Wait(
        [&] {
            const std::vector<int> levels = SoundLevels();
            for (size_t i = from; i < levels.size(); ++i)
                if (levels[i] > kHeard) return true;
            return false;
        },
        timeout);
}

bool ProgramDesktop::SoundFalls(std::chrono::milliseconds timeout) {
    size_t lastCount = SoundLevels().size();
    auto lastGrowth = std::chrono::steady_clock::now();
    return Wait(
        [&] {
            const std::vector<int> levels = SoundLevels();
            const auto now = std::chrono::steady_clock::now();
            if (levels.size() != lastCount) {
                lastCount = levels.size();
                lastGrowth = now;
            } else if (now - lastGrowth >= 1s) {
                return true;
            }
            if (levels.size() < kSecondOfTicks) return false;
            return std::all_of(levels.end() - kSecondOfTicks, levels.end(), [](int v) { return v <= kWhisper; });
        },
        timeout);
}

}  // namespace kv::shell::test
