// Fuzz target: a 3DS model file read into a model, finished and drawn at two
// frames. A failed read must leave the model empty, and after Finish every
// face and group entry must name something the mesh has.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "modules/animator/models/3dsModel.h"
#include "modules/animator/models/3dsReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::animator;
    MemoryChunkStream stream(std::span<const std::uint8_t>(data, size));
    C3dsReader reader;
    C3dsModel model;
    const int result = reader.Read(stream, model, "models\\fuzz.3ds");
    if (result != 0 && result != 1) std::abort();
    if (result == 0) {
        if (!model.Meshes().empty() || !model.Materials().empty()) std::abort();
        return 0;
    }
    model.Finish();
    for (const C3dsMesh& mesh : model.Meshes()) {
        const int vertices = int(mesh.vertices.size());
        for (const C3dsFace& f : mesh.faces) {
            for (int corner : {f.a, f.b, f.c}) {
                if (corner < 0 || corner >= vertices) std::abort();
            }
        }
        for (const auto* list : {&mesh.groups, &mesh.additiveGroups}) {
            for (const C3dsFaceGroup& g : *list) {
                for (int face : g.faces) {
                    if (face < 0 || face >= int(mesh.faces.size())) std::abort();
                }
            }
        }
    }
    NullGl gl;
    for (int pass : {0, 1}) {
        model.DrawAnimated(gl, 7.5f, pass);
        model.DrawStatic(gl, pass);
    }
    return 0;
}
