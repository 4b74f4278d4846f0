// Writes the animator's resource file into the modules folder:
//   kv_animator_gen <modules folder>   ->  <modules folder>/3DResources/textures.erf
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/AtomicFile.h"
#include "content/animator/AnimatorContent.h"

// Builds the resource file in memory, makes the target folder and stores the bytes there in one
// call. It returns 2 for a wrong argument count, 1 when the folder or the file cannot be written,
// and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv_animator_gen <modules folder>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "3DResources";
    std::error_code ec;
    // A folder that already exists leaves ec clear, so the tool can run again over its own output.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "kv_animator_gen: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    const std::vector<std::uint8_t> bytes = kv::content::AnimatorResourceFile();
    const std::string target = (dir / "textures.erf").string();
    if (!kv::WriteFileAtomically(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                 kv::SavePolicy::Cache)) {
        std::fprintf(stderr, "kv_animator_gen: cannot write %s\n", target.c_str());
        return 1;
    }
    return 0;
}
