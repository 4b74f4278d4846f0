// Modules, transport broadcast, the master clock relay and the mix info.
#include <algorithm>

#include "common/DocInfo.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

// Keeps the registered modules in two maps, display and engine, each with a clock priority, and
// fans transport calls out to their players. Each change to the maps goes through
// PublishClockTargets, which rebuilds the cached module list and hands the relay a new target
// list. Playing, loop and tempo values are stored after the broadcast, for the getters and the
// save to read. The clock's player calls TimeIs, which passes the time on through the relay alone.
CDoc::CDoc() : factory_(&CModuleFactory::mps_cTheInstance) {}

CDoc::~CDoc() = default;

// Returns a copy, so a loop over it survives a change to the maps. A module registered on both
// sides appears twice.
std::vector<IModule*> CDoc::EveryModule() const {
    std::vector<IModule*> all;
    all.reserve(displayModules_.size() + engineModules_.size());
    for (const auto& entry : displayModules_) all.push_back(entry.first);
    for (const auto& entry : engineModules_) all.push_back(entry.first);
    return all;
}

// The reference is to the member that PublishClockTargets clears and refills, so don't add or
// remove modules while iterating over it.
const std::vector<IModule*>& CDoc::DistinctModules() const { return distinct_; }

bool CDoc::IsModule(IModule* m) const { return displayModules_.count(m) != 0 || engineModules_.count(m) != 0; }

void CDoc::PublishClockTargets() {
    distinct_.clear();
    // Keeps the first occurrence, so display modules stay ahead of engine modules; TrackOrder
    // relies on that, since the first module decides the track order.
    for (IModule* m : EveryModule())
        if (std::find(distinct_.begin(), distinct_.end(), m) == distinct_.end()) distinct_.push_back(m);
    std::vector<CClockRelay::Target> targets;
    for (const auto* map : {&displayModules_, &engineModules_})
        for (const auto& [module, priority] : *map)
            targets.push_back({module->GetPlayer(), CClockRelay::DivisorFor(priority)});
    relay_.Publish(std::move(targets));
}

// The handle is the module pointer itself, which the other calls cast back. Adding a module again
// resets its priority to 1.
void* CDoc::AddDisplayModule(IModule* module) {
    if (module == nullptr) return nullptr;
    displayModules_[module] = 1.0f;
    PublishClockTargets();
    return module;
}

void* CDoc::AddEngineModule(IModule* module) {
    if (module == nullptr) return nullptr;
    engineModules_[module] = 1.0f;
    PublishClockTargets();
    return module;
}

// Publishing waits until no relay can reach a dropped target, so the caller may destroy the module
// afterwards only if it isn't also an engine module.
void CDoc::RemoveDisplayModule(void* module) {
    if (displayModules_.erase(static_cast<IModule*>(module)) != 0) PublishClockTargets();
}

void CDoc::RemoveEngineModule(void* module) {
    if (engineModules_.erase(static_cast<IModule*>(module)) != 0) PublishClockTargets();
}

void CDoc::GetModuleGUID(void* module, KVGUID& out) {
    auto* m = static_cast<IModule*>(module);
    // The pointer is looked up before it is used; for an unknown module, out stays untouched.
    if (IsModule(m)) m->GetGUID(out);
}

void* CDoc::GetModule(const KVGUID& id) {
    for (IModule* m : EveryModule()) {
        KVGUID g{};
        m->GetGUID(g);
        if (g == id) return m;
    }
    return nullptr;
}

void CDoc::SetModulePriority(void* module, float priority) {
    auto* m = static_cast<IModule*>(module);
    // Without the cap a priority of 2 would give 1/2, truncated to divisor 0, and the module would
    // never get the time. 1 gives divisor 1, each call; 0.3 gives 3, every third.
    if (priority > 1.0f) priority = 1.0f;
    if (auto it = displayModules_.find(m); it != displayModules_.end())
        it->second = priority;
    else if (auto e = engineModules_.find(m); e != engineModules_.end())
        e->second = priority;
    else
        return;
    PublishClockTargets();
}

// ---------------------------------------------------------------- transport

int CDoc::IsPlaying() { return playing_; }

void CDoc::Play(int on) {
    for (IModule* m : EveryModule()) m->GetPlayer()->Play(on);
    playing_ = on;
}

void CDoc::Preview(void* context, void* obj) {
    CDocArrangeObj* target = FindObj(obj);
    if (target == nullptr) return;
    CDocArrangeObj* ctx = FindObj(context);
    for (IModule* m : EveryModule()) {
        IArrangeObj* part = target->PartOf(m);
        if (part == nullptr) continue;
        // An unknown context isn't an error: the player gets null for it.
        m->GetPlayer()->Preview(ctx != nullptr ? ctx->PartOf(m) : nullptr, part);
    }
}

void CDoc::Export(void* from, void* to) {
    // A null start exports with no bounds, whatever the end is.
    if (from == nullptr) {
        for (IModule* m : EveryModule()) m->GetPlayer()->Export(nullptr, nullptr);
        return;
    }
    CDocArrangeObj* a = FindObj(from);
    CDocArrangeObj* b = FindObj(to);
    if (a == nullptr || b == nullptr) return;
    for (IModule* m : EveryModule()) m->GetPlayer()->Export(a->PartOf(m), b->PartOf(m));
}

double CDoc::GetPosition() {
    if (clock_ == nullptr) return 0.0;
    IPlayer* p = clock_->GetPlayer();
    return p != nullptr ? p->GetPosition() : 0.0;
}

void CDoc::Seek(double time, MOVEMETHOD origin) {
    for (IModule* m : EveryModule()) m->GetPlayer()->Seek(time, origin);
}

int CDoc::IsLooping() { return looping_; }

void CDoc::UseLoop(int on) {
    for (IModule* m : EveryModule()) m->GetPlayer()->UseLoop(on);
    looping_ = on;
}

void CDoc::SetLoop(double start, double end) {
    for (IModule* m : EveryModule()) m->GetPlayer()->SetLoop(start, end);
    loopStart_ = start;
    loopEnd_ = end;
}

void CDoc::SetTempo(double beatsPerSecond) {
    for (IModule* m : EveryModule()) m->GetPlayer()->SetTempo(beatsPerSecond);
    tempo_ = beatsPerSecond;
}

double CDoc::GetLength() {
    // Starting at zero makes a document without modules zero long; lengths 8 and 12 give 12.
    double length = 0.0;
    for (IModule* m : EveryModule()) length = std::max(length, m->GetLength());
    return length;
}

// ---------------------------------------------------------------- master clock

void CDoc::SetMasterClock(void* module) {
    auto* m = static_cast<IModule*>(module);
    if (m == nullptr) return;
    if (clock_ != nullptr) {
        // The old clock is detached before the new one is attached, which also holds when the same
        // module is set again.
        if (IPlayer* old = clock_->GetPlayer()) old->SetMasterClock(nullptr);
    }
    clock_ = m;
    relay_.ResetCounter();
    if (IPlayer* p = m->GetPlayer()) p->SetMasterClock(this);
}

// Runs on the clock thread, so it must not touch the module maps, which the user-interface thread
// changes without a lock.
void CDoc::TimeIs(double beats) { relay_.Relay(beats); }

// ---------------------------------------------------------------- info

void CDoc::GetInfo(CDocInfo& info) {
    KvCopyInfoText(info.date, date_.c_str());
    KvCopyInfoText(info.author, author_.c_str());
    KvCopyInfoText(info.comment, comment_.c_str());
    KvCopyInfoText(info.appName, appName_.c_str());
    info.app = app_;
}

void CDoc::SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app, const char* appName) {
    // Null texts become empty, since a std::string can't be assigned from null.
    date_ = date != nullptr ? date : "";
    author_ = author != nullptr ? author : "";
    comment_ = comment != nullptr ? comment : "";
    appName_ = appName != nullptr ? appName : "";
    app_ = app;
}
