#pragma once
// Seed inputs for the 3DS model fuzz target: the content tool's own models
// and small files whose indices and axes point nowhere.
#include <cstdint>
#include <vector>

namespace kv::animator {

std::vector<std::vector<std::uint8_t>> ModelFuzzSeeds();

}  // namespace kv::animator
