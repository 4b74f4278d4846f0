// One fuzz target for the flow files the scratch library reads: the file is
// drawn over a small surface and rendered over a short wave, at a flow
// factor and start taken from its first bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scratchlibs/surface/FlowFile.h"
#include "scratchlibs/surface/FlowRender.h"
#include "scratchlibs/surface/ScratchKit.h"

namespace {

std::filesystem::path FlowFuzzFile() {
    static const std::filesystem::path file = [] {
        const auto folder =
            std::filesystem::temp_directory_path() / ("scratch-flow-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        return folder / "input.flow";
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(FlowFuzzFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::vector<kv::scratch::FlowPoint> flow;
    if (!kv::scratch::ReadFlowFile(FlowFuzzFile().string(), flow)) return 0;
    const std::int32_t factor = size > 0 ? static_cast<std::int8_t>(data[0]) * 100 : 1000;
    const std::int32_t start = size > 1 ? static_cast<std::int8_t>(data[1]) * 10 : 0;
    // Long flows are rendered only as far as a few seconds go.
    if (kv::scratch::FlowRenderLength(flow) <= 200000) {
        std::vector<std::int16_t> wave(3001);
        for (std::size_t i = 0; i < wave.size(); ++i) wave[i] = static_cast<std::int16_t>(i * 11);
        (void)kv::scratch::RenderFlow(wave, flow, {start, factor, 250});
    }
    kv::scratch::ScratchKit kit(kv::scratch::KitEnvironment{});
    kit.CreateBitmap(37, 13);
    kit.StartFlow(FlowFuzzFile().string());
    kit.DrawFlow(start, factor, 6046);
    kit.DrawFlow(-start, -factor, 45);
    return 0;
}
