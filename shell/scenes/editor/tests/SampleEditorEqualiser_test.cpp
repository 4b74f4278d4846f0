// The equaliser page: linked faders, the "$%$" lists and their defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>

#include "shell/scenes/editor/tests/EditorRig.h"

namespace kv::shell::test {
namespace {

// Checks how the 21 equaliser faders move, alone or linked, and how their curve travels to and
// from the text lists in the shell's presets. Each test builds its own EditorRig, changes faders
// or preset texts, then compares fader values, stored lists or the calls recorded for the audio
// side. A list holds one number per fader in order, each followed by its separator. The linked
// tests start from a flat curve at 500, so an expected neighbour is that base plus a weighted
// share of the dragged fader's change.
std::string Flat() {
    std::string list;
    for (int i = 0; i < 21; ++i) list += "500$%$";
    return list;
}

// The faders all at 500 with the link on.
void FlatAndLinked(EditorRig& rig) {
    // The curve goes in through a preset, the way the editor itself loads one. Clear comes last so
    // that the calls made here don't count in the test that follows.
    rig.shell.fxPresets[3] = Flat();
    rig.editor->ReadEQString(3);
    rig.Command("FX_LINKEDFADERS");
    rig.Clear();
}

// By distance, a neighbour takes 0.9, 0.6, 0.35, 0.2 and 0.1 of the dragged fader's change. In the
// first row fader 1 rises by 100, so fader 4, three away, ends at 500 + 35 = 535, and fader 7, six
// away, stays. Faders 1 and 21 have neighbours on one side only.
TEST(SampleEditorEqualiser, ALinkedMoveDragsFiveNeighboursEachSideByTheirWeights) {
    const struct {
        const char* fader;
        int32_t to;
        std::vector<std::pair<int32_t, double>> expected;  // fader, value
    } rows[] = {
        {"FX_EQ_01", 600, {{1, 600}, {2, 590}, {3, 560}, {4, 535}, {5, 520}, {6, 510}, {7, 500}}},
        {"FX_EQ_21", 400, {{21, 400}, {20, 410}, {19, 440}, {18, 465}, {17, 480}, {16, 490}, {15, 500}}},
        {"FX_EQ_11", 1000, {{11, 1000}, {10, 950}, {12, 950}, {6, 550}, {16, 550}, {5, 500}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.fader);
        EditorRig rig;
        FlatAndLinked(rig);
        rig.Slide(row.fader, row.to);
        for (const auto& [n, v] : row.expected) EXPECT_DOUBLE_EQ(rig.editor->Fader(n).value, v) << n;
    }
}

TEST(SampleEditorEqualiser, NeighboursStopAtTheEndsButTheDraggedFaderDoesNot) {
    EditorRig rig;
    FlatAndLinked(rig);
    rig.editor->SetEQFader(2, 950);
    // The change is 600, so fader 2 would reach 950 + 540 = 1490 and is held at 1000.
    rig.Slide("FX_EQ_01", 1100);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(1).value, 1100);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(2).value, 1000);
    rig.Command("FX_INDIVIDUALFADERS");
    rig.Slide("FX_EQ_05", 0);
    // Still 710 from the linked move. Fader 5 stood at 620, so with the link on its drop to 0
    // would have pulled fader 4 down by 558 to 152.
    EXPECT_DOUBLE_EQ(rig.editor->Fader(4).value, 500 + 0.35 * 600);
}

// Fader n drives the audio side's fader n - 1 (its faders count from 0).
TEST(SampleEditorEqualiser, FaderNumbersReachTheAudioSideCountedFromZero) {
    EditorRig rig;
    rig.Slide("FX_EQ_01", 250);
    rig.Slide("FX_EQ_21", 750);
    EXPECT_EQ(rig.Bridge(), (Lines{"EQSetFader 0 0.25", "EQSetFader 20 0.75"}));
}

TEST(SampleEditorEqualiser, ListsKeepFractionsWhateverTheLocale) {
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string that the pointer refers to, so the name is
    // copied before the locale changes.
    const std::string saved = before ? before : "C";
    // A locale with a decimal comma, where there is one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EditorRig rig;
    FlatAndLinked(rig);
    rig.Slide("FX_EQ_01", 625);
    const std::string list = rig.editor->WriteEQString(4);
    // The change of 125 gives fractions: fader 4 gets 500 + 0.35 * 125 = 543.75, written with a
    // point even under a comma locale.
    EXPECT_EQ(list.rfind("625$%$612.5$%$575$%$543.75$%$525$%$512.5$%$500$%$", 0), 0u) << list;
    EXPECT_EQ(std::count(list.begin(), list.end(), '%'), 21);
    EXPECT_EQ(rig.shell.fxPresets[4], list);
    // The flat list goes in first, so the 543.75 below can only come from parsing list 4.
    rig.editor->ReadEQString(3);
    rig.editor->ReadEQString(4);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(4).value, 543.75);
    // The locale belongs to the whole process. The checks above are EXPECTs, which don't leave the
    // test, so a failed one still gets here.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(SampleEditorEqualiser, AnEmptyPresetAppliesAndStoresItsDefaultCurve) {
    const struct {
        int32_t index;
        std::vector<double> first, last;
    } rows[] = {
        {0, {0, 0, 100, 250, 400, 500}, {500, 500, 500, 500, 500}},
        {1, {500, 500, 500, 500, 500}, {400, 250, 100, 0, 0}},
        {2, {0, 0, 100, 250, 400, 500}, {400, 250, 100, 0, 0}},
        {7, {500, 500, 500, 500, 500}, {500, 500, 500, 500, 500}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EditorRig rig;
        rig.shell.fxPresets[static_cast<size_t>(row.index)].clear();
        rig.editor->ReadEQString(row.index);
        for (size_t i = 0; i < row.first.size(); ++i)
            EXPECT_DOUBLE_EQ(rig.editor->Fader(static_cast<int32_t>(i) + 1).value, row.first[i]);
        // The five values cover faders 17 to 21, the upper end of the curve.
        for (size_t i = 0; i < row.last.size(); ++i)
            EXPECT_DOUBLE_EQ(rig.editor->Fader(17 + static_cast<int32_t>(i)).value, row.last[i]);
        EXPECT_EQ(rig.shell.fxPresets[static_cast<size_t>(row.index)], kv_SampleEditor::DefaultEQString(row.index));
    }
}

// An index outside the eight presets names no list: nothing happens, and
// the default and the reading never call each other without end.
TEST(SampleEditorEqualiser, AnIndexOutsideThePresetsDoesNothing) {
    EditorRig rig;
    const std::array<std::string, 8> before = rig.shell.fxPresets;
    for (int32_t index : {-1, 8, 1000}) {
        rig.editor->ReadEQString(index);
        rig.editor->ClearEQ(index);
        rig.editor->WriteEQString(index);
    }
    EXPECT_EQ(rig.shell.fxPresets, before);
    EXPECT_TRUE(rig.Bridge().empty());
    EXPECT_EQ(kv_SampleEditor::DefaultEQString(8), "");
}

TEST(SampleEditorEqualiser, AShortOrDamagedListMovesOnlyTheFadersItHas) {
    EditorRig rig;
    rig.editor->SetEQFader(2, 640);
    rig.editor->SetEQFader(4, 640);
    rig.Clear();
    // The unreadable second entry still uses up its place, so 300 goes to fader 3, not 2. Fader 4
    // lies past the end of the list.
    rig.shell.fxPresets[5] = "100$%$x$%$300$%$";
    rig.editor->ReadEQString(5);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(1).value, 100);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(2).value, 640);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(4).value, 640);
    EXPECT_DOUBLE_EQ(rig.editor->Fader(3).value, 300);
    // One call each for faders 1 and 3; a skipped fader sends nothing.
    EXPECT_EQ(rig.Bridge().size(), 2u);
}

TEST(SampleEditorEqualiser, APresetPickStoresTheOldOneAndSwitchesTheEqualiserOn) {
    EditorRig rig;
    rig.Slide("FX_EQ_03", 900);
    rig.shell.fxPresets[4].clear();
    rig.Clear();
    rig.editor->ComboBoxEvent(rig.editor->EQ_COMBOBOX_I, 4);
    // Entry 0 was the one left. It now holds the curve as the faders showed it, with the moved
    // third fader at 900.
    EXPECT_EQ(rig.shell.fxPresets[0].substr(0, 14), "0$%$0$%$900$%$");
    EXPECT_EQ(rig.editor->eqListIndex, 4);
    EXPECT_TRUE(rig.editor->equalOn);
    EXPECT_EQ(rig.Engine({"State"}), Lines{"State FX_EQ_ON active"});
    // Picked again while on: nothing else changes.
    rig.editor->ComboBoxEvent(rig.editor->EQ_COMBOBOX_I, 4);
    EXPECT_TRUE(rig.Engine({"State"}).empty());
}

}  // namespace
}  // namespace kv::shell::test
