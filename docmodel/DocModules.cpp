// Modules, transport broadcast, the master clock relay and the mix info.
#include <algorithm>

#include "common/DocInfo.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"

CDoc::CDoc() : m_factory(&CModuleFactory::mps_cTheInstance) {}

CDoc::~CDoc() = default;

std::vector<IModule*> CDoc::EveryModule() const {
    std::vector<IModule*> all;
    all.reserve(m_displayModules.size() + m_engineModules.size());
    for (const auto& entry : m_displayModules) all.push_back(entry.first);
    for (const auto& entry : m_engineModules) all.push_back(entry.first);
    return all;
}

std::vector<IModule*> CDoc::DistinctModules() const {
    std::vector<IModule*> all;
    for (IModule* m : EveryModule())
        if (std::find(all.begin(), all.end(), m) == all.end()) all.push_back(m);
    return all;
}

bool CDoc::IsModule(IModule* m) const { return m_displayModules.count(m) != 0 || m_engineModules.count(m) != 0; }

void CDoc::PublishClockTargets() {
    std::vector<CClockRelay::Target> targets;
    for (const auto* map : {&m_displayModules, &m_engineModules})
        for (const auto& [module, priority] : *map)
            targets.push_back({module->GetPlayer(), CClockRelay::DivisorFor(priority)});
    m_relay.Publish(std::move(targets));
}

void* CDoc::AddDisplayModule(IModule* module) {
    if (module == nullptr) return nullptr;
    m_displayModules[module] = 1.0f;
    PublishClockTargets();
    return module;
}

void* CDoc::AddEngineModule(IModule* module) {
    if (module == nullptr) return nullptr;
    m_engineModules[module] = 1.0f;
    PublishClockTargets();
    return module;
}

void CDoc::RemoveDisplayModule(void* module) {
    if (m_displayModules.erase(static_cast<IModule*>(module)) != 0) PublishClockTargets();
}

void CDoc::RemoveEngineModule(void* module) {
    if (m_engineModules.erase(static_cast<IModule*>(module)) != 0) PublishClockTargets();
}

void CDoc::GetModuleGUID(void* module, KVGUID& out) {
    auto* m = static_cast<IModule*>(module);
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
    if (priority > 1.0f) priority = 1.0f;
    if (auto it = m_displayModules.find(m); it != m_displayModules.end())
        it->second = priority;
    else if (auto e = m_engineModules.find(m); e != m_engineModules.end())
        e->second = priority;
    else
        return;
    PublishClockTargets();
}

// ---------------------------------------------------------------- transport

int CDoc::IsPlaying() { return m_playing; }

void CDoc::Play(int on) {
    for (IModule* m : EveryModule()) m->GetPlayer()->Play(on);
    m_playing = on;
}

void CDoc::Preview(void* context, void* obj) {
    CDocArrangeObj* target = FindObj(obj);
    if (target == nullptr) return;
    CDocArrangeObj* ctx = FindObj(context);
    for (IModule* m : EveryModule()) {
        IArrangeObj* part = target->PartOf(m);
        if (part == nullptr) continue;
        m->GetPlayer()->Preview(ctx != nullptr ? ctx->PartOf(m) : nullptr, part);
    }
}

void CDoc::Export(void* from, void* to) {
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
    if (m_clock == nullptr) return 0.0;
    IPlayer* p = m_clock->GetPlayer();
    return p != nullptr ? p->GetPosition() : 0.0;
}

void CDoc::Seek(double time, MOVEMETHOD origin) {
    for (IModule* m : EveryModule()) m->GetPlayer()->Seek(time, origin);
}

int CDoc::IsLooping() { return m_looping; }

void CDoc::UseLoop(int on) {
    for (IModule* m : EveryModule()) m->GetPlayer()->UseLoop(on);
    m_looping = on;
}

void CDoc::SetLoop(double start, double end) {
    for (IModule* m : EveryModule()) m->GetPlayer()->SetLoop(start, end);
    m_loopStart = start;
    m_loopEnd = end;
}

void CDoc::SetTempo(double beatsPerSecond) {
    for (IModule* m : EveryModule()) m->GetPlayer()->SetTempo(beatsPerSecond);
    m_tempo = beatsPerSecond;
}

double CDoc::GetLength() {
    double length = 0.0;
    for (IModule* m : EveryModule()) length = std::max(length, m->GetLength());
    return length;
}

// ---------------------------------------------------------------- master clock

void CDoc::SetMasterClock(void* module) {
    auto* m = static_cast<IModule*>(module);
    if (m == nullptr) return;
    if (m_clock != nullptr) {
        if (IPlayer* old = m_clock->GetPlayer()) old->SetMasterClock(nullptr);
    }
    m_clock = m;
    m_relay.ResetCounter();
    if (IPlayer* p = m->GetPlayer()) p->SetMasterClock(this);
}

void CDoc::TimeIs(double beats) { m_relay.Relay(beats); }

// ---------------------------------------------------------------- info

void CDoc::GetInfo(CDocInfo& info) {
    KvCopyInfoText(info.date, m_date.c_str());
    KvCopyInfoText(info.author, m_author.c_str());
    KvCopyInfoText(info.comment, m_comment.c_str());
    KvCopyInfoText(info.appName, m_appName.c_str());
    info.app = m_app;
}

void CDoc::SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app, const char* appName) {
    m_date = date != nullptr ? date : "";
    m_author = author != nullptr ? author : "";
    m_comment = comment != nullptr ? comment : "";
    m_appName = appName != nullptr ? appName : "";
    m_app = app;
}
