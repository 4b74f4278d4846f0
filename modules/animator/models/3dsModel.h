#pragma once
// A 3DS model in memory: materials and meshes (the file's named objects),
// each mesh with its vertices, triangles, faces grouped by material and key
// frame tracks. The reader fills it through the builder calls, Finish turns
// it into what drawing needs, and it draws through the GL facade at an
// animation frame.
//
// Files come from outside: a mesh starts with the identity as its local
// matrix, an axis of (near) zero length counts as the unit axis, and Finish
// drops faces naming a vertex the mesh lacks and group entries naming a face
// it lacks, so drawing never reads out of range.
#include <cstdint>
#include <functional>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "modules/animator/GlApi.h"
#include "modules/animator/TextureCache.h"
#include "modules/animator/Vector3.h"
#include "modules/animator/models/3dsBuilder.h"

namespace kv::animator {

struct C3dsVertex {
    float x = 0, y = 0, z = 0, u = 0, v = 0, nx = 0, ny = 0, nz = 0;
};

struct C3dsFace {
    int a = 0, b = 0, c = 0;  // drawing order
    int flag = 0;
    std::uint32_t smoothing = 0;  // 0 draws flat
    float nx = 0, ny = 0, nz = 0;
};

struct C3dsMaterial {
    CColorRGBA ambient{1, 1, 1, 1};
    CColorRGBA diffuse{1, 1, 1, 1};
    CColorRGBA specular{0, 0, 0, 0};
    CColorRGBA emission{0, 0, 0, 0};
    float shininess = 0.0f;
    int additive = 0;
    std::string name;
    TextureRef texture;
    float mapAmount = 0.0f;
    int selector = -1;  // what the next colour or amount writes
    int hasTextureMap = 0;

    void Apply(GlApi& gl) const;
};

struct C3dsFaceGroup {
    std::string materialName;
    const C3dsMaterial* material = nullptr;
    std::vector<int> faces;
};

struct C3dsKey {
    std::int16_t frame = 0;
    float values[4] = {0, 0, 0, 0};  // x y z, or angle then axis
};

struct C3dsTrack {
    std::vector<C3dsKey> keys;
    // The values at frame f: nothing before the first key or without keys.
    std::optional<C3dsKey> Sample(float f) const;
};

class C3dsMesh {
public:
    std::string name;
    std::vector<C3dsVertex> vertices;
    std::vector<C3dsFace> faces;
    std::vector<C3dsFaceGroup> groups;          // drawn in pass 0
    std::vector<C3dsFaceGroup> additiveGroups;  // drawn in pass 1
    std::vector<std::pair<float, float>> mapCoords;
    C3dsTrack positions, rotations, scales;  // sorted by frame
    std::vector<std::uint32_t> smoothing;
    float pivot[3] = {0, 0, 0};
    int animated = 0;
    int hasMapCoords = 0;
    std::int16_t lastFrame = 0;
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // column-major
    int currentGroup = -1;

    void AddKey(C3dsTrack& track, int frame, std::initializer_list<float> values);
    void Finish(const std::list<C3dsMaterial>& materials);
    void ApplyKeyframes(GlApi& gl, float frame) const;
    void DrawGroups(GlApi& gl, int pass) const;
};

class C3dsModel : public COrientedFrame, public I3dsBuilder {
public:
    using TextureResolver = std::function<CTextureNode*(std::string_view name, std::string_view path)>;

    C3dsModel() = default;
    C3dsModel(const C3dsModel&) = delete;
    C3dsModel& operator=(const C3dsModel&) = delete;

    void Finish() override;
    void Reset() override;
    void SetColor(int r, int g, int b) override;
    void SetAmount(float amount) override;
    void BeginObject(std::string_view name) override;
    void AddVertex(float x, float y, float z) override;
    void AddMapCoord(float u, float v) override;
    void AddMaterialFace(int face) override;
    void BeginFaceMaterial(std::string_view materialName) override;
    void AddSmoothingGroup(std::uint32_t word) override;
    void BeginMaterial(std::string_view name) override;
    void SelectAmbient() override { Select(0); }
    void SelectDiffuse() override { Select(1); }
    void SelectSpecular() override { Select(2); }
    void SelectShininess() override { Select(3); }
    void SelectTransparency() override { Select(4); }
    void SelectSelfIllum() override { Select(5); }
    void SelectTextureMap() override { Select(10); }
    void AddFace(int a, int b, int c, int flag) override;
    void SetMatrix(std::span<const float, 12> rows) override;
    void SetTextureMap(std::string_view name, std::string_view path) override;
    void SelectNode(std::string_view name) override;
    void SetPivot(float x, float y, float z) override;
    void AddPosKey(int frame, float x, float y, float z) override;
    void AddRotKey(int frame, float angle, float ax, float ay, float az) override;
    void AddScaleKey(int frame, float sx, float sy, float sz) override;

    void DrawAnimated(GlApi& gl, float frame, int pass) const;
    void DrawStatic(GlApi& gl, int pass) const;

    C3dsMaterial* FirstTexturedMaterial();
    C3dsMaterial* NextTexturedMaterial(const C3dsMaterial* material);
    static const std::string& MaterialName(const C3dsMaterial& material) { return material.name; }
    static void SetMaterialTexture(C3dsMaterial& material, CTextureNode* node) { material.texture = TextureRef(node); }

    // Set before loading: the scale multiplies vertices, pivots, position
    // keys and matrix origins as they arrive.
    void SetScale(float scale) { scale_ = scale; }
    float GetScale() const { return scale_; }
    void SetTextureResolver(TextureResolver resolver) { textureResolver_ = std::move(resolver); }

    const std::list<C3dsMesh>& Meshes() const { return meshes_; }
    const std::list<C3dsMaterial>& Materials() const { return materials_; }
    const C3dsMesh& Root() const { return root_; }

private:
    void Select(int selector) {
        if (currentMaterial_ != nullptr) currentMaterial_->selector = selector;
    }
    C3dsMesh& KeyTarget() { return currentMesh_ != nullptr ? *currentMesh_ : root_; }
    void BeginDraw(GlApi& gl) const;

    std::list<C3dsMaterial> materials_;
    std::list<C3dsMesh> meshes_;
    C3dsMesh root_;
    C3dsMaterial* currentMaterial_ = nullptr;
    C3dsMesh* currentMesh_ = nullptr;
    float scale_ = 1.0f;
    TextureResolver textureResolver_;
};

}  // namespace kv::animator
