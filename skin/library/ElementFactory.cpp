// The element factory: the keyword table, and the factory the engine is
// handed that makes each record's element by it.
#include "skin/library/ElementFactory.h"

#include <array>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/controls/ZkComboBox.h"
#include "skin/controls/ZkListBox.h"
#include "skin/controls/ZkScroller.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/controls/ZkTextListBox.h"
#include "skin/controls/ZkTimeAndTune.h"
#include "skin/controls/ZkTurnButton.h"
#include "skin/controls/ZkTurnTable.h"
#include "skin/dialogs/ZkUnidialog.h"
#include "skin/elements/ZkAnimation.h"
#include "skin/elements/ZkAnimator2.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/ZkCommon.h"
#include "skin/elements/ZkContextMenu.h"
#include "skin/elements/ZkImage.h"
#include "skin/elements/ZkPlayerControl.h"
#include "skin/elements/ZkRADIOGROUP.h"
#include "skin/elements/ZkWindowMover.h"
#include "skin/lists/ZkBrix.h"
#include "skin/widgets/ZkDrumMatrix.h"
#include "skin/widgets/ZkEQ.h"
#include "skin/widgets/ZkSamplePool.h"
#include "skin/widgets/ZkScratchModul.h"
#include "skin/widgets/ZkTaggenerator.h"
#include "skin/widgets/ZkTaktleiste.h"
#include "skin/widgets/ZkTrackSurface.h"
#include "skin/widgets/ZkWaveEditor2.h"
#include "skin/widgets/ZkWaveGraph.h"

namespace kv::skin {

namespace {
using enum KeywordTest;
using enum ElementArgs;
using enum AfterCreate;
using enum TypeList;

// Order matters at the top: the first two rows look for their word anywhere in the keyword, so
// "scroller BUTTON" stops at the BUTTON row, and a later row whose own keyword held either word
// would never be reached. The other rows compare the whole keyword, so LISTBOX does not take
// "TextListBox". The count is spelled out: a longer list fails to compile, but a shorter one
// compiles and leaves rows with a null keyword, so change it together with the rows.
constexpr std::array<ElementKind, 29> kKeywordTable{{
    {"BUTTON", nullptr, Contains, "ZkButton", Construct<ZkButton>, E, FadeCollection, true, None},
    {"scroller", nullptr, Contains, "ZkScroller", Construct<ZkScroller>, B, Nothing, true, None},
    {"COMMON", nullptr, Equals, "ZkCommon", Construct<ZkCommon>, A, Nothing, true, None},
    {"TIMEANDTUNE", nullptr, Equals, "ZkTimeAndTune", Construct<ZkTimeAndTune>, A, Nothing, true, None},
    {"TREEVIEW", "LISTVIEW", Equals, "ZkBrix", Construct<ZkBrix>, A, Nothing, true, None},
    {"COMBOBOX", nullptr, Equals, "ZkComboBox", Construct<ZkComboBox>, AOpenLists, Nothing, true, ComboBoxes},
    {"TURNER", nullptr, Equals, "ZkTurnButton", Construct<ZkTurnButton>, B, Nothing, true, None},
    {"TEXTEDIT", nullptr, Equals, "ZkTextEdit", Construct<ZkTextEdit>, A, Nothing, true, None},
    {"TAGEDIT", nullptr, Equals, "ZkTaggenerator", Construct<ZkTaggenerator>, A, Nothing, true, None},
    {"LISTBOX", nullptr, Equals, "ZkListBox", Construct<ZkListBox>, A, Nothing, true, None},
    {"IMAGE", nullptr, Equals, "ZkImage", Construct<ZkImage>, A, Nothing, true, None},
    {"TEXTLISTBOX", nullptr, Equals, "ZkTextListBox", Construct<ZkTextListBox>, A, Nothing, true, None},
    {"STRIP", nullptr, Equals, "ZkAnimation", Construct<ZkAnimation>, AAnimationLists, Nothing, true, None},
    {"TURNTABLE", nullptr, Equals, "ZkTurnTable", Construct<ZkTurnTable>, B, Nothing, true, None},
    {"EQUALIZER", nullptr, Equals, "ZkEQ", Construct<ZkEQ>, C, Nothing, true, None},
    {"WAVEGRAPH", nullptr, Equals, "ZkWaveGraph", Construct<ZkWaveGraph>, C, Nothing, true, None},
    {"TAKTLEISTE", nullptr, Equals, "ZkTaktleiste", Construct<ZkTaktleiste>, F, Nothing, true, BarRulers},
    {"RADIOGROUP", nullptr, Equals, "ZkRADIOGROUP", Construct<ZkRADIOGROUP>, G, Nothing, true, None},
    // The player control gets its canvas when its scene is painted.
    {"PLAYERCONTROL", nullptr, Equals, "ZkPlayerControl", Construct<ZkPlayerControl>, H, Nothing, false, None},
    {"DRUMMATRIX", nullptr, Equals, "ZkDrumMatrix", Construct<ZkDrumMatrix>, J, Nothing, true, DrumMatrices},
    {"ANIMATION", nullptr, Equals, "ZkAnimator2", Construct<ZkAnimator2>, K, Interface, true, None},
    // Filed in its scene's layer, but only the buttons that name it build it.
    {"CONTEXTMENU", nullptr, Equals, "ZkContextMenu", Construct<ZkContextMenu>, NoCreate, Nothing, false, None},
    {"WINDOWMOVER", nullptr, Equals, "ZkWindowMover", Construct<ZkWindowMover>, A, Nothing, true, None},
    {"kv_unidialog", nullptr, Equals, "ZkUnidialog", Construct<ZkUnidialog>, ATextMaster, Nothing, false, None},
    {"SAMPLEPOOL", nullptr, Equals, "ZkSamplePool", Construct<ZkSamplePool>, A, Nothing, false, None},
    {"TRACKWINDOW", nullptr, Equals, "ZkTrackwindow", Construct<ZkTrackwindow>, A, Nothing, false, None},
    {"DRUMTRACK", nullptr, Equals, "ZkDrumTrack", Construct<ZkDrumTrack>, A, Nothing, false, None},
    {"WAVEEDITOR", nullptr, Equals, "ZkWaveEditor2", Construct<ZkWaveEditor2>, L, Nothing, true, None},
    {"SCRATCHWINDOW", nullptr, Equals, "ZkScratchModul", Construct<ZkScratchModul>, C, Nothing, true, None},
}};

bool Matches(const ElementKind& kind, const std::string& keyword) {
    // A Contains row is settled here, so an alsoEquals given to such a row would have no effect.
    if (kind.test == Contains) return cp1252::ContainsNoCase(keyword, kind.keyword);
    // Only the TREEVIEW row sets alsoEquals; in the others it is null and must be checked before
    // it is compared.
    return cp1252::EqualNoCase(keyword, kind.keyword) ||
           (kind.alsoEquals && cp1252::EqualNoCase(keyword, kind.alsoEquals));
}
}  // namespace

// The span views the static table without copying it, so the rows seen here are the same objects
// FindElementKind points to.
std::span<const ElementKind> ElementKeywordTable() { return kKeywordTable; }

// The rows are walked by reference, so the result points into the static table: it stays valid as
// long as the program runs, and its address tells which row matched. A loop by value would return
// a pointer to a dead copy.
const ElementKind* FindElementKind(const std::string& keyword) {
    for (const ElementKind& kind : kKeywordTable)
        if (Matches(kind, keyword)) return &kind;
    return nullptr;
}

std::unique_ptr<ZkElement> MakeElement(const ElementKind& kind) {
    if (kind.make) return kind.make();
    return std::make_unique<ZkPlaceholderElement>(kind.className);
}

// A keyword no row takes still gives a button, outside every layer.
std::unique_ptr<ZkElement> MakeBareButton() { return std::make_unique<ZkButton>(); }

// The fields are copied one by one, so a new field of ElementKind that the engine needs has to be
// added here too. The layer flag is left at the default of ElementTreatment; only the bare button
// of MakeElementByKeyword turns it off.
ElementTreatment TreatmentOf(const ElementKind& kind) {
    ElementTreatment how;
    how.className = kind.className;
    how.args = kind.args;
    how.after = kind.after;
    how.canvas = kind.canvas;
    how.list = kind.list;
    return how;
}

MadeElement MakeElementByKeyword(const ZkTransferbutton& record) {
    const ElementKind* kind = FindElementKind(record.Buttonsubtyp);
    // The element and its treatment come from the same row, so the arguments, canvas and type list
    // always fit the class that was made.
    if (kind != nullptr) return {MakeElement(*kind), TreatmentOf(*kind)};
    // "COMMONX" ends up here, because COMMON wants the whole keyword. A CONTEXTMENU element also
    // has NoCreate, but it keeps its layer; the bare button loses creation, canvas and layer
    // alike.
    ElementTreatment bare;
    bare.args = ElementArgs::NoCreate;
    bare.canvas = false;
    bare.layer = false;
    return {MakeBareButton(), bare};
}

void ZkPlaceholderElement::CreateElement(ZkElementContext& context) {
    // Set before the record is looked at, so Created() tells that the call came, even when the
    // context had no record and the fields kept their defaults.
    created_ = true;
    if (context.record) CopyTransferToElement(*this, *context.record);
}

}  // namespace kv::skin
