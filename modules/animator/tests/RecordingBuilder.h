/*
 * Stands in for the receiver of a 3DS reader's output, so that a test can compare what was called,
 * with which values and in what order. Each override formats its arguments through Add, which
 * appends one line to a public list. Nothing is interpreted or checked, and Reset and Finish are
 * recorded like the rest, so the list keeps growing until the test clears it.
 */
#pragma once
// A 3DS builder that writes each call it gets as a line of text.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "modules/animator/models/3dsBuilder.h"

namespace kv::animator::test {

class RecordingBuilder final : public I3dsBuilder {
public:
    // In call order, the method's name first and then its arguments with single spaces between:
    // AddFace(0, 1, 2, 7) gives "AddFace 0 1 2 7".
    std::vector<std::string> calls;

    void Finish() override { Add("Finish"); }
    void Reset() override { Add("Reset"); }
    void SetColor(int r, int g, int b) override { Add("SetColor %d %d %d", r, g, b); }
    void SetAmount(float a) override { Add("SetAmount %g", double(a)); }
    // A string_view need not end in a zero byte, so the length goes along as the precision. An
    // empty name leaves the line ending in a space.
    void BeginObject(std::string_view n) override { Add("BeginObject %.*s", int(n.size()), n.data()); }
    // With %g a number has at most six significant digits and no trailing zeros: 1.0f is written
    // "1" and 0.5f "0.5". Expected lines must be spelled that way.
    void AddVertex(float x, float y, float z) override { Add("AddVertex %g %g %g", double(x), double(y), double(z)); }
    void AddMapCoord(float u, float v) override { Add("AddMapCoord %g %g", double(u), double(v)); }
    void AddMaterialFace(int f) override { Add("AddMaterialFace %d", f); }
    void BeginFaceMaterial(std::string_view n) override { Add("BeginFaceMaterial %.*s", int(n.size()), n.data()); }
    void AddSmoothingGroup(std::uint32_t w) override { Add("AddSmoothingGroup %u", w); }
    void BeginMaterial(std::string_view n) override { Add("BeginMaterial %.*s", int(n.size()), n.data()); }
    void SelectAmbient() override { Add("SelectAmbient"); }
    void SelectDiffuse() override { Add("SelectDiffuse"); }
    void SelectSpecular() override { Add("SelectSpecular"); }
    void SelectShininess() override { Add("SelectShininess"); }
    void SelectTransparency() override { Add("SelectTransparency"); }
    void SelectSelfIllum() override { Add("SelectSelfIllum"); }
    void SelectTextureMap() override { Add("SelectTextureMap"); }
    void AddFace(int a, int b, int c, int flag) override { Add("AddFace %d %d %d %d", a, b, c, flag); }
    // Keeps four of the twelve values: the diagonal of the first three triples (0, 4, 8) and the
    // first value of the last triple (9). A difference in the other eight does not show in the
    // line.
    void SetMatrix(std::span<const float, 12> m) override {
        Add("SetMatrix %g %g %g %g", double(m[0]), double(m[4]), double(m[8]), double(m[9]));
    }
    void SetTextureMap(std::string_view n, std::string_view p) override {
        Add("SetTextureMap %.*s %.*s", int(n.size()), n.data(), int(p.size()), p.data());
    }
    void SelectNode(std::string_view n) override { Add("SelectNode %.*s", int(n.size()), n.data()); }
    void SetPivot(float x, float y, float z) override { Add("SetPivot %g %g %g", double(x), double(y), double(z)); }
    void AddPosKey(int f, float x, float y, float z) override {
        Add("AddPosKey %d %g %g %g", f, double(x), double(y), double(z));
    }
    void AddRotKey(int f, float a, float x, float y, float z) override {
        Add("AddRotKey %d %g %g %g %g", f, double(a), double(x), double(y), double(z));
    }
    void AddScaleKey(int f, float x, float y, float z) override {
        Add("AddScaleKey %d %g %g %g", f, double(x), double(y), double(z));
    }

private:
    // The object itself is argument 1 of a member function, so the format is number 2 and the
    // values start at 3; the compiler then checks each caller's arguments against its format.
    __attribute__((format(printf, 2, 3))) void Add(const char* format, ...) {
        // vsnprintf cuts a longer line to 199 characters and its zero byte, so a very long name is
        // recorded shortened.
        char buffer[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        calls.emplace_back(buffer);
    }
};

}  // namespace kv::animator::test
