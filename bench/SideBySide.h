#pragma once
// Our side and a peer program timed once a round each, in the same run, for
// the benchmarks that compare with a Debian tool. The peer is started by its
// argument vector with its output quiet; a round fails when ours answers
// false, or the peer does not end with 0 or (when a file is named) leaves no
// such file. The counters are ours_ms and theirs_ms a round; the caller adds
// its ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "testing/RunProgram.h"

namespace kv::bench {

struct SideBySide {
    double oursMs = 0, theirsMs = 0;
};

inline SideBySide TimeSideBySide(benchmark::State& state, const std::function<bool()>& ours,
                                 const std::vector<std::string>& theirs, const std::string& theirFile = {}) {
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, theirsTime{};
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!ours()) {
            state.SkipWithError("ours failed");
            break;
        }
        const auto middle = Clock::now();
        std::error_code ec;
        if (!theirFile.empty()) std::filesystem::remove(theirFile, ec);
        if (kv::test::RunProgram(theirs, true) != 0 || (!theirFile.empty() && !std::filesystem::exists(theirFile))) {
            state.SkipWithError((theirs.front() + " failed").c_str());
            break;
        }
        oursTime += middle - start;
        theirsTime += Clock::now() - middle;
    }
    const double rounds = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const auto ms = [rounds](Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() / rounds;
    };
    SideBySide times{ms(oursTime), ms(theirsTime)};
    state.counters["ours_ms"] = times.oursMs;
    state.counters["theirs_ms"] = times.theirsMs;
    return times;
}

}  // namespace kv::bench
