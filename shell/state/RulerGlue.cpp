/*
 * Keeps four bar rulers, each laid over a row of skin cells, as views of one ruler state reached
 * through sharedRuler. InitRulers has to run first, because it gives the rulers their geometry and
 * fills the rows that OnRuler tests against. For a new scene RulerOf names the ruler and
 * CopyRulerState moves bars, loop and positions into it and makes it the shared one. Frame checks,
 * loop resets and drawing then act on that ruler alone.
 */
#include "shell/state/RulerGlue.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "shell/state/ShellState.h"
#include "shell/state/SoundBridge.h"

namespace kv::shell {
namespace {

constexpr int32_t kArrangerCells = 20;

std::string MainCell(int32_t cell) {
    char name[24];
    std::snprintf(name, sizeof name, "MA_TAKT_%02d", cell);
    return name;
}

// A whole number from an element special; 0 when it is none.
int32_t WholeNumber(const std::string& text) {
    int32_t v = 0;
    // The whole text has to be digits with an optional minus: "12" gives 12, while "12px", an
    // empty text or an overflowing number gives 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    return error == std::errc() && end == text.data() + text.size() ? v : 0;
}

}  // namespace

void RulerGlue::InitRulers(SkinEngine& e) {
    struct Layout {
        kv_TaktLeiste* ruler;
        std::string source;
        int32_t cells, nameOffset;
    };
    // The order is fixed: the index here is the index into rows_ that RowOf uses. The name offset
    // is the source cell's number less one, so AN_TAKT_03 goes with 2.
    Layout layouts[] = {
        {&arrangerRuler, "MA_TAKT_01", kArrangerCells, 0},
        {&animatorRuler, "AN_TAKT_03", 18, 2},
        {&matrixRuler, "DM_TAKT_01", 20, 0},
        {&mixerRuler, "MA_TAKT_08", 7, 7},
    };
    // With the mixer shown the song view keeps the part of the track window
    // the skin gives it: the mixer's ruler is the row of MAIN's cells over
    // that part, so its numbers stand over their bars.
    const int32_t track = e.ElementIndex("MA_TRACKWINDOW");
    // The specials are skin units; the cells' rectangles are scaled.
    auto special = [&](const char* key) {
        return track ? e.CalcKoordinate(WholeNumber(e.ElementSpecial(track, key)), 0) : 0;
    };
    const int32_t viewLeft = special("MIXERLEFT"), viewRight = viewLeft + special("MIXERWIDTH");
    // A missing or unreadable special counts as 0, which leaves the mixer on its default seven
    // cells from MA_TAKT_08.
    if (viewLeft > 0 && viewRight > viewLeft) {
        int32_t first = 0, count = 0;
        for (int32_t k = 1; k <= kArrangerCells; ++k) {
            const Rect4 r = e.ElementRect(e.ElementIndex(MainCell(k)));
            // A cell that is only partly inside the view is left out, as is one without a width.
            if (r.width <= 0 || r.left < viewLeft || r.left + r.width > viewRight) continue;
            if (first == 0) first = k;
            // Only an unbroken run counts: with cells 8, 9 and 11 inside, first is 8 and count
            // stops at 2, because 11 is not 8 + 2.
            if (k == first + count) ++count;
        }
        if (count > 0) layouts[3] = {&mixerRuler, MainCell(first), count, first - 1};
    }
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
    if (SameName(scene, "MAIN")) return arrangerRuler;
    if (SameName(scene, "MIXER")) return mixerRuler;
    if (SameName(scene, "ANIMATOR")) return animatorRuler;
    for (const char* s : {"DRUMMATRIX", "HYPERGENERATOR", "BASSGENERATOR"})
        if (SameName(scene, s)) return matrixRuler;
    // A scene without its own ruler gets the shared one back, so copying the shared state to it
    // changes nothing.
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
        if (SameName(scene, p.scene)) return p.prefix;
    return {};
}

void RulerGlue::CopyRulerState(kv_TaktLeiste& source, kv_TaktLeiste& target) {
    if (&source != &target) {
        // The rulers may differ in length, so only bars that both have are copied.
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
    // Bars count from 1 and beats from 0, four to a bar: a loop from bar 3 to bar 5 is sent as 8
    // and 16. It is read after the check, so a range just dragged is already included.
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
    // The arranger's and the mixer's rulers write into the same cells of
    // MAIN: a ruler that takes over draws all of its cells, and the mixer's
    // empties the cells it leaves out (they lie over the strips), so only one
    // numbering shows.
    const bool takesOver = drawn_ != sharedRuler;
    if (takesOver && sharedRuler == &mixerRuler && !prefix.empty()) {
        std::vector<std::string> own;
        // Full element names are compared, so shared cells keep their text: if the mixer holds
        // cells 8 to 14, only 1 to 7 and 15 to 20 are emptied.
        for (int32_t c = 1; c <= mixerRuler.CellCount(); ++c) own.push_back(prefix + mixerRuler.CellName(c));
        for (int32_t c = 1; c <= arrangerRuler.CellCount(); ++c) {
            const std::string name = prefix + arrangerRuler.CellName(c);
            if (std::find(own.begin(), own.end(), name) != own.end()) continue;
            const int32_t element = engine.ElementIndex(name);
            engine.SetText(element, std::string(), mixerRuler.passiveColor, "passive");
            engine.RefreshElement(element);
        }
    }
    sharedRuler->upDate(engine, prefix, Paintforceflag || takesOver);
    // A scene without a prefix leaves drawn_ alone, so a pending takeover still forces a full draw
    // in the next scene that has one.
    if (!prefix.empty()) drawn_ = sharedRuler;
}

bool RulerGlue::OnRuler(const std::string& scene, int32_t, int32_t y) const {
    if (PrefixOf(scene).empty()) return false;
    const Row& row = RowOf(*sharedRuler);
    // The bottom edge is outside: top 10 and height 20 accept y from 10 to 29. The x position
    // plays no part.
    return row.height > 0 && y >= row.top && y < row.top + row.height;
}

}  // namespace kv::shell
