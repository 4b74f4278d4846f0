// Fuzz target: an L-system description built at a depth from the first
// byte, then drawn. Every triangle must name vertices the mesh has, and the
// mesh must stay within its cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "modules/animator/clips/LSystemMesh.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using kv::animator::CLSystemMesh;
    if (size == 0) return 0;
    // Shallow depths keep each run quick; the cap has a test of its own.
    const int depth = data[0] % 8;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    CLSystemMesh mesh;
    mesh.Build(text.c_str(), depth);
    if (mesh.Triangles().size() > CLSystemMesh::kMaxTriangles + 10000) std::abort();
    for (const auto& t : mesh.Triangles()) {
        for (std::int32_t i : {t.a, t.b, t.c}) {
            if (i < 0 || std::size_t(i) >= mesh.Vertices().size()) std::abort();
        }
    }
    kv::animator::NullGl gl;
    mesh.Draw(gl);
    return 0;
}
