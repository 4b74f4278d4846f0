// The shell's part of the sample pool: reading the database at start-up,
// the archive view and its flags, the main loop's previews and menus, and the
// pool's keys.
#include "shell/scenes/SceneOrganizer.h"
#include "shell/scenes/pool/kv_SamplePool.h"
#include "shell/state/SkinEngine.h"
#include "shell/state/SoundBridge.h"
#include "shell/state/UniMatrix.h"

namespace kv::shell {

bool UniMatrix::ReadSampleDatabase() {
    scenes_.Pool().samples.ReadSampleDatabase();
    return true;
}

void UniMatrix::StartPool(const std::string& arrangerConstants) {
    SoundBridge& b = *shell_.bridge;
    kv_SamplePool& pool = scenes_.Pool();
    // Both block types read the one block file of the archive.
    if (!pool.samples.folders.blockFile.empty()) {
        b.SetPathForBlockType(pool.samples.folders.blockFile, 1);
        b.SetPathForBlockType(pool.samples.folders.blockFile, 2);
    }
    SkinEngine& e = *shell_.engine;
    const int32_t poolScene = scenes_.Organizer().GetSceneIndex("SAMPLEPOOL");
    // The pool lies in the main scene, centred on the screen: a sample
    // dropped back onto it is no drop into a scene.
    const Rect4 main = e.SceneRect(scenes_.Organizer().GetSceneIndex("MAIN")), place = e.SceneRect(poolScene);
    poolSceneRect = {centerX + main.left + place.left, centerY + main.top + place.top, place.width, place.height};
    const Rect4 r = e.ElementRect(pool.SAMPLE_WINDOW_I);
    const uint64_t parent = e.SceneWindowHandle(poolScene);
    if (pool.SAMPLE_WINDOW_I != 0) b.CreateArchiveView(arrangerConstants, r.left, r.top, r.width, r.height, parent);
    b.SetArchiveMouseFlags(&archiveLeftFlag, &archiveRightFlag, &archivePreviewFlag);
    b.SetContexMenuFlags(&clipClickedFlag, &archiveClickedFlag);
}

void UniMatrix::PoolPass() {
    kv_SamplePool& pool = scenes_.Pool();
    pool.ReportDamage();
    if (archivePreviewFlag != 0) {
        archivePreviewFlag = 0;
        pool.PreviewClicked();
    }
    if (archiveLeftFlag != 0) {
        archiveLeftFlag = 0;
        if (scenes_.Organizer().poolInUse) pool.ShowClickedName();
    }
    if (archiveRightFlag != 0) {
        archiveRightFlag = 0;
        if (scenes_.Organizer().poolInUse) pool.ArchiveRightClick();
    }
    // The archive view draws only when asked.
    if (SampleWindowUpdateDue()) shell_.bridge->SendProxyCommand("UpdateSampleWindow", 0);
}

bool UniMatrix::PoolKey(int32_t keyCode) {
    if (!scenes_.Organizer().poolInUse) return false;
    kv_SamplePool& pool = scenes_.Pool();
    if (keyCode == kKeyUp) {
        pool.LineUpPool();
        return true;
    }
    if (keyCode == kKeyDown) {
        pool.LineDownPool();
        return true;
    }
    if (keyCode == kKeyDelete && pool.actualGroupNum == allSamples::kUserCategory) {
        pool.OrganizeContextMenu("M_DELETE_SAMPLE");
        return true;
    }
    return false;
}

}  // namespace kv::shell
