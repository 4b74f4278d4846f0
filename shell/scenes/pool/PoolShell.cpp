// The pool's part of the shell's start-up, passes and keys: the archive view
// and its flags, the main loop's previews and menus, and the pool's keys.
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/pool/kv_SamplePool.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

void kv_SamplePool::StartPool(const std::string& arrangerConstants) {
    SoundBridge& b = *shell_.bridge;
    // Both block types read the one block file of the archive.
    if (!samples.folders.blockFile.empty()) {
        b.SetPathForBlockType(samples.folders.blockFile, 1);
        b.SetPathForBlockType(samples.folders.blockFile, 2);
    }
    SkinEngine& e = *shell_.engine;
    const int32_t poolScene = organizer_ ? organizer_->GetSceneIndex("SAMPLEPOOL") : 0;
    const Rect4 r = e.ElementRect(SAMPLE_WINDOW_I);
    const uint64_t parent = e.SceneWindowHandle(poolScene);
    if (SAMPLE_WINDOW_I != 0) b.CreateArchiveView(arrangerConstants, r.left, r.top, r.width, r.height, parent);
    b.SetArchiveMouseFlags(&archiveLeftFlag, &archiveRightFlag, &archivePreviewFlag);
    b.SetContexMenuFlags(&clipClickedFlag, &archiveClickedFlag);
}

void kv_SamplePool::PoolPass() {
    ReportDamage();
    if (archivePreviewFlag != 0) {
        archivePreviewFlag = 0;
        PreviewClicked();
    }
    if (archiveLeftFlag != 0) {
        archiveLeftFlag = 0;
        if (organizer_ && organizer_->poolInUse) ShowClickedName();
    }
    if (archiveRightFlag != 0) {
        archiveRightFlag = 0;
        if (organizer_ && organizer_->poolInUse) ArchiveRightClick();
    }
}

bool kv_SamplePool::PoolKey(int32_t keyCode) {
    if (!organizer_ || !organizer_->poolInUse) return false;
    if (keyCode == kKeyUp) {
        LineUpPool();
        return true;
    }
    if (keyCode == kKeyDown) {
        LineDownPool();
        return true;
    }
    if (keyCode == kKeyDelete && actualGroupNum == allSamples::kUserCategory) {
        OrganizeContextMenu("M_DELETE_SAMPLE");
        return true;
    }
    return false;
}

}  // namespace kv::shell
