#pragma once
// Element tables filled by the test, with fake buttons standing in for the
// button class: they keep a state, report to their radio group and player
// control as buttons do, and send their command to the recording host.
#include <string>
#include <vector>

#include "common/CaseFolding.h"
#include "skin/elements/ZkPlayerControl.h"
#include "skin/elements/ZkRADIOGROUP.h"
#include "skin/engine/tests/SkinTablesFixture.h"
#include "skin/library/ElementFactory.h"

namespace kv::skin::test {

struct FakeButton : ZkElement {
    std::vector<std::string>* log;
    ZkAppMaster2* engine = nullptr;
    int32_t index = 0;
    bool toggles = true;  // a click switches Active and Passive; otherwise it changes nothing
    ZkElement* radio = nullptr;
    int32_t radioIndex = 0;
    ZkElement* player = nullptr;
    int32_t playerIndex = 0;
    // Called on every click before the report, to change other elements.
    std::function<void()> onClick;

    explicit FakeButton(std::vector<std::string>* l) : log(l) {}
    void Add(const std::string& s) { log->push_back(BName + " " + s); }
    void CreateElement(ZkElementContext& c) override {
        CopyTransferToElement(*this, *c.record);
        engine = c.appmasterobject;
        index = c.elementindex;
        BStatus = ZkAppMaster2::StateNameToNumber(c.record->State);
    }
    void SetRadioGroup(ZkElement* g, int32_t& i) override { radio = g, radioIndex = i; }
    void SetPlayerGroup(ZkElement* g, int32_t& i) override { player = g, playerIndex = i; }
    void Paint() override { Add("Paint " + std::to_string(BStatus)); }
    void PaintSilent(int32_t& s) override {
        BStatus = s;
        Add("PaintSilent " + std::to_string(s));
    }
    void Send() {
        if (engine) engine->SendBefehl(BFunctionName, std::to_string(BStatus), BName, index);
    }
    void PushMe(bool DoCalls) override {
        if (toggles) BStatus = (BStatus == kActive || BStatus == kActiveRollover) ? kPassive : kActive;
        if (onClick) onClick();
        if (player) player->Memberpushed(playerIndex);
        if (radio && BStatus == kActive) radio->Memberpushed(radioIndex, true);
        if (DoCalls) Send();
    }
    void SetElementState(int32_t& s, bool force, bool fromfade) override {
        BStatus = s;
        Add("SetElementState " + std::to_string(s) + (force ? " forced" : ""));
        if (radio && !fromfade && (s == kActive || s == kPassive)) radio->Memberpushed(radioIndex, false);
    }
    void SetElementStateLoud(int32_t& s, bool) override {
        BStatus = s;
        Add("SetElementStateLoud " + std::to_string(s));
        if (radio && (s == kActive || s == kPassive)) radio->Memberpushed(radioIndex, true);
        Send();
    }
};

struct GroupFixture : SkinTablesFixture {
    std::vector<std::string> log;
    void SetUp() override {
        SkinTablesFixture::SetUp();
        Fresh();
    }
    // A new engine with empty tables and the scene MAIN.
    void Fresh() {
        log.clear();
        host.calls.clear();
        // Fake buttons for the button keywords, the keyword table for the rest.
        engine = MakeEngine([this](const ZkTransferbutton& r) -> std::unique_ptr<ZkElement> {
            if (cp1252::ContainsNoCase(r.Buttonsubtyp, "BUTTON")) return std::make_unique<FakeButton>(&log);
            const ElementKind* kind = FindElementKind(r.Buttonsubtyp);
            return kind ? MakeElement(*kind) : MakeBareButton();
        });
        engine->SetComObject(&host);
        AddScene("MAIN");
    }
    int32_t Button(const std::string& name, const std::string& state = "passive") {
        const int32_t i = AddElement(name, "BUTTON");
        GetRecord(i).State = state;
        GetRecord(i).FunctionName = name;
        return i;
    }
    FakeButton& Fake(int32_t i) { return dynamic_cast<FakeButton&>(*engine->Elements[size_t(i)]); }
    template <typename T>
    T& Group(int32_t i) {
        return dynamic_cast<T&>(*engine->Elements[size_t(i)]);
    }
    // The element names of the commands the host received, in order.
    std::vector<std::string> Commands() {
        std::vector<std::string> names;
        for (const std::string& c : host.calls)
            if (c.rfind("Befehl ", 0) == 0) names.push_back(c.substr(7, c.find(' ', 7) - 7));
        host.calls.clear();
        return names;
    }
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};

}  // namespace kv::skin::test
