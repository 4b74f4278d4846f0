#pragma once
// Seed inputs for the picture file fuzz target, made by the file's writer:
// small files of every picture depth, duplicates, and entries whose image
// follows its name chunk.
#include <cstdint>
#include <vector>

namespace kv::animator {

std::vector<std::vector<std::uint8_t>> AnimatorFuzzSeeds();

}  // namespace kv::animator
