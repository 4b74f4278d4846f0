#pragma once
// The texture property: a named picture of the resource file, bound by the
// document to clip slots. It holds a use of its node for as long as it lives,
// besides the uses the document takes through it.
#include <string>

#include "common/ModuleInterfaces.h"
#include "modules/animator/TextureCache.h"

namespace kv::animator {

class CAnimatorPlugin;

class CTextureProp final : public IPropertyObj {
public:
    CTextureProp(CAnimatorPlugin& module, CTextureNode* node) : module_(module), node_(node) {}
    ~CTextureProp() override;
    CTextureProp(const CTextureProp&) = delete;
    CTextureProp& operator=(const CTextureProp&) = delete;

    void GetGUID(KVGUID& out) override;
    int GetParamCnt() override { return 3; }
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int) override { return PT_INT; }
    const char* GetParamDescr(int index) override;
    void RealizeParam() override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;

    void GetModuleGUID(KVGUID& out) override;
    int AddRef() override;
    int Release() override;
    // Loads the resource entry of that name into the node; a name the file
    // lacks keeps the picture the node has.
    void SetFilePath(const char* path) override;
    const char* GetFilePath() override { return path_.c_str(); }

    // A further use of the node, for a clip that binds this property.
    TextureRef Node() const { return node_; }

private:
    CAnimatorPlugin& module_;
    TextureRef node_;
    std::string path_;
    int documentUses_ = 0;
};

}  // namespace kv::animator
