#pragma once
// What the 3DS reader hands each chunk's fields to, in file order. The model
// builds itself from these calls; tests record them.
#include <cstdint>
#include <span>
#include <string_view>

namespace kv::animator {

class I3dsBuilder {
public:
    virtual ~I3dsBuilder() = default;
    virtual void Finish() = 0;
    virtual void Reset() = 0;
    virtual void SetColor(int r, int g, int b) = 0;
    virtual void SetAmount(float amount) = 0;
    virtual void BeginObject(std::string_view name) = 0;
    virtual void AddVertex(float x, float y, float z) = 0;
    virtual void AddMapCoord(float u, float v) = 0;
    virtual void AddMaterialFace(int face) = 0;
    virtual void BeginFaceMaterial(std::string_view materialName) = 0;
    virtual void AddSmoothingGroup(std::uint32_t word) = 0;
    virtual void BeginMaterial(std::string_view name) = 0;
    virtual void SelectAmbient() = 0;
    virtual void SelectDiffuse() = 0;
    virtual void SelectSpecular() = 0;
    virtual void SelectShininess() = 0;
    virtual void SelectTransparency() = 0;
    virtual void SelectSelfIllum() = 0;
    virtual void SelectTextureMap() = 0;
    virtual void AddFace(int a, int b, int c, int flag) = 0;
    // X axis, Y axis, Z axis, origin; three floats each.
    virtual void SetMatrix(std::span<const float, 12> rows) = 0;
    virtual void SetTextureMap(std::string_view name, std::string_view path) = 0;
    virtual void SelectNode(std::string_view name) = 0;
    virtual void SetPivot(float x, float y, float z) = 0;
    virtual void AddPosKey(int frame, float x, float y, float z) = 0;
    virtual void AddRotKey(int frame, float angle, float ax, float ay, float az) = 0;
    virtual void AddScaleKey(int frame, float sx, float sy, float sz) = 0;
};

}  // namespace kv::animator
