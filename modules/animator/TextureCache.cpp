/*
 * Counts the uses of textures and leaves the GL work to a later pass. Taking a first use, dropping
 * the last one or changing a node merely clears the cache's realised flag; Realise then removes
 * unused nodes and uploads those without a current texture. GL names are deleted through the
 * uploader in Realise and DropAll, not when a node is released.
 */
#include "modules/animator/TextureCache.h"

#include <new>

#include "common/KvException.h"

namespace kv::animator {

void CTextureNode::AddRef() {
    if (useCount_++ == 0 && owner_ != nullptr) owner_->MarkUnrealised();
}

void CTextureNode::Release() {
    if (useCount_ > 0) --useCount_;
    // The permanent node stops here whatever its count, so it is never deleted. Another unused
    // node waits for its cache's next pass, as deleting its GL name takes an uploader.
    if (useCount_ != 0 || permanent_) return;
    if (owner_ != nullptr) {
        owner_->MarkUnrealised();
    } else {
        delete this;  // outlived its cache; this was the last use
    }
}

void CTextureNode::MarkChanged() {
    current_ = false;
    if (owner_ != nullptr) owner_->MarkUnrealised();
}

void CTextureNode::SetOptions(const TextureOptions& options) {
    options_ = options;
    MarkChanged();
}

void CTextureNode::SetPicture(const CPicture& picture) {
    CopyFrom(picture);
    MarkChanged();
}

CTextureNode& CTextureNode::Empty() {
    // Allocated and not destroyed at exit, so references dropped late still find a live node.
    static CTextureNode* empty = [] {
        auto* node = new CTextureNode(nullptr);
        node->permanent_ = true;
        node->current_ = true;
        return node;
    }();
    return *empty;
}

CTextureCache::~CTextureCache() {
    for (auto& node : nodes_) {
        node->owner_ = nullptr;
        // Gives up ownership without deleting: the last Release finds owner_ null and deletes the
        // node itself. Unused nodes go with the list.
        if (node->useCount_ > 0) (void)node.release();
    }
}

CTextureNode* CTextureCache::CreateNode(const CPicture& picture, const TextureOptions& options) {
    try {
        auto node = std::unique_ptr<CTextureNode>(new CTextureNode(this));
        node->CopyFrom(picture);
        node->options_ = options;
        nodes_.push_back(std::move(node));
    } catch (const std::bad_alloc&) {
        CKvNoMemoryException e;
        KvReportError(e);
        return nullptr;
    }
    realised_ = false;
    return nodes_.back().get();
}

CTextureNode* CTextureCache::CreateBlankNode() {
    CPicture blank;
    // One 3-byte pixel in a row padded to 4 bytes.
    blank.Create(1, 1, 3, 1);
    blank.ClearPixels();
    return CreateNode(blank, TextureOptions{});
}

int CTextureCache::Realise(TextureUploader& uploader) {
    for (auto it = nodes_.begin(); it != nodes_.end();) {
        CTextureNode& node = **it;
        if (node.useCount_ == 0) {
            if (node.glName_ != 0) uploader.Delete(node.glName_);
            it = nodes_.erase(it);
            continue;
        }
        if (node.glName_ == 0 || !node.current_) {
            try {
                bool twoD = true;
                unsigned name = uploader.Upload(node, sixteenBit_, twoD);
                // The old texture goes only after Upload has returned, so an upload that throws
                // leaves the node its former one. A name the uploader reused must not be deleted.
                if (node.glName_ != 0 && node.glName_ != name) uploader.Delete(node.glName_);
                node.glName_ = name;
                node.twoD_ = twoD;
                node.current_ = name != 0;
            } catch (_CKvException& e) {
                KvReportError(e);
                // Nodes uploaded before this one stay current, so a repeated pass does not upload
                // them again.
                return 0;
            } catch (const std::bad_alloc&) {
                CKvNoMemoryException e;
                KvReportError(e);
                return 0;
            }
        }
        ++it;
    }
    realised_ = true;
    return 1;
}

void CTextureCache::DropAll(TextureUploader& uploader) {
    for (auto& node : nodes_) {
        if (node->glName_ != 0) uploader.Delete(node->glName_);
        node->glName_ = 0;
        node->current_ = false;
    }
    realised_ = false;
}

void CTextureCache::SetSixteenBit(bool sixteenBit) {
    if (sixteenBit == sixteenBit_) return;
    sixteenBit_ = sixteenBit;
    for (auto& node : nodes_) node->current_ = false;
    realised_ = false;
}

}  // namespace kv::animator
