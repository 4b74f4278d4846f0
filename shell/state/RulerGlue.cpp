#include "shell/state/RulerGlue.h"

#include "shell/state/ShellState.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {

void RulerGlue::InitRulers(SkinEngine& e) {
    struct Layout {
        kv_TaktLeiste* ruler;
        const char* source;
        int32_t cells, nameOffset;
    };
    const Layout layouts[] = {
        {&arrangerRuler, "MA_TAKT_01", 20, 0},
        {&animatorRuler, "AN_TAKT_03", 18, 2},
        {&matrixRuler, "DM_TAKT_01", 20, 0},
        {&mixerRuler, "MA_TAKT_08", 7, 7},
    };
    const std::string passive = e.ApplicationSpecial("TAKTPASSIV");
    const std::string play = e.ApplicationSpecial("TAKTPLAY");
    const std::string loop = e.ApplicationSpecial("TAKTLOOP");
    for (size_t i = 0; i < 4; ++i) {
        const Layout& l = layouts[i];
        const Rect4 r = e.ElementRect(e.ElementIndex(l.source));
        l.ruler->init(l.cells, kv_TaktLeiste::kMaxBar, r.left, r.top, r.width, r.height, l.nameOffset, 0);
        l.ruler->SetColors(passive, play, loop);
        rows_[i] = {r.top, r.height};
    }
    sharedRuler = &arrangerRuler;
}

const RulerGlue::Row& RulerGlue::RowOf(const kv_TaktLeiste& ruler) const {
    if (&ruler == &animatorRuler) return rows_[1];
    if (&ruler == &matrixRuler) return rows_[2];
    if (&ruler == &mixerRuler) return rows_[3];
    return rows_[0];
}

kv_TaktLeiste& RulerGlue::RulerOf(const std::string& scene) {
    if (sameName(scene, "MAIN")) return arrangerRuler;
    if (sameName(scene, "MIXER")) return mixerRuler;
    if (sameName(scene, "ANIMATOR")) return animatorRuler;
    for (const char* s : {"DRUMMATRIX", "HYPERGENERATOR", "BASSGENERATOR"})
        if (sameName(scene, s)) return matrixRuler;
    return *sharedRuler;
}

std::string RulerGlue::PrefixOf(const std::string& scene) {
    struct Prefix {
        const char* scene;
        const char* prefix;
    };
    static constexpr Prefix prefixes[] = {
        {"MAIN", "MA_"},       {"MIXER", "MA_"},          {"ANIMATOR", "AN_"},
        {"DRUMMATRIX", "DM_"}, {"HYPERGENERATOR", "HG_"}, {"BASSGENERATOR", "BG_"},
    };
    for (const Prefix& p : prefixes)
        if (sameName(scene, p.scene)) return p.prefix;
    return {};
}

void RulerGlue::CopyRulerState(kv_TaktLeiste& source, kv_TaktLeiste& target) {
    if (&source != &target) {
        const int32_t n = std::min(source.GetTaktAnzahl(), target.GetTaktAnzahl());
        for (int32_t b = 1; b <= n; ++b) target.SetTaktstatus(b, source.GetTaktstatus(b));
        target.SetLoopStart(source.GetLoopStart());
        target.SetLoopEnd(source.GetLoopEnd());
        target.SetLastSceneID(source.GetLastSceneID());
        target.ScrollPos(source.ScrollPos());
        target.PlayPos(source.PlayPos());
    }
    sharedRuler = &target;
}

int32_t RulerGlue::RulerFrameCheck(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, int32_t& scrollPosDown,
                                   int32_t& scrollPosUp, bool looping, SoundBridge* bridge) {
    const int32_t result = sharedRuler->FrameCheck(left, top, right, bottom, scrollPosDown, scrollPosUp);
    if (looping && bridge) bridge->ToggleMainLoop(1, (sharedRuler->loopStart - 1) * 4, (sharedRuler->loopEnd - 1) * 4);
    return result;
}

void RulerGlue::ResetRulerLoop() {
    int32_t first = sharedRuler->loopStart, last = sharedRuler->loopEnd;
    sharedRuler->ResetLoop(first, last);
}

void RulerGlue::UpdateRuler(SkinEngine& engine, const std::string& scene, bool Paintforceflag) {
    if (!mainLoopStarted) return;
    std::string prefix = PrefixOf(scene);
    sharedRuler->upDate(engine, prefix, Paintforceflag);
}

bool RulerGlue::OnRuler(const std::string& scene, int32_t, int32_t y) const {
    if (PrefixOf(scene).empty()) return false;
    const Row& row = RowOf(*sharedRuler);
    return row.height > 0 && y >= row.top && y < row.top + row.height;
}

}  // namespace kv::shell
