// libFuzzer target: any bytes as a lettering file (first byte even) or as a
// letter picture (first byte odd), loaded into a lettering control that then
// draws, bends and exports. Nothing read may leave the letter limit, and the
// drawing keeps its size.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "activex/tag/TagControl.h"

namespace {

const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto f = std::filesystem::temp_directory_path() / ("kv-tag-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool picture = (data[0] & 1) != 0;
    const std::filesystem::path input = Folder() / (picture ? "A.bmp" : "input.tag");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    kv::tag::TagControl tag;
    tag.SetMaxLetters(4);
    tag.SetDrawWidth(48);
    tag.SetDrawHeight(16);
    tag.Initialize();
    if (picture) {
        tag.InsertLetter((Folder() / "a.bmp").string(), 0, "A");
        tag.InsertLetter(input.string(), 1, "A");
        tag.LoadBackground(input.string());
    } else {
        tag.LoadTag(input.string());
    }
    if (tag.LetterCount() > 4) __builtin_trap();
    tag.Distort(1);
    if (tag.PictureWidth() != 48 || tag.PictureHeight() != 16) __builtin_trap();
    tag.Export(0, 0, 12, 4, (Folder() / "out.bmp").string());
    tag.Undo();
    return 0;
}
