/*
 * Makes byte strings for the picture fuzz target: three seeds pack named pictures through a fresh
 * ErfWriter, and the last joins raw chunks by hand so that their order is fixed here.
 */
#include "modules/animator/fuzz/AnimatorFuzzSeeds.h"

#include "modules/animator/ChunkReader.h"
#include "modules/animator/ErfWriter.h"

namespace kv::animator {

std::vector<std::vector<std::uint8_t>> AnimatorFuzzSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    auto add = [&](std::initializer_list<std::pair<const char*, ErfPicture>> entries) {
        ErfWriter w;
        for (const auto& [name, picture] : entries) w.Add(name, picture);
        seeds.push_back(w.Bytes());
    };
    // One buffer serves every picture: its 60 bytes are more than 5 by 3 pixels at 24 bits take,
    // which is 45.
    std::vector<std::uint8_t> px(5 * 3 * 4, 0x7F);
    add({{"LOGO", ErfPicture{4, 2, 32, 1, px}}});
    add({{"A", ErfPicture{5, 3, 24, 1, px}}, {"LOGO", ErfPicture{3, 3, 8, 2, px}}, {"B", ErfPicture{1, 1, 32, 1, px}}});
    // The same name twice, with unlike sizes, exercises duplicate entries.
    add({{"A", ErfPicture{2, 2, 8, 1, px}}, {"A", ErfPicture{3, 1, 24, 1, px}}});
    // A name chunk followed by its image and the two numbers.
    std::vector<std::uint8_t> file = MakeChunk(kChunkEntryName, std::vector<std::uint8_t>{'A', 0});
    const std::vector<std::uint8_t> image =
        MakeChunk(kChunkImage, std::vector<std::uint8_t>{2, 0, 1, 0, 8, 1, 1, 2, 0, 0});
    const std::vector<std::uint8_t> numbers = MakeChunk(kChunkNumbers, std::vector<std::uint8_t>(8, 1));
    file.insert(file.end(), image.begin(), image.end());
    file.insert(file.end(), numbers.begin(), numbers.end());
    seeds.push_back(file);
    return seeds;
}

}  // namespace kv::animator
