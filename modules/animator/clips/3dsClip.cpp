/*
 * Loads a 3DS model and draws it in two passes. The parameter setters mostly just store: file name
 * and scale take effect at the next RealizeParam, while speed, culling and lighting are read at
 * each draw. RealizeParam rebuilds the model and puts the bound texture properties on its textured
 * materials, slot by slot in the model's order. Both passes go through DrawModel, and only the
 * first applies the motion.
 */
#include "modules/animator/clips/3dsClip.h"

#include <cstdio>

#include "common/KvException.h"
#include "common/KvIds.h"
#include "modules/animator/ChunkStream.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/GlConstants.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/clips/ModelPath.h"
#include "modules/animator/models/3dsReader.h"

namespace kv::animator {
namespace {

constexpr const char* kEmptySlot = "<leer>";

const KVGUID* const kSlotIds[C3dsClip::kSlots] = {&KvId::Texture1, &KvId::Texture2, &KvId::Texture3,
                                                  &KvId::Texture4, &KvId::Texture5, &KvId::Texture6};

// A failed load leaves the clip empty and the song playing; the user learns
// of it from the log rather than from a box per clip.
void LogLoadFailure(const std::string& name, const char* why) {
    std::fprintf(stderr, "animator: model \"%s\" not loaded: %s\n", name.c_str(), why);
}

}  // namespace

// Make is handed model_, which is declared ahead of motion_ and so already exists here.
C3dsClip::C3dsClip(FolderSource objectFolder)
    : motion_(CModelMotion::Make(0, model_)), objectFolder_(std::move(objectFolder)) {
    slotDescr_.fill(kEmptySlot);
    // A null string is stored as an empty name. The pointer given back belongs to fileName_ and
    // holds only until the name changes.
    RegisterParam(
        PT_STRING, "Dateiname", KvId::Filename,
        [this](const UNIPARAM& v) { fileName_ = v.szVal != nullptr ? v.szVal : ""; },
        [this](UNIPARAM& out) { out.szVal = fileName_.c_str(); });
    RegisterParam(
        PT_DOUBLE, "Skalierung", KvId::ScaleFactor, [this](const UNIPARAM& v) { scale_ = float(v.dVal); },
        [this](UNIPARAM& out) { out.dVal = double(scale_); });
    RegisterParam(
        PT_INT, "Face culling", KvId::_3DSCullFace, [this](const UNIPARAM& v) { cullFace_ = v.iVal; },
        [this](UNIPARAM& out) { out.iVal = cullFace_; });
    RegisterParam(
        PT_INT, "Two side lighting", KvId::_3DSTwoSide, [this](const UNIPARAM& v) { twoSide_ = v.iVal; },
        [this](UNIPARAM& out) { out.iVal = twoSide_; });
    RegisterParam(
        PT_INT, "Funktion", KvId::FunctionNo,
        [this](const UNIPARAM& v) {
            // Limited to 0 to 4, so -2 gives 0 and 7 gives 4. The motion is replaced at once,
            // without a new load.
            function_ = v.iVal < 1 ? 0 : (v.iVal > 3 ? 4 : v.iVal);
            motion_ = CModelMotion::Make(function_, model_);
        },
        [this](UNIPARAM& out) { out.iVal = function_; });
    RegisterParam(
        PT_DOUBLE, "Geschwindigkeit", KvId::_3DSSpeed, [this](const UNIPARAM& v) { speed_ = v.dVal; },
        [this](UNIPARAM& out) { out.dVal = speed_; });
    for (int i = 0; i < kSlots; ++i) {
        RegisterPropertySlot(
            kEmptySlot, *kSlotIds[i],
            [this, i](IPropertyObj* prop) {
                // Only this module's texture properties carry a texture node.
                auto* texture = dynamic_cast<CTextureProp*>(prop);
                // A null property is turned down here too, and the slot keeps what it had.
                if (texture == nullptr) return 0;
                Bind(i, texture);
                return 1;
            },
            [this, i]() -> IPropertyObj* { return slots_[std::size_t(i)]; });
    }
}

void C3dsClip::GetGUID(KVGUID& out) { out = KvId::_3DSClip; }

IArrangeObj* C3dsClip::Clone() { return FinishClone(new C3dsClip(objectFolder_)); }

const char* C3dsClip::GetPropertySlotDescr(int index) {
    return index >= 0 && index < kSlots ? slotDescr_[std::size_t(index)].c_str() : nullptr;
}

// Slot 0 is the first textured material; null when the model has fewer than index + 1 of them.
C3dsMaterial* C3dsClip::TexturedMaterial(int index) {
    C3dsMaterial* m = model_.FirstTexturedMaterial();
    for (int i = 0; i < index && m != nullptr; ++i) m = model_.NextTexturedMaterial(m);
    return m;
}

// Works before a model is loaded: the property is then only remembered, and RealizeParam puts it
// on the material later. prop must not be null.
void C3dsClip::Bind(int slot, CTextureProp* prop) {
    if (C3dsMaterial* m = TexturedMaterial(slot)) C3dsModel::SetMaterialTexture(*m, prop->Node().Get());
    slots_[std::size_t(slot)] = prop;
}

void C3dsClip::RealizeParam() {
    model_.Reset();
    model_.SetScale(scale_);
    const std::string folder = objectFolder_ ? objectFolder_() : std::string();
    const std::optional<std::string> path = FindModelFile(folder, fileName_);
    if (!path) {
        // A clip without a file name is simply empty and not worth a log line.
        if (!fileName_.empty()) LogLoadFailure(fileName_, "no such file in the objects folder");
        return;
    }
    int result = 0;
    try {
        FileChunkStream stream(*path);
        C3dsReader reader;
        result = reader.Read(stream, model_, *path);
    } catch (_CKvException& e) {
        // The error text can be null, in which case the error's name is logged.
        LogLoadFailure(fileName_, e.GetErrorText() != nullptr ? e.GetErrorText() : e.GetErrorName());
        return;
    }
    if (result == 0) {
        LogLoadFailure(fileName_, "not a readable 3DS file");
        return;
    }
    model_.Finish();
    C3dsMaterial* m = model_.FirstTexturedMaterial();
    int i = 0;
    // Properties bound earlier are put on the materials of the new load. With two textured
    // materials, slots 0 and 1 take their names and 2 to 5 are labelled empty; a property in a
    // slot without a material stays there for a later load.
    for (; i < kSlots && m != nullptr; ++i, m = model_.NextTexturedMaterial(m)) {
        slotDescr_[std::size_t(i)] = C3dsModel::MaterialName(*m);
        if (slots_[std::size_t(i)] != nullptr) C3dsModel::SetMaterialTexture(*m, slots_[std::size_t(i)]->Node().Get());
    }
    for (; i < kSlots; ++i) slotDescr_[std::size_t(i)] = kEmptySlot;
}

void C3dsClip::DrawModel(RenderContext& rc, int pass, bool move) {
    GlApi& gl = *rc.gl;
    // These two groups hold the light model and the enable switches changed below, so PopAttrib
    // gives the caller its own settings back.
    gl.PushAttrib(kGlLightingBit | kGlEnableBit);
    if (cullFace_ != 0) {
        gl.Enable(kGlCullFace);
    } else {
        gl.Disable(kGlCullFace);
    }
    gl.LightModeli(kGlLightModelTwoSide, twoSide_ != 0 ? 1 : 0);
    gl.Enable(kGlDepthTest);
    gl.PushMatrix();
    if (move) motion_->Apply(rc);
    // Read after the motion has run, so a change it makes to the model's frame counts in this
    // draw.
    const COrientedFrame& f = model_;
    gl.Translate(f.position.x, f.position.y, f.position.z);
    // Column by column, as GL expects: right, up, the reverse of direction, and no translation,
    // which Translate has already done. The default frame looks along (0, 0, -1), so its third
    // column is (0, 0, 1) and the matrix is the identity.
    const float placement[16] = {float(f.right.x),
                                 float(f.right.y),
                                 float(f.right.z),
                                 0.0f,
                                 float(f.up.x),
                                 float(f.up.y),
                                 float(f.up.z),
                                 0.0f,
                                 float(-f.direction.x),
                                 float(-f.direction.y),
                                 float(-f.direction.z),
                                 0.0f,
                                 0.0f,
                                 0.0f,
                                 0.0f,
                                 1.0f};
    gl.MultMatrixf(placement);
    // Time in beats times frames a beat: speed 2 at time 3 asks for frame 6.
    model_.DrawAnimated(gl, float(speed_ * rc.time), pass);
    gl.PopMatrix();
    gl.PopAttrib();
}

void C3dsClip::DrawContent(RenderContext& rc) { DrawModel(rc, 0, true); }

void C3dsClip::DrawBlendedContent(RenderContext& rc) {
    DrawModel(rc, 1, false);
    // The current colour is not in the attribute groups DrawModel saves, so it is set to white for
    // whatever is drawn next.
    rc.gl->Color3ub(255, 255, 255);
}

}  // namespace kv::animator
