#pragma once
// The one logical bar ruler of the song, shown by four ruler layouts (the
// arranger's, the 3D animator's, the generators' and the mixer's): lays them
// out from the skin, keeps the one of the current scene as the shared ruler,
// hands the state on when the scene changes, applies clicks and frames on
// the ruler and sends a changed loop range to the audio side.
#include <cstdint>
#include <string>

#include "shell/state/SkinEngine.h"
#include "shell/state/kv_TaktLeiste.h"

namespace kv::shell {

class SoundBridge;

class RulerGlue {
public:
    kv_TaktLeiste arrangerRuler, animatorRuler, matrixRuler, mixerRuler;
    kv_TaktLeiste* sharedRuler = &arrangerRuler;
    // Drawing waits for the main loop.
    bool mainLoopStarted = false;

    // Lays out the four rulers from their source elements (the mixer's from
    // MAIN's cells over the song view the mixer leaves, when the skin's
    // MA_TRACKWINDOW tells it: MIXERLEFT, MIXERWIDTH) and colours them
    // from the skin's "TAKTPASSIV", "TAKTPLAY" and "TAKTLOOP".
    void InitRulers(SkinEngine& engine);
    // The ruler of a scene (other scenes keep the shared one).
    kv_TaktLeiste& RulerOf(const std::string& scene);
    // The scene's element-name prefix; empty for scenes without a ruler.
    static std::string PrefixOf(const std::string& scene);

    void CopyRulerState(kv_TaktLeiste& source, kv_TaktLeiste& target);
    void SetRulerPlayPos(int32_t bar) { sharedRuler->PlayPos(bar); }
    void SetRulerScrollPos(int32_t position) { sharedRuler->ScrollPos(position); }
    int32_t GetRulerScrollPos() const { return sharedRuler->ScrollPos(); }
    // While looping, the range after the check goes to the audio side in beats.
    int32_t RulerFrameCheck(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, int32_t& scrollPosDown,
                            int32_t& scrollPosUp, bool looping, SoundBridge* bridge);
    void ResetRulerLoop();
    void UpdateRuler(SkinEngine& engine, const std::string& scene, bool Paintforceflag);

    // Whether a scene point lies on the shared ruler's row in that scene.
    bool OnRuler(const std::string& scene, int32_t x, int32_t y) const;

private:
    // The row of each layout's cells in its scene, for hit tests.
    struct Row {
        int32_t top = 0, height = 0;
    };
    Row rows_[4];
    const Row& RowOf(const kv_TaktLeiste& ruler) const;
    // The ruler that drew last; another one draws all of its cells.
    const kv_TaktLeiste* drawn_ = nullptr;
};

}  // namespace kv::shell
