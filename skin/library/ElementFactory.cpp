// The element factory: the keyword table and CreateElements, the start-up
// step that turns every element record into its element and files it in its
// scene's layer.
#include "skin/library/ElementFactory.h"

#include <array>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/controls/ZkComboBox.h"
#include "skin/controls/ZkListBox.h"
#include "skin/controls/ZkScroller.h"
#include "skin/controls/ZkTextEdit.h"
#include "skin/controls/ZkTextListBox.h"
#include "skin/controls/ZkTurnButton.h"
#include "skin/controls/ZkTurnTable.h"
#include "skin/dialogs/ZkUnidialog.h"
#include "skin/elements/ZkAnimation.h"
#include "skin/elements/ZkButton.h"
#include "skin/elements/ZkCommon.h"
#include "skin/elements/ZkContextMenu.h"
#include "skin/elements/ZkImage.h"
#include "skin/elements/ZkPlayerControl.h"
#include "skin/elements/ZkRADIOGROUP.h"
#include "skin/elements/ZkWindowMover.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/widgets/ZkDrumMatrix.h"
#include "skin/widgets/ZkSamplePool.h"
#include "skin/widgets/ZkTaktleiste.h"
#include "skin/widgets/ZkTrackSurface.h"

namespace kv::skin {

namespace {
using enum KeywordTest;
using enum ElementArgs;
using enum AfterCreate;
using enum TypeList;

// The classes of the rows whose constructor is null are still to come.
constexpr std::array<ElementKind, 29> kKeywordTable{{
    {"BUTTON", nullptr, Contains, "ZkButton", Construct<ZkButton>, E, FadeCollection, true, None},
    {"scroller", nullptr, Contains, "ZkScroller", Construct<ZkScroller>, B, Nothing, true, None},
    {"COMMON", nullptr, Equals, "ZkCommon", Construct<ZkCommon>, A, Nothing, true, None},
    {"TIMEANDTUNE", nullptr, Equals, "ZkTimeAndTune", nullptr, A, Nothing, true, None},
    {"TREEVIEW", "LISTVIEW", Equals, "ZkBrix", nullptr, A, Nothing, true, None},
    {"COMBOBOX", nullptr, Equals, "ZkComboBox", Construct<ZkComboBox>, AOpenLists, Nothing, true, ComboBoxes},
    {"TURNER", nullptr, Equals, "ZkTurnButton", Construct<ZkTurnButton>, B, Nothing, true, None},
    {"TEXTEDIT", nullptr, Equals, "ZkTextEdit", Construct<ZkTextEdit>, A, Nothing, true, None},
    {"TAGEDIT", nullptr, Equals, "ZkTaggenerator", nullptr, A, Nothing, true, None},
    {"LISTBOX", nullptr, Equals, "ZkListBox", Construct<ZkListBox>, A, Nothing, true, None},
    {"IMAGE", nullptr, Equals, "ZkImage", Construct<ZkImage>, A, Nothing, true, None},
    {"TEXTLISTBOX", nullptr, Equals, "ZkTextListBox", Construct<ZkTextListBox>, A, Nothing, true, None},
    {"STRIP", nullptr, Equals, "ZkAnimation", Construct<ZkAnimation>, AAnimationLists, Nothing, true, None},
    {"TURNTABLE", nullptr, Equals, "ZkTurnTable", Construct<ZkTurnTable>, B, Nothing, true, None},
    {"EQUALIZER", nullptr, Equals, "ZkEQ", nullptr, C, Nothing, true, None},
    {"WAVEGRAPH", nullptr, Equals, "ZkWaveGraph", nullptr, C, Nothing, true, None},
    {"TAKTLEISTE", nullptr, Equals, "ZkTaktleiste", Construct<ZkTaktleiste>, F, Nothing, true, BarRulers},
    {"RADIOGROUP", nullptr, Equals, "ZkRADIOGROUP", Construct<ZkRADIOGROUP>, G, Nothing, true, None},
    // The player control gets its canvas when its scene is painted.
    {"PLAYERCONTROL", nullptr, Equals, "ZkPlayerControl", Construct<ZkPlayerControl>, H, Nothing, false, None},
    {"DRUMMATRIX", nullptr, Equals, "ZkDrumMatrix", Construct<ZkDrumMatrix>, J, Nothing, true, DrumMatrices},
    {"ANIMATION", nullptr, Equals, "ZkAnimator2", nullptr, K, Interface, true, None},
    // Filed in its scene's layer, but only the buttons that name it build it.
    {"CONTEXTMENU", nullptr, Equals, "ZkContextMenu", Construct<ZkContextMenu>, NoCreate, Nothing, false, None},
    {"WINDOWMOVER", nullptr, Equals, "ZkWindowMover", Construct<ZkWindowMover>, A, Nothing, true, None},
    {"kv_unidialog", nullptr, Equals, "ZkUnidialog", Construct<ZkUnidialog>, ATextMaster, Nothing, false, None},
    {"SAMPLEPOOL", nullptr, Equals, "ZkSamplePool", Construct<ZkSamplePool>, A, Nothing, false, None},
    {"TRACKWINDOW", nullptr, Equals, "ZkTrackwindow", Construct<ZkTrackwindow>, A, Nothing, false, None},
    {"DRUMTRACK", nullptr, Equals, "ZkDrumTrack", Construct<ZkDrumTrack>, A, Nothing, false, None},
    {"WAVEEDITOR", nullptr, Equals, "ZkWaveEditor2", nullptr, L, Nothing, true, None},
    {"SCRATCHWINDOW", nullptr, Equals, "ZkScratchModul", nullptr, C, Nothing, true, None},
}};

bool Matches(const ElementKind& kind, const std::string& keyword) {
    if (kind.test == Contains) return cp1252::ContainsNoCase(keyword, kind.keyword);
    return cp1252::EqualNoCase(keyword, kind.keyword) ||
           (kind.alsoEquals && cp1252::EqualNoCase(keyword, kind.alsoEquals));
}
}  // namespace

std::span<const ElementKind> ElementKeywordTable() { return kKeywordTable; }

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

void ZkPlaceholderElement::CreateElement(ZkElementContext& context) {
    created_ = true;
    if (context.record) CopyTransferToElement(*this, *context.record);
}

// ---------------------------------------------------------------- CreateElements

void ZkAppMaster2::FileInLayer(int32_t elementIndex, int32_t sceneIndex, const std::string& order) {
    if (sceneIndex < 1 || size_t(sceneIndex) >= LastLists.size() || size_t(sceneIndex) >= SecondLists.size() ||
        size_t(sceneIndex) >= FirstLists.size())
        return;
    if (order.empty() || cp1252::EqualNoCase(order, "LAST"))
        LastLists[size_t(sceneIndex)].push_back(elementIndex);
    else if (cp1252::EqualNoCase(order, "SECOND"))
        SecondLists[size_t(sceneIndex)].push_back(elementIndex);
    else if (cp1252::EqualNoCase(order, "FIRST"))
        FirstLists[size_t(sceneIndex)].push_back(elementIndex);
}

int32_t ZkAppMaster2::CreateElements() {
    Step("CreateElements");
    const int32_t n = Upper(ElementRecords);
    Elements.clear();
    Elements.resize(size_t(n) + 1);
    ComboBoxes.clear();
    BarRulers.clear();
    DrumMatrices.clear();
    for (int32_t i = 1; i <= n; ++i) {
        Pause(1);
        // Window events run inside the pause; one of them may have unloaded the skin.
        if (size_t(i) >= ElementRecords.size() || size_t(i) >= Elements.size()) break;
        ZkTransferbutton* rec = ElementRecords[size_t(i)].get();
        if (rec == nullptr) continue;
        const int32_t s = rec->scene.empty() ? 0 : SceneIndexByName.Get(rec->scene);
        const ElementKind* kind = FindElementKind(rec->Buttonsubtyp);
        // The test hook makes every element itself; each is created, given its
        // canvas and filed in its layer whatever its keyword, and the row of a
        // keyword that has one adds its extra call and type list.
        const bool hooked = bool(platform_.elementFactory);
        if (hooked)
            Elements[size_t(i)] = platform_.elementFactory(*rec);
        else if (kind == nullptr)
            Elements[size_t(i)] = MakeBareButton();
        else
            Elements[size_t(i)] = MakeElement(*kind);
        ZkElement* e = Elements[size_t(i)].get();
        if (e == nullptr || (!hooked && kind == nullptr)) continue;
        if (hooked || kind->args != ElementArgs::NoCreate) {
            ZkElementContext ctx;
            ctx.record = rec;
            ctx.interfaceobject = interface_.get();
            ctx.appmasterobject = this;
            ctx.sourcemaster = &sourceMaster_;
            ctx.textMasterobject = textMaster_.get();
            ctx.PersistanceMaster = persistance_.get();
            ctx.bitmaps = &BitmapsByName;
            ctx.canvas = Window(s);
            ctx.elementindex = i;
            ctx.BPM = ApplicationRecord.BPM;
            ctx.buttons = &ElementRecordsByName;
            ctx.toolobject = &toolBox_;
            ctx.applikationspfad = ApplicationPath;
            if (kind && kind->args == ElementArgs::AOpenLists) ctx.listcollection = &openListColl;
            if (kind && kind->args == ElementArgs::AAnimationLists) {
                ctx.AnimationOnColl = &AnimationOnElements;
                ctx.AnimationOffColl = &AnimationOffElements;
            }
            e->CreateElement(ctx);
        }
        if (kind && kind->after == AfterCreate::FadeCollection) e->SetSpecialFadeColl(&FadingElements);
        if (hooked) e->SetAnimationColls(&AnimationOnElements, &AnimationOffElements);
        if (kind && kind->after == AfterCreate::Interface) e->SetInterface(interface_.get());
        if ((hooked || kind->canvas) && s > 0) e->SetLeinwand(Window(s));
        if (kind && kind->list == TypeList::ComboBoxes) ComboBoxes.push_back(i);
        if (kind && kind->list == TypeList::BarRulers) BarRulers.push_back(i);
        if (kind && kind->list == TypeList::DrumMatrices) DrumMatrices.push_back(i);
        FileInLayer(i, s, rec->Order);
    }
    // A combo box and the scroller of its list may stand in any order.
    for (int32_t c : ComboBoxes) {
        ZkElement* box = Element(c);
        if (box == nullptr) continue;
        const std::string name = box->GetListScrollerName();
        if (!name.empty() && ElementIndexByName.Has(name)) box->SetListScroller(Element(ElementIndexByName.Get(name)));
    }
    return n;
}

}  // namespace kv::skin
