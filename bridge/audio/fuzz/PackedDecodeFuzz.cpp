// libFuzzer entry for the packed sample readers; built by scripts/fuzz-packed.
#include "bridge/audio/fuzz/PackedDecodeFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    PackedFuzzOne(data, size);
    return 0;
}
