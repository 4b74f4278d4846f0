/*
 * Exposes a texture node's tiling, clamping and filter options and its picture to the document as
 * a property. The parameter setters only store options in the node; RealizeParam asks for the
 * upload, so several settings can share one. Uses the document takes are counted in documentUses_
 * besides the node's own count, and node_ must hold a node throughout.
 */
#include "modules/animator/TextureProp.h"

#include "common/KvException.h"
#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"

namespace kv::animator {
namespace {

// Both tables and the switches in GetParamByIndex and SetParamByIndex share one order; an entry
// moved in one must move in all.
const KVGUID* const kPropParams[3] = {&KvId::TextureTile, &KvId::TextureClamp, &KvId::TextureMipmap};
const char* const kPropDescr[3] = {"Kacheln", "Clamp", "Filter"};

// An unknown id gives -1, which falls into the default case of the by-index methods: reading
// leaves out untouched, writing stores nothing.
int PropParamIndex(const KVGUID& id) {
    for (int i = 0; i < 3; ++i)
        if (*kPropParams[i] == id) return i;
    return -1;
}

}  // namespace

CTextureProp::~CTextureProp() {
    // The uses the document took and did not give back go with the property;
    // its own use goes with node_.
    for (; documentUses_ > 0; --documentUses_) node_->Release();
}

void CTextureProp::GetGUID(KVGUID& out) { out = KvId::Texture; }

void CTextureProp::GetParamGUID(int index, KVGUID& out) {
    if (index >= 0 && index < 3) out = *kPropParams[index];
}

void CTextureProp::GetParam(const KVGUID& id, UNIPARAM& out) { GetParamByIndex(PropParamIndex(id), out); }

void CTextureProp::GetParamByIndex(int index, UNIPARAM& out) {
    const TextureOptions& o = node_->Options();
    switch (index) {
        case 0:
            out.iVal = o.tileS;
            break;
        case 1:
            out.iVal = o.clampS;
            break;
        case 2:
            out.iVal = o.filter;
            break;
        default:
            break;
    }
}

const char* CTextureProp::GetParamDescr(int index) { return index >= 0 && index < 3 ? kPropDescr[index] : nullptr; }

void CTextureProp::SetParam(const KVGUID& id, const UNIPARAM& value) { SetParamByIndex(PropParamIndex(id), value); }

void CTextureProp::SetParamByIndex(int index, const UNIPARAM& value) {
    TextureOptions o = node_->Options();
    switch (index) {
        case 0:
            o.tileS = o.tileT = value.iVal;
            break;
        case 1:
            o.clampS = o.clampT = value.iVal;
            break;
        case 2:
            o.filter = value.iVal;
            break;
        default:
            return;
    }
    // Uploaded with the property's next realisation.
    node_->StoreOptions(o);
}

void CTextureProp::RealizeParam() { node_->MarkChanged(); }

void CTextureProp::GetModuleGUID(KVGUID& out) { out = KvId::AnimatorModule; }

int CTextureProp::AddRef() {
    node_->AddRef();
    ++documentUses_;
    return documentUses_;
}

int CTextureProp::Release() {
    // Surplus releases stop here, so the document cannot give back the use node_ itself holds.
    if (documentUses_ == 0) return -1;
    --documentUses_;
    node_->Release();
    return documentUses_;
}

void CTextureProp::SetFilePath(const char* path) {
    // The name is kept even when the fetch below fails, and a null path counts as empty.
    path_ = path != nullptr ? path : "";
    try {
        if (module_.FetchPicture(path_, *node_.Get())) node_->MarkChanged();
    } catch (_CKvException& e) {
        KvReportError(e);
    } catch (...) {
    }
}

}  // namespace kv::animator
