// CreateElements, the start-up step that turns every element record into its
// element through the platform's factory and files it in its scene's layer,
// as the factory's treatment of it says.
#include <string>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

// Scene lists are indexed from 1, so an element without a scene (index 0) joins no layer, and
// scene 3 needs lists of at least four slots. An order text other than the three known ones also
// files nothing, which leaves the element out of PaintScene and LoadSources. Appending keeps the
// record order within a layer.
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

// One index i names the same element in ElementRecords, Elements and elementClasses_, with slot 0
// left empty. The result is the highest record index, not the number of elements made.
int32_t ZkAppMaster2::CreateElements() {
    Step("CreateElements");
    const int32_t n = Upper(ElementRecords);
    Elements.clear();
    Elements.resize(size_t(n) + 1);
    elementClasses_.assign(size_t(n) + 1, std::string());
    ComboBoxes.clear();
    BarRulers.clear();
    DrumMatrices.clear();
    for (int32_t i = 1; i <= n; ++i) {
        Pause(1);
        // Window events run inside the pause; one of them may have unloaded the skin.
        if (size_t(i) >= ElementRecords.size() || size_t(i) >= Elements.size()) break;
        ZkTransferbutton* rec = ElementRecords[size_t(i)].get();
        // A skipped record leaves its slot null, so the indices after it still match their
        // records.
        if (rec == nullptr || !platform_.elementFactory) continue;
        const int32_t s = rec->scene.empty() ? 0 : SceneIndexByName.Get(rec->scene);
        MadeElement made = platform_.elementFactory(*rec);
        const ElementTreatment& how = made.treatment;
        // The element goes into its slot before CreateElement runs, so the table already holds it
        // during its creation.
        Elements[size_t(i)] = std::move(made.element);
        ZkElement* e = Elements[size_t(i)].get();
        if (e == nullptr) continue;
        if (how.className && size_t(i) < elementClasses_.size()) elementClasses_[size_t(i)] = how.className;
        if (how.args != ElementArgs::NoCreate) {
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
            if (how.args == ElementArgs::AOpenLists) ctx.listcollection = &openListColl;
            if (how.args == ElementArgs::AAnimationLists) {
                ctx.AnimationOnColl = &AnimationOnElements;
                ctx.AnimationOffColl = &AnimationOffElements;
            }
            e->CreateElement(ctx);
        }
        // These steps stand outside the creation block, so an element marked NoCreate still gets
        // its collections, canvas, type list and layer when its treatment asks for them.
        if (how.after == AfterCreate::FadeCollection) e->SetSpecialFadeColl(&FadingElements);
        if (how.animationColls) e->SetAnimationColls(&AnimationOnElements, &AnimationOffElements);
        if (how.after == AfterCreate::Interface) e->SetInterface(interface_.get());
        if (how.canvas && s > 0) e->SetLeinwand(Window(s));
        // The type lists hold indices, not pointers, so their users look the element up again and
        // can skip one that is gone.
        if (how.list == TypeList::ComboBoxes) ComboBoxes.push_back(i);
        if (how.list == TypeList::BarRulers) BarRulers.push_back(i);
        if (how.list == TypeList::DrumMatrices) DrumMatrices.push_back(i);
        if (how.layer) FileInLayer(i, s, rec->Order);
    }
    // A combo box and the scroller of its list may stand in any order.
    for (int32_t c : ComboBoxes) {
        ZkElement* box = Element(c);
        if (box == nullptr) continue;
        const std::string name = box->GetListScrollerName();
        // A scroller name that no element bears leaves the box as it was.
        if (!name.empty() && ElementIndexByName.Has(name)) box->SetListScroller(Element(ElementIndexByName.Get(name)));
    }
    return n;
}

// Empty for an unknown name and for an element whose treatment named no class. The view points
// into elementClasses_, so it must not be kept beyond the next CreateElements, which refills that
// table.
std::string_view ZkAppMaster2::ElementClassName(const std::string& name) const {
    if (GetElement(name) == nullptr) return {};
    const int32_t i = ElementIndexByName.Get(name);
    return size_t(i) < elementClasses_.size() ? std::string_view(elementClasses_[size_t(i)]) : std::string_view();
}

}  // namespace kv::skin
