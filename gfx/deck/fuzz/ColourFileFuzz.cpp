// libFuzzer target over the sample blocks' colour files: the first byte is
// the colour count asked for (up to 255, beyond the 20 a pair holds), the
// rest the file.
#include <cstddef>
#include <cstdint>

#include "gfx/deck/SampleTextures.h"
#include "testing/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static kv::test::MemoryFile file("deck-colour-fuzz");
    const char* path = file.Put(data + 1, size - 1);
    if (path == nullptr) return 0;
    if (const auto colours = kv::gfx::deck::ReadColourFile(path, data[0])) {
        // Every value read lands in a byte; touch them all.
        unsigned sum = 0;
        for (const auto& c : colours->face) sum += c.red + c.green + c.blue;
        for (const auto& c : colours->bottomRight) sum += c.red + c.green + c.blue;
        (void)sum;
    }
    return 0;
}
