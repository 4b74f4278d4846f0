// The start-up step that makes the elements: each element is treated as the
// factory the platform hands in says, whatever its keyword; without a factory
// the records get no elements.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "skin/engine/ElementTreatment.h"
#include "skin/engine/tests/SkinTablesFixture.h"

namespace kv::skin::test {
namespace {

// Logs each call of the start-up step under its record's name (an element
// that is never created has no name of its own), and which extras its
// context carried.
struct TreatedElement : ZkElement {
    std::vector<std::string>* log;
    TreatedElement(std::vector<std::string>* l, const std::string& name) : log(l) { BName = name; }
    // The suffixes show which optional lists the context carried. "+animations" needs both the on
    // and the off list; one alone leaves the line plain.
    void CreateElement(ZkElementContext& c) override {
        log->push_back(BName + " create" + (c.listcollection ? " +lists" : "") +
                       (c.AnimationOnColl && c.AnimationOffColl ? " +animations" : ""));
    }
    // Logged whatever pointer arrives, while the setters below log only when they are given
    // something, so a missing line there can also mean a null argument.
    void SetSpecialFadeColl(NameIndex<int32_t>*) override { log->push_back(BName + " fade"); }
    void SetAnimationColls(NameIndex<int32_t>* on, NameIndex<int32_t>* off) override {
        if (on && off) log->push_back(BName + " animation lists");
    }
    void SetInterface(ZkInterface* i) override {
        if (i) log->push_back(BName + " interface");
    }
    void SetLeinwand(ZkSceneWindow* w) override {
        if (w) log->push_back(BName + " canvas");
    }
};

// Starts from the default treatment and changes only what the case is about, so every other field
// keeps its default. The parameter is a plain function pointer, which means the lambdas passed in
// cannot capture anything.
ElementTreatment With(void (*change)(ElementTreatment&)) {
    ElementTreatment how;
    change(how);
    return how;
}

struct CreateElementsTest : SkinTablesFixture {
    std::vector<std::string> log;
    std::map<std::string, ElementTreatment> treatments;  // by element name
    // Replaces the fixture's engine with one that has the logging factory. Call it before adding
    // elements, since the scene is added to the new engine. The treatments may be filled in
    // afterwards, because the factory looks them up only when it is called.
    void UseFactory() {
        SkinPlatform p = Platform();
        p.elementFactory = [this](const ZkTransferbutton& r) -> MadeElement {
            // The map compares names exactly, so a treatment must be filed under the same spelling
            // as the record. A name without one yields an empty MadeElement, which stands for "no
            // element".
            const auto it = treatments.find(r.buttonname);
            if (it == treatments.end()) return {};
            return {std::make_unique<TreatedElement>(&log, r.buttonname), it->second};
        };
        engine = std::make_unique<ZkAppMaster2>(std::move(p));
        AddScene("MAIN");
    }
};

TEST_F(CreateElementsTest, EachElementIsTreatedAsItsFactorySays) {
    struct Case {
        const char* name;
        ElementTreatment how;
        std::vector<std::string> calls;
        bool filed;
    };
    // Each row gives the calls expected in order: create first, then any extra collections or the
    // interface, and the canvas last. The PLAIN row shows the defaults, and each other row departs
    // from them in one field. NOCREATE still gets its canvas, and UNFILED gets all its calls but
    // no place in the layer.
    const std::vector<Case> cases = {
        {"PLAIN", {}, {"PLAIN create", "PLAIN canvas"}, true},
        {"NOCREATE", With([](ElementTreatment& h) { h.args = ElementArgs::NoCreate; }), {"NOCREATE canvas"}, true},
        {"NOCANVAS", With([](ElementTreatment& h) { h.canvas = false; }), {"NOCANVAS create"}, true},
        {"UNFILED", With([](ElementTreatment& h) { h.layer = false; }), {"UNFILED create", "UNFILED canvas"}, false},
        {"LISTS",
         With([](ElementTreatment& h) { h.args = ElementArgs::AOpenLists; }),
         {"LISTS create +lists", "LISTS canvas"},
         true},
        {"STRIPS",
         With([](ElementTreatment& h) { h.args = ElementArgs::AAnimationLists; }),
         {"STRIPS create +animations", "STRIPS canvas"},
         true},
        {"FADES",
         With([](ElementTreatment& h) { h.after = AfterCreate::FadeCollection; }),
         {"FADES create", "FADES fade", "FADES canvas"},
         true},
        {"HOSTED",
         With([](ElementTreatment& h) { h.after = AfterCreate::Interface; }),
         {"HOSTED create", "HOSTED interface", "HOSTED canvas"},
         true},
        {"ANIMATED",
         With([](ElementTreatment& h) { h.animationColls = true; }),
         {"ANIMATED create", "ANIMATED animation lists", "ANIMATED canvas"},
         true},
    };
    UseFactory();
    std::vector<int32_t> index;
    for (const Case& c : cases) {
        treatments[c.name] = c.how;
        // The indices are kept in the order of the cases, so that index[n] belongs to cases[n] in
        // the checks below.
        index.push_back(AddElement(c.name, "BUTTON"));  // the keyword plays no part
    }
    Build();
    std::vector<int32_t> filed;
    for (size_t n = 0; n < cases.size(); ++n) {
        SCOPED_TRACE(cases[n].name);
        std::vector<std::string> calls;
        // All elements write to the same log, so the lines are sorted out by name. The blank after
        // the name makes the whole name match, and the order of the calls within one element is
        // kept.
        for (const std::string& line : log)
            if (line.rfind(std::string(cases[n].name) + " ", 0) == 0) calls.push_back(line);
        EXPECT_EQ(calls, cases[n].calls);
        // Even the element whose create call is left out must exist as an object.
        ASSERT_NE(engine->Elements[size_t(index[n])], nullptr);
        if (cases[n].filed) filed.push_back(index[n]);
    }
    // The layer holds the indices in the order the records were added. UNFILED is the fourth
    // record, so index 4 is the one left out.
    EXPECT_EQ(engine->LastLists[1], filed);
    // None of the treatments above names a type list, so the default must not file an element in
    // one.
    EXPECT_TRUE(engine->ComboBoxes.empty());
}

TEST_F(CreateElementsTest, TypeListsAndClassNamesComeFromTheTreatment) {
    UseFactory();
    // The keywords given to the records further down contradict the treatments on purpose: COMBO
    // is recorded as an "ANIMATION" and MATRIX has no keyword at all. Only the treatment can then
    // account for the list an element lands in.
    treatments["COMBO"] = With([](ElementTreatment& h) { h.list = TypeList::ComboBoxes; });
    treatments["RULER"] = With([](ElementTreatment& h) { h.list = TypeList::BarRulers; });
    treatments["MATRIX"] = With([](ElementTreatment& h) { h.list = TypeList::DrumMatrices; });
    treatments["ANIMATOR"] = With([](ElementTreatment& h) { h.className = "ZkAnimator2"; });
    treatments["STEP"] = With([](ElementTreatment& h) { h.className = "ZkButton"; });
    const int32_t combo = AddElement("COMBO", "ANIMATION");
    const int32_t ruler = AddElement("RULER", "BUTTON");
    const int32_t matrix = AddElement("MATRIX", "");
    const int32_t animator = AddElement("ANIMATOR", "BUTTON");
    // STEP is the fifth record and so has index 5, the number written out in the layer check
    // below.
    AddElement("STEP", "ANIMATION");
    AddElement("NOTHING", "ANIMATION");  // the factory makes no element for it
    Build();
    EXPECT_EQ(engine->ComboBoxes, std::vector<int32_t>{combo});
    EXPECT_EQ(engine->BarRulers, std::vector<int32_t>{ruler});
    EXPECT_EQ(engine->DrumMatrices, std::vector<int32_t>{matrix});
    // Found under a lower-case name although the record says ANIMATOR, so the lookup ignores case.
    EXPECT_EQ(engine->GetAnimatorElement("animator"), engine->Elements[size_t(animator)].get());
    // Four ways to miss: an element without a class name, one of another class, a record without
    // an element, and a name that has no record.
    for (const char* other : {"COMBO", "STEP", "NOTHING", "NONE"})
        EXPECT_EQ(engine->GetAnimatorElement(other), nullptr) << other;
    EXPECT_EQ(engine->ElementClassName("STEP"), "ZkButton");
    EXPECT_EQ(engine->ElementClassName("COMBO"), "");
    EXPECT_EQ(engine->ElementClassName("NOTHING"), "");
    // A record without an element stays out of every layer.
    EXPECT_EQ(engine->LastLists[1], (std::vector<int32_t>{combo, ruler, matrix, animator, 5}));
    // Unloaded, no name has a class any more.
    engine->UnloadAll();
    EXPECT_EQ(engine->ElementClassName("STEP"), "");
}

TEST_F(CreateElementsTest, WithoutAFactoryTheRecordsGetNoElements) {
    SkinPlatform p = Platform();
    // An empty std::function takes the place of whatever factory the fixture's platform brings.
    p.elementFactory = nullptr;
    engine = std::make_unique<ZkAppMaster2>(std::move(p));
    AddScene("MAIN");
    AddElement("PLAY", "BUTTON");
    AddElement("STRIP", "STRIP");
    Build();
    // Two records make three slots, as slot 0 is not used for a record. The slots exist but hold
    // null, so indices stay valid while a lookup by name finds nothing.
    ASSERT_EQ(engine->Elements.size(), 3u);
    EXPECT_EQ(engine->Elements[1], nullptr);
    EXPECT_EQ(engine->Elements[2], nullptr);
    EXPECT_EQ(engine->GetElement("PLAY"), nullptr);
    EXPECT_TRUE(engine->LastLists[1].empty());
}

}  // namespace
}  // namespace kv::skin::test
