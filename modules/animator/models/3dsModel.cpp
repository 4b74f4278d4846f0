/*
 * Collects the reader's calls into lists of materials and meshes, turns them into drawable form
 * and issues the GL calls for one pass. Setters act on a current mesh or material, so call order
 * decides where values land; keys and pivots arriving with no current mesh go to a root mesh whose
 * motion carries the whole model. Finish runs once, after loading and before drawing, and links
 * face groups to materials by pointer. Those pointers, like the current ones, survive later
 * additions because std::list does not move its elements.
 */
#include "modules/animator/models/3dsModel.h"

#include <algorithm>
#include <cmath>

#include "modules/animator/GlConstants.h"

namespace kv::animator {

namespace {

// Below this squared length an axis of the local matrix says nothing about
// direction; dividing by it would turn every vertex into NaN.
constexpr float kDegenerateAxis = 1e-12f;

struct Vec {
    float x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec At(const C3dsVertex& v) { return {v.x, v.y, v.z}; }

}  // namespace

// Blends linearly between the keys on either side of f, which requires keys sorted by frame. With
// keys at 0 and 10, f = 2.5 gives s = 0.25, so the result is 0.75 of the first plus 0.25 of the
// second.
std::optional<C3dsKey> C3dsTrack::Sample(float f) const {
    // The first key after f; a NaN f (a last frame of 0) finds none and takes
    // the last key.
    std::size_t i = 0;
    while (i < keys.size() && !(float(keys[i].frame) > f)) ++i;
    if (i == 0) return std::nullopt;
    const std::size_t k = i - 1;
    if (k + 1 == keys.size()) return keys[k];
    const C3dsKey& a = keys[k];
    const C3dsKey& b = keys[k + 1];
    // The search leaves a.frame <= f < b.frame, which keeps s within 0 to 1.
    const float s = a.frame == b.frame ? 0.0f : (f - float(a.frame)) / float(b.frame - a.frame);
    C3dsKey out = a;
    // Rotation keys go through here too, so angle and axis are blended component by component.
    for (int j = 0; j < 4; ++j) out.values[j] = (1.0f - s) * a.values[j] + s * b.values[j];
    return out;
}

void C3dsMesh::AddKey(C3dsTrack& track, int frame, std::initializer_list<float> values) {
    C3dsKey key;
    key.frame = std::int16_t(frame);
    // The list may hold at most four values; with three, the fourth stays 0.
    std::copy(values.begin(), values.end(), key.values);
    // upper_bound puts a key behind others of the same frame, so duplicates keep arrival order and
    // Sample uses the newest once f reaches that frame.
    auto at = std::upper_bound(track.keys.begin(), track.keys.end(), key.frame,
                               [](std::int16_t f, const C3dsKey& k) { return k.frame > f; });
    track.keys.insert(at, key);
    // A single key is not motion: until some track has two, the mesh is placed by its matrix and
    // its keys are not used.
    if (track.keys.size() > 1) animated = 1;
    if (key.frame > lastFrame) lastFrame = key.frame;
}

// The steps depend on each other: normals need local vertices and checked faces, and the additive
// split needs resolved materials. A second run would move the already local vertices again.
void C3dsMesh::Finish(const std::list<C3dsMaterial>& materials) {
    // 1. Into local coordinates.
    for (int axis = 0; axis < 3; ++axis) {
        // Column-major storage puts each axis in a column of four floats. A replaced axis is
        // written back, so drawing uses the same matrix as the division below.
        float* col = matrix + 4 * axis;
        if (col[0] * col[0] + col[1] * col[1] + col[2] * col[2] < kDegenerateAxis) {
            col[0] = col[1] = col[2] = 0.0f;
            col[axis] = 1.0f;
        }
    }
    const Vec x{matrix[0], matrix[1], matrix[2]}, y{matrix[4], matrix[5], matrix[6]},
        z{matrix[8], matrix[9], matrix[10]};
    const Vec o{matrix[12], matrix[13], matrix[14]};
    const float xx = Dot(x, x), yy = Dot(y, y), zz = Dot(z, z);
    for (auto& v : vertices) {
        // Projecting onto each axis undoes the matrix when the axes are perpendicular. With origin
        // (1,0,0), X axis (2,0,0) and vertex (5,0,0), d is (4,0,0) and x becomes 8 / 4 = 2;
        // drawing gives back 1 + 2 * 2 = 5.
        const Vec d = Sub(At(v), o);
        v.x = Dot(d, x) / xx;
        v.y = Dot(d, y) / yy;
        v.z = Dot(d, z) / zz;
        v.nx = v.ny = v.nz = 0.0f;
    }

    // Smoothing words follow the faces in file order, so they are taken
    // before faces naming a vertex the mesh lacks are dropped.
    const int vertexCount = int(vertices.size());
    // Taken before the resize, because group entries still use the file's numbering.
    const int fileFaces = int(faces.size());
    // Maps a file face number to its place after dropping, or -1. If face 1 of three is dropped
    // this holds 0, -1, 1, and a group entry of 2 becomes 1.
    std::vector<int> newIndex(faces.size(), -1);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        C3dsFace f = faces[i];
        f.smoothing = i < smoothing.size() ? smoothing[i] : 0;
        const bool inRange =
            f.a >= 0 && f.b >= 0 && f.c >= 0 && f.a < vertexCount && f.b < vertexCount && f.c < vertexCount;
        if (!inRange) continue;
        newIndex[i] = int(kept);
        // Compacting in place works because kept never passes i.
        faces[kept++] = f;
    }
    faces.resize(kept);

    // 2. Face normals.
    for (auto& f : faces) {
        const Vec p0 = At(vertices[std::size_t(f.a)]), p1 = At(vertices[std::size_t(f.b)]),
                  p2 = At(vertices[std::size_t(f.c)]);
        Vec n = Cross(Sub(p1, p0), Sub(p2, p1));
        const float len = std::sqrt(Dot(n, n));
        // A triangle without area keeps a zero normal instead of dividing by zero.
        if (len > 0.0f) n = {n.x / len, n.y / len, n.z / len};
        f.nx = n.x;
        f.ny = n.y;
        f.nz = n.z;
    }
    // 3. Vertex normals from the smoothed faces.
    for (const auto& f : faces) {
        // Only zero or nonzero matters here: the bits of two words are not compared, so all
        // smoothed faces at a vertex add to one normal.
        if (f.smoothing == 0) continue;
        for (int corner : {f.a, f.b, f.c}) {
            C3dsVertex& v = vertices[std::size_t(corner)];
            v.nx += f.nx;
            v.ny += f.ny;
            v.nz += f.nz;
        }
    }
    for (auto& v : vertices) {
        const float sq = v.nx * v.nx + v.ny * v.ny + v.nz * v.nz;
        // The sum is zero for a vertex used only by flat faces, or where normals cancel; it then
        // stays zero.
        if (sq > 0.0f) {
            const float len = std::sqrt(sq);
            v.nx /= len;
            v.ny /= len;
            v.nz /= len;
        }
    }
    // 4. Map coordinates.
    const std::size_t n = std::min(vertices.size(), mapCoords.size());
    for (std::size_t i = 0; i < n; ++i) {
        vertices[i].u = mapCoords[i].first;
        vertices[i].v = mapCoords[i].second;
    }
    if (n > 0) hasMapCoords = 1;
    // 5. Materials, and group entries renumbered past the dropped faces.
    for (auto& g : groups) {
        g.material = nullptr;
        for (const auto& m : materials) {
            // The first material of that name wins; without a match the pointer stays null and the
            // group goes to the first pass.
            if (m.name == g.materialName) {
                g.material = &m;
                break;
            }
        }
        std::vector<int> valid;
        valid.reserve(g.faces.size());
        for (int face : g.faces) {
            if (face >= 0 && face < fileFaces && newIndex[std::size_t(face)] >= 0) {
                valid.push_back(newIndex[std::size_t(face)]);
            }
        }
        g.faces = std::move(valid);
    }
    // 6. Additive groups are drawn in the second pass.
    std::vector<C3dsFaceGroup> first;
    for (auto& g : groups) {
        if (g.material != nullptr && g.material->additive != 0) {
            additiveGroups.push_back(std::move(g));
        } else {
            first.push_back(std::move(g));
        }
    }
    groups = std::move(first);
    // 7.
    smoothing.clear();
    smoothing.shrink_to_fit();
    mapCoords.clear();
    mapCoords.shrink_to_fit();
}

void C3dsMesh::ApplyKeyframes(GlApi& gl, float frame) const {
    if (animated == 0) {
        gl.MultMatrixf(matrix);
        return;
    }
    // Loops the animation over the longest track: with lastFrame 30, frame 37.5 plays as 7.5 and
    // frame 30 as 0.
    const float f = std::fmod(frame, float(lastFrame));
    const auto p = positions.Sample(f);
    const auto r = rotations.Sample(f);
    const auto s = scales.Sample(f);
    // GL applies the latest call to a vertex first, so reading upwards: move the pivot to the
    // origin, scale, rotate, move back, then shift to the key position. Reordering these calls
    // changes the pose.
    if (p) gl.Translate(p->values[0], p->values[1], p->values[2]);
    gl.Translate(pivot[0], pivot[1], pivot[2]);
    // Key angles are in radians and GL takes degrees, so 1.5708 becomes 90.
    if (r) gl.Rotate(r->values[0] * 57.29578f, r->values[1], r->values[2], r->values[3]);
    if (s) gl.Scale(s->values[0], s->values[1], s->values[2]);
    gl.Translate(-pivot[0], -pivot[1], -pivot[2]);
}

// Changes GL state without restoring it; DrawGroups saves the enables and depth mask around the
// call.
void C3dsMaterial::Apply(GlApi& gl) const {
    gl.Materialf(kGlFrontAndBack, kGlShininess, shininess);
    const float spec[4] = {specular.r, specular.g, specular.b, specular.a};
    const float emit[4] = {emission.r, emission.g, emission.b, emission.a};
    gl.Materialfv(kGlFrontAndBack, kGlSpecular, spec);
    gl.Materialfv(kGlFrontAndBack, kGlEmission, emit);
    if (additive != 0) {
        gl.Enable(kGlBlend);
        gl.BlendFunc(kGlOne, kGlOne);
        gl.Disable(kGlLighting);
        // Additive surfaces are still depth tested but do not write depth, so they cannot hide one
        // another.
        gl.DepthMask(false);
    } else {
        gl.DepthMask(true);
    }
    // Under the colour material mode set by BeginDraw this colour acts as both ambient and
    // diffuse; the ambient field is not sent.
    gl.Color4f(diffuse.r, diffuse.g, diffuse.b, diffuse.a);
    if (texture) {
        const unsigned target = texture->IsTwoD() ? kGlTexture2d : kGlTexture1d;
        gl.BindTexture(target, texture->GlName());
        gl.Enable(target);
    } else {
        gl.Disable(kGlTexture1d);
        gl.Disable(kGlTexture2d);
    }
}

void C3dsMesh::DrawGroups(GlApi& gl, int pass) const {
    static const C3dsMaterial kPlain;
    for (const auto& g : pass != 0 ? additiveGroups : groups) {
        // Saved for each group, so one material's blending, lighting or texture enables do not
        // carry over to the next.
        gl.PushAttrib(kGlEnableBit | kGlDepthBufferBit);
        // A group naming no material of the model is drawn plain white,
        // untextured.
        (g.material != nullptr ? *g.material : kPlain).Apply(gl);
        gl.Begin(kGlTriangles);
        for (int index : g.faces) {
            // Indices are used unchecked here and rely on Finish having filtered them.
            const C3dsFace& f = faces[std::size_t(index)];
            // A flat face sends one normal, which GL keeps for all three corners; a smoothed face
            // sends one per corner below.
            if (f.smoothing == 0) gl.Normal3d(f.nx, f.ny, f.nz);
            for (int corner : {f.a, f.b, f.c}) {
                const C3dsVertex& v = vertices[std::size_t(corner)];
                if (hasMapCoords != 0) gl.TexCoord2d(v.u, v.v);
                if (f.smoothing != 0) gl.Normal3d(v.nx, v.ny, v.nz);
                gl.Vertex3d(v.x, v.y, v.z);
            }
        }
        gl.End();
        gl.PopAttrib();
    }
}

void C3dsModel::Finish() {
    for (auto& mesh : meshes_) mesh.Finish(materials_);
}

void C3dsModel::Reset() {
    meshes_.clear();
    materials_.clear();
    // Both pointers aimed into the lists just cleared. The scale and texture resolver are kept for
    // the next load.
    currentMesh_ = nullptr;
    currentMaterial_ = nullptr;
    root_.positions.keys.clear();
    root_.rotations.keys.clear();
    root_.scales.keys.clear();
}

void C3dsModel::SetColor(int r, int g, int b) {
    if (currentMaterial_ == nullptr) return;
    C3dsMaterial& m = *currentMaterial_;
    const float k = 1.0f / 255.0f;
    // Only the low byte of each component counts, mapping 0 to 255 onto 0 to 1; alpha is left
    // alone.
    const float cr = float(r & 0xFF) * k, cg = float(g & 0xFF) * k, cb = float(b & 0xFF) * k;
    auto write = [&](CColorRGBA& c) {
        c.r = cr;
        c.g = cg;
        c.b = cb;
    };
    switch (m.selector) {
        case 0:
            write(m.ambient);
            break;
        case 1:
            write(m.diffuse);
            break;
        case 2:
            write(m.specular);
            break;
        case 4:
            // A transparency given as a colour replaces the diffuse colour, and anything but black
            // makes the material additive.
            m.additive = ((r | g | b) & 0xFF) != 0 ? 1 : 0;
            write(m.diffuse);
            break;
        default:
            break;
    }
}

void C3dsModel::SetAmount(float amount) {
    if (currentMaterial_ == nullptr) return;
    C3dsMaterial& m = *currentMaterial_;
    switch (m.selector) {
        case 3:
            m.shininess = amount;
            break;
        case 4:
            // An amount of 0.25 gives alpha 0.75 and additive drawing; 0 gives an opaque, normally
            // drawn material.
            m.diffuse.a = 1.0f - amount;
            m.additive = amount != 0.0f ? 1 : 0;
            break;
        case 5:
            // Uses the diffuse colour as it is now, so a diffuse colour arriving later does not
            // change the emission.
            m.emission = {amount * m.diffuse.r, amount * m.diffuse.g, amount * m.diffuse.b, amount * m.diffuse.a};
            break;
        case 10:
            m.mapAmount = amount;
            break;
        default:
            break;
    }
}

void C3dsModel::BeginObject(std::string_view name) {
    meshes_.emplace_back();
    currentMesh_ = &meshes_.back();
    currentMesh_->name = std::string(name);
}

void C3dsModel::AddVertex(float x, float y, float z) {
    if (currentMesh_ == nullptr) return;
    C3dsVertex v;
    v.x = x * scale_;
    v.y = y * scale_;
    v.z = z * scale_;
    currentMesh_->vertices.push_back(v);
}

void C3dsModel::AddMapCoord(float u, float v) {
    if (currentMesh_ != nullptr) currentMesh_->mapCoords.emplace_back(u, v);
}

void C3dsModel::AddMaterialFace(int face) {
    // The current group is held as an index because adding to the groups vector may move its
    // elements.
    if (currentMesh_ == nullptr || currentMesh_->currentGroup < 0) return;
    currentMesh_->groups[std::size_t(currentMesh_->currentGroup)].faces.push_back(face);
}

void C3dsModel::BeginFaceMaterial(std::string_view materialName) {
    if (currentMesh_ == nullptr) return;
    currentMesh_->groups.push_back(C3dsFaceGroup{std::string(materialName), nullptr, {}});
    currentMesh_->currentGroup = int(currentMesh_->groups.size()) - 1;
}

void C3dsModel::AddSmoothingGroup(std::uint32_t word) {
    if (currentMesh_ != nullptr) currentMesh_->smoothing.push_back(word);
}

void C3dsModel::BeginMaterial(std::string_view name) {
    materials_.emplace_back();
    currentMaterial_ = &materials_.back();
    currentMaterial_->name = std::string(name);
}

// Indices are stored as given and checked in Finish, when the vertex count is final.
void C3dsModel::AddFace(int a, int b, int c, int flag) {
    if (currentMesh_ == nullptr) return;
    C3dsFace f;
    f.a = a;
    f.b = b;
    f.c = c;
    f.flag = flag;
    currentMesh_->faces.push_back(f);
}

void C3dsModel::SetMatrix(std::span<const float, 12> rows) {
    if (currentMesh_ == nullptr) return;
    float* m = currentMesh_->matrix;
    for (int i = 0; i < 3; ++i) {
        m[4 * i + 0] = rows[std::size_t(3 * i + 0)];
        m[4 * i + 1] = rows[std::size_t(3 * i + 1)];
        m[4 * i + 2] = rows[std::size_t(3 * i + 2)];
        m[4 * i + 3] = 0.0f;
    }
    // Only the origin is a position and takes the scale; scaling the axes as well would enlarge
    // the mesh twice.
    m[12] = rows[9] * scale_;
    m[13] = rows[10] * scale_;
    m[14] = rows[11] * scale_;
    m[15] = 1.0f;
}

void C3dsModel::SetTextureMap(std::string_view name, std::string_view path) {
    CTextureNode* node = textureResolver_ ? textureResolver_(name, path) : nullptr;
    if (currentMaterial_ == nullptr) return;
    currentMaterial_->texture = TextureRef(node);
    // Set even when the resolver yields no node, so the material is still found by
    // NextTexturedMaterial and can be given a texture later.
    currentMaterial_->hasTextureMap = 1;
}

void C3dsModel::SelectNode(std::string_view name) {
    // If no mesh has the name this stays null, and the pivot and keys that follow go to the root
    // through KeyTarget. Among equal names the first mesh is taken.
    currentMesh_ = nullptr;
    for (auto& mesh : meshes_) {
        if (mesh.name == name) {
            currentMesh_ = &mesh;
            return;
        }
    }
}

void C3dsModel::SetPivot(float x, float y, float z) {
    C3dsMesh& m = KeyTarget();
    m.pivot[0] = x * scale_;
    m.pivot[1] = y * scale_;
    m.pivot[2] = z * scale_;
}

void C3dsModel::AddPosKey(int frame, float x, float y, float z) {
    C3dsMesh& m = KeyTarget();
    m.AddKey(m.positions, frame, {x * scale_, y * scale_, z * scale_});
}

void C3dsModel::AddRotKey(int frame, float angle, float ax, float ay, float az) {
    C3dsMesh& m = KeyTarget();
    // Angles and axes are not lengths, so the model scale is not applied; the same holds for scale
    // keys.
    m.AddKey(m.rotations, frame, {angle, ax, ay, az});
}

void C3dsModel::AddScaleKey(int frame, float sx, float sy, float sz) {
    C3dsMesh& m = KeyTarget();
    m.AddKey(m.scales, frame, {sx, sy, sz});
}

// Leaves one attribute push open, which the caller must pop after drawing.
void C3dsModel::BeginDraw(GlApi& gl) const {
    gl.PushAttrib(kGlEnableBit);
    gl.Enable(kGlColorMaterial);
    gl.ColorMaterial(kGlFrontAndBack, kGlAmbientAndDiffuse);
}

void C3dsModel::DrawStatic(GlApi& gl, int pass) const {
    BeginDraw(gl);
    for (const auto& mesh : meshes_) {
        gl.PushMatrix();
        gl.MultMatrixf(mesh.matrix);
        mesh.DrawGroups(gl, pass);
        gl.PopMatrix();
    }
    gl.PopAttrib();
}

void C3dsModel::DrawAnimated(GlApi& gl, float frame, int pass) const {
    BeginDraw(gl);
    const bool rootMoves = root_.animated != 0;
    if (rootMoves) {
        gl.PushMatrix();
        // Applied outside the mesh loop, so the root's motion is the parent of each mesh's own
        // transform.
        root_.ApplyKeyframes(gl, frame);
    }
    for (const auto& mesh : meshes_) {
        gl.PushMatrix();
        if (mesh.animated == 0) {
            gl.MultMatrixf(mesh.matrix);
        } else {
            mesh.ApplyKeyframes(gl, frame);
        }
        mesh.DrawGroups(gl, pass);
        gl.PopMatrix();
    }
    // Popped under the same condition as the push, to keep the matrix stack balanced.
    if (rootMoves) gl.PopMatrix();
    gl.PopAttrib();
}

C3dsMaterial* C3dsModel::FirstTexturedMaterial() { return NextTexturedMaterial(nullptr); }

// Passing null starts at the front, and passing the previous result continues behind it, so a loop
// ends on null. A material that is not in this model also yields null.
C3dsMaterial* C3dsModel::NextTexturedMaterial(const C3dsMaterial* material) {
    auto it = materials_.begin();
    if (material != nullptr) {
        while (it != materials_.end() && &*it != material) ++it;
        if (it != materials_.end()) ++it;
    }
    for (; it != materials_.end(); ++it)
        if (it->hasTextureMap != 0) return &*it;
    return nullptr;
}

}  // namespace kv::animator
