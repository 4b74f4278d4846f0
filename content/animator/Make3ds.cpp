// Writes the animator's own models into the modules folder:
//   make3ds <modules folder>  ->  <modules folder>/3DResources/{cube,sphere,spinner}.3ds
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "common/AtomicFile.h"
#include "content/animator/Models3ds.h"

// Exits with 2 on a wrong argument count, 1 on the first folder or file that fails and 0 when all
// models are written. Models written before a failure stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make3ds <modules folder>\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "3DResources";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The error code decides, not the returned bool, which is also false when the folder already
    // exists.
    if (ec) {
        std::fprintf(stderr, "make3ds: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    // All models are built in memory before the first write. The 16 x 12 sphere has 17 * 13 = 221
    // vertices and 384 triangles.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } models[] = {
        {"cube.3ds", kv::content::CubeModel()},
        {"sphere.3ds", kv::content::SphereModel(16, 12)},
        {"spinner.3ds", kv::content::SpinnerModel()},
    };
    for (const auto& m : models) {
        const std::string target = (dir / m.name).string();
        const std::string_view bytes(reinterpret_cast<const char*>(m.bytes.data()), m.bytes.size());
        if (!kv::WriteFileAtomically(target, bytes, kv::SavePolicy::Cache)) {
            std::fprintf(stderr, "make3ds: cannot write %s\n", target.c_str());
            return 1;
        }
    }
    return 0;
}
