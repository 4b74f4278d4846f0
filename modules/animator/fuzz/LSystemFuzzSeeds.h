#pragma once
// Seed descriptions for the L-system fuzz target: every template kind, rules
// naming themselves and each other, and lists that break the limits.
#include <string>
#include <vector>

namespace kv::animator {

// Each seed: one byte of depth, then the description text.
std::vector<std::string> LSystemFuzzSeeds();

}  // namespace kv::animator
