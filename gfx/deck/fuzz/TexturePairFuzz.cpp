// libFuzzer target over a sample pair's texture pictures: four bytes pick the
// canvas height, the brightness, the contrast and the colour count, the rest
// is the picture file. What loads is drawn as a block of every colour.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gfx/deck/SampleTextures.h"
#include "testing/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static kv::test::MemoryFile file("deck-texture-fuzz");
    const char* path = file.Put(data + 4, size - 4);
    if (path == nullptr) return 0;
    const int32_t canvasHeight = data[0] % 24;
    const int32_t brightness = static_cast<int8_t>(data[1]) * 4;
    const int32_t contrast = static_cast<int32_t>(data[2]) - 100;
    const int32_t count = data[3] % 24;
    kv::gfx::deck::PairColours colours;
    for (size_t i = 0; i < colours.face.size(); ++i)
        colours.face[i] = {uint8_t(i * 13), uint8_t(i * 29), uint8_t(255 - i * 7)};
    const auto textures = kv::gfx::deck::LoadTextures(path, canvasHeight, colours, count, brightness, contrast);
    if (!textures) return 0;
    std::vector<uint16_t> pixels(size_t(70) * size_t(canvasHeight));
    const kv::gfx::deck::Canvas canvas{pixels, 70, canvasHeight};
    for (int32_t c = -1; c <= count; ++c) kv::gfx::deck::DrawTexturedBlock(canvas, *textures, *textures, c, 65, 0, 0);
    return 0;
}
