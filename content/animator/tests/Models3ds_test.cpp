// The content tool's 3DS models as the module reads them, and as a second,
// independent reader of the format counts them.
#include "content/animator/Models3ds.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "modules/animator/models/3dsModel.h"
#include "modules/animator/models/3dsReader.h"

#if KV_HAVE_LIB3DS
#include <lib3ds/file.h>
#include <lib3ds/material.h>
#include <lib3ds/mesh.h>
#endif

namespace kv::content {
namespace {

// Checks the generated 3DS models against a table of expected counts. Each row of kModels runs
// through the parameterised tests: Ours reads the bytes with the module's reader and counts them
// before finishing the model, and where lib3ds is built in, it counts the same model from a
// temporary file. A separate test looks at how the spinner's disc is grouped for drawing.
struct Counts {
    int meshes = 0;
    int vertices = 0;
    int faces = 0;
    int mapCoords = 0;
};

// One expected model. The name also ends up in the test name and the temporary file name, so it
// must be unique and use only letters, digits and underscores.
struct ModelCase {
    const char* name;
    std::vector<std::uint8_t> (*make)();
    Counts counts;
    int materials;
    int textured;
    bool animated;
};

// Fixes the arguments, as the make pointer takes a function without any.
std::vector<std::uint8_t> Sphere() { return SphereModel(16, 12); }

// The cube has 6 sides of 4 vertices and 2 triangles, giving 24 and 12. The sphere's 16 by 12 grid
// needs one more vertex each way, 17 * 13 = 221, and has 16 * 12 * 2 = 384 triangles.
const ModelCase kModels[] = {
    {"cube", CubeModel, {1, 24, 12, 24}, 1, 1, false},
    {"sphere", Sphere, {1, 17 * 13, 16 * 12 * 2, 17 * 13}, 1, 0, false},
    {"spinner", SpinnerModel, {2, 16 + 25, 8 + 24, 0}, 2, 0, true},
};

Counts Ours(const std::vector<std::uint8_t>& file, animator::C3dsModel& model) {
    animator::MemoryChunkStream s(file);
    animator::C3dsReader reader;
    EXPECT_EQ(reader.Read(s, model), 1);
    Counts c;
    for (const auto& mesh : model.Meshes()) {
        ++c.meshes;
        c.vertices += int(mesh.vertices.size());
        c.faces += int(mesh.faces.size());
        c.mapCoords += int(mesh.mapCoords.size());
    }
    // Finishing comes after the count, so c holds what the file contained, while the caller's
    // model is left finished. The caller can then see whether finishing dropped any faces.
    model.Finish();
    return c;
}

class GeneratedModel : public ::testing::TestWithParam<ModelCase> {};

TEST_P(GeneratedModel, ReadsBackWithItsCountsAndFinishesClean) {
    const ModelCase& m = GetParam();
    animator::C3dsModel model;
    const Counts c = Ours(m.make(), model);
    EXPECT_EQ(c.meshes, m.counts.meshes);
    EXPECT_EQ(c.vertices, m.counts.vertices);
    EXPECT_EQ(c.faces, m.counts.faces);
    EXPECT_EQ(c.mapCoords, m.counts.mapCoords);
    EXPECT_EQ(int(model.Materials().size()), m.materials);
    int textured = 0;
    for (auto* t = model.FirstTexturedMaterial(); t != nullptr; t = model.NextTexturedMaterial(t)) ++textured;
    EXPECT_EQ(textured, m.textured);
    int faces = 0;
    bool animated = false;
    for (const auto& mesh : model.Meshes()) {
        faces += int(mesh.faces.size());  // none dropped
        // One animated mesh is enough to make the model count as animated.
        animated = animated || mesh.animated != 0;
        for (const auto& g : mesh.groups) EXPECT_NE(g.material, nullptr);
        for (const auto& g : mesh.additiveGroups) EXPECT_NE(g.material, nullptr);
    }
    EXPECT_EQ(faces, m.counts.faces);
    EXPECT_EQ(animated, m.animated);
}

#if KV_HAVE_LIB3DS
TEST_P(GeneratedModel, ASecondReaderCountsTheSame) {
    const ModelCase& m = GetParam();
    const std::vector<std::uint8_t> bytes = m.make();
    const auto path = std::filesystem::temp_directory_path() / (std::string("kv-model-") + m.name + ".3ds");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, which must be on disk before lib3ds opens the file by
    // its path.
    std::fclose(f);
    Lib3dsFile* file = lib3ds_file_load(path.c_str());
    // Removed before the check on the result, so a failed load leaves no file behind.
    std::filesystem::remove(path);
    ASSERT_NE(file, nullptr);
    Counts c;
    for (Lib3dsMesh* mesh = file->meshes; mesh != nullptr; mesh = mesh->next) {
        ++c.meshes;
        c.vertices += int(mesh->points);
        c.faces += int(mesh->faces);
        c.mapCoords += int(mesh->texels);
    }
    int materials = 0;
    for (Lib3dsMaterial* mat = file->materials; mat != nullptr; mat = mat->next) ++materials;
    // The mesh and material lists belong to the file, so all counts are taken before it is freed.
    lib3ds_file_free(file);
    EXPECT_EQ(c.meshes, m.counts.meshes);
    EXPECT_EQ(c.vertices, m.counts.vertices);
    EXPECT_EQ(c.faces, m.counts.faces);
    EXPECT_EQ(c.mapCoords, m.counts.mapCoords);
    EXPECT_EQ(materials, m.materials);
}
#endif

// The suffix shows the model in the test's name, so a failure reads as cube, sphere or spinner
// instead of an index.
INSTANTIATE_TEST_SUITE_P(Content, GeneratedModel, ::testing::ValuesIn(kModels),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GeneratedModels, TheSpinnersGlassIsDrawnAdditively) {
    animator::C3dsModel model;
    Ours(SpinnerModel(), model);
    // The disc is the last mesh of the spinner. All its faces must land in a single additive
    // group, with none left in the ordinary ones.
    const auto& disc = model.Meshes().back();
    EXPECT_TRUE(disc.groups.empty());
    ASSERT_EQ(disc.additiveGroups.size(), 1u);
    EXPECT_FLOAT_EQ(disc.additiveGroups[0].material->diffuse.a, 0.5f);
    EXPECT_EQ(disc.lastFrame, 30);
}

}  // namespace
}  // namespace kv::content
