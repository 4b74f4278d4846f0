#pragma once
// The shared, use-counted textures of the animator. Nodes hold a picture and
// its texture options; a realise pass (GL context current) frees the nodes
// nobody uses and uploads the new and changed ones through an uploader, so
// these rules are testable without GL.
//
// Every holder of a node holds a TextureRef: a use for as long as it keeps
// the node, so a node never goes while anything can still draw with it.
#include <cstdint>
#include <list>
#include <memory>

#include "modules/animator/Picture.h"

namespace kv::animator {

class CTextureCache;
class CTextureNode;

struct TextureOptions {
    int filter = 0;  // 0 none, 1 linear, above 1 mipmaps
    int tileS = 0;
    int tileT = 0;
    int clampS = 0;
    int clampT = 0;
    friend bool operator==(const TextureOptions&, const TextureOptions&) = default;
};

// What puts a node's picture into the GL context and takes it out again.
class TextureUploader {
public:
    virtual ~TextureUploader() = default;
    // The texture name, 0 when none was made. twoD tells whether the
    // uploaded texture is two-dimensional.
    virtual unsigned Upload(const CTextureNode& node, bool sixteenBit, bool& twoD) = 0;
    virtual void Delete(unsigned name) = 0;
};

class CTextureNode : public CPicture {
public:
    CTextureNode(const CTextureNode&) = delete;
    CTextureNode& operator=(const CTextureNode&) = delete;
    ~CTextureNode() override = default;

    void AddRef();
    void Release();
    int UseCount() const { return useCount_; }

    unsigned GlName() const { return glName_; }
    bool IsTwoD() const { return twoD_; }
    bool IsCurrent() const { return current_; }
    const TextureOptions& Options() const { return options_; }
    // Both mark the node for a new upload.
    void SetOptions(const TextureOptions& options);
    void SetPicture(const CPicture& picture);
    // Kept for the next upload without asking for one.
    void StoreOptions(const TextureOptions& options) { options_ = options; }
    void MarkChanged();

    // The node of objects with no texture: no pixels, GL name 0.
    static CTextureNode& Empty();

private:
    friend class CTextureCache;
    explicit CTextureNode(CTextureCache* owner) : owner_(owner) {}

    unsigned glName_ = 0;
    bool twoD_ = true;
    CTextureCache* owner_ = nullptr;
    TextureOptions options_;
    bool current_ = false;
    int useCount_ = 0;
    bool permanent_ = false;
};

// One use of a node, taken on binding and given back on rebinding or
// destruction.
class TextureRef {
public:
    TextureRef() = default;
    explicit TextureRef(CTextureNode* node) : node_(node) {
        if (node_ != nullptr) node_->AddRef();
    }
    TextureRef(const TextureRef& other) : TextureRef(other.node_) {}
    TextureRef(TextureRef&& other) noexcept : node_(other.node_) { other.node_ = nullptr; }
    TextureRef& operator=(TextureRef other) noexcept {
        std::swap(node_, other.node_);
        return *this;
    }
    ~TextureRef() {
        if (node_ != nullptr) node_->Release();
    }
    CTextureNode* Get() const { return node_; }
    CTextureNode* operator->() const { return node_; }
    explicit operator bool() const { return node_ != nullptr; }

private:
    CTextureNode* node_ = nullptr;
};

class CTextureCache {
public:
    CTextureCache() = default;
    CTextureCache(const CTextureCache&) = delete;
    CTextureCache& operator=(const CTextureCache&) = delete;
    // Nodes still in use outlive the cache and go with their last use.
    ~CTextureCache();

    // New nodes have use count 0: the next pass frees them unless taken.
    CTextureNode* CreateNode(const CPicture& picture, const TextureOptions& options);
    CTextureNode* CreateBlankNode();

    // 1, or 0 when an upload threw (the pass runs again next frame).
    int Realise(TextureUploader& uploader);
    // Before the GL context goes: every node forgets its texture.
    void DropAll(TextureUploader& uploader);
    void SetSixteenBit(bool sixteenBit);

    bool IsRealised() const { return realised_; }
    bool SixteenBit() const { return sixteenBit_; }
    std::size_t NodeCount() const { return nodes_.size(); }
    void MarkUnrealised() { realised_ = false; }

private:
    std::list<std::unique_ptr<CTextureNode>> nodes_;
    bool realised_ = true;
    bool sixteenBit_ = false;
};

}  // namespace kv::animator
