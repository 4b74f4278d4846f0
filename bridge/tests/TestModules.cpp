// Test stand-ins for the engine module and the arranger view module, built
// under the file names the bridge loads ("Audio.so", "Trackview.so"). Both
// make parts of every song type, store every listed parameter by value, and
// export a few extra functions through which tests look inside and play the
// module's side (meters, callbacks, drop answers, failures).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bridge/SoundgateCallbacks.h"
#include "common/ArrangerRecords.h"
#include "common/KvIds.h"
#include "common/ModuleLibrary.h"
#include "testing/modules/FakeModuleParts.h"

#ifdef KV_TEST_ARRANGER
#define TEST_EXPORT(name) KV_MODULE_EXPORT auto TestArranger_##name
#else
#define TEST_EXPORT(name) KV_MODULE_EXPORT auto TestEngine_##name
#endif

namespace {
bool g_throwing = false;
void MaybeThrow() {
    if (g_throwing) throw std::runtime_error("test module fails on purpose");
}

struct ParamDef {
    KVGUID id;
    PARAMTYPE type;
};

const std::vector<ParamDef>& ObjectParams() {
    static const std::vector<ParamDef> defs = {
        {KvId::TrackNumber, PT_INT},     {KvId::TrackVolume, PT_DOUBLE},    {KvId::TrackPanorama, PT_DOUBLE},
        {KvId::TrackMute, PT_INT},       {KvId::TrackChorus, PT_DOUBLE},    {KvId::TrackReverb, PT_DOUBLE},
        {KvId::TrackEcho, PT_DOUBLE},    {KvId::TrackVU, PT_POINTER},       {KvId::ClipVolume, PT_DOUBLE},
        {KvId::ClipText, PT_STRING},     {KvId::ClipColourByIndex, PT_INT}, {KvId::StrokePitch, PT_DOUBLE},
        {KvId::StrokeAccent, PT_DOUBLE}, {KvId::StrokeSlide, PT_DOUBLE},    {KvId::NoOfRows, PT_DOUBLE},
        {KvId::NoOfColumns, PT_DOUBLE},  {KvId::PadNumber, PT_DOUBLE},      {KvId::PadReverse, PT_INT},
    };
    return defs;
}

const std::vector<ParamDef>& WaveParams() {
    static const std::vector<ParamDef> defs = {
        {KvId::LoadZRK, PT_DOUBLE},      {KvId::ZRKLeftOffset, PT_INT},  {KvId::ZRKRightOffset, PT_INT},
        {KvId::ZrkLeftLength, PT_INT},   {KvId::ZrkRightLength, PT_INT}, {KvId::ZRKByteLength, PT_DOUBLE},
        {KvId::ZRKFileName, PT_STRING},  {KvId::VimbaBlockId, PT_INT},   {KvId::VimbaPath, PT_STRING},
        {KvId::RelativePath, PT_STRING}, {KvId::PadVolume, PT_DOUBLE},   {KvId::PadPitch, PT_DOUBLE},
        {KvId::PadPanorama, PT_DOUBLE},  {KvId::PadUseFX, PT_INT},
    };
    return defs;
}

#ifndef KV_TEST_ARRANGER
const std::vector<ParamDef>& MasterParams() {
    static const std::vector<ParamDef> defs = {
        {KvId::MasterVolume, PT_DOUBLE},          {KvId::StereoWideUse, PT_INT},
        {KvId::StereoWideIntensity, PT_DOUBLE},   {KvId::MasterCompressorUse, PT_INT},
        {KvId::MasterCompressorDrive, PT_DOUBLE}, {KvId::MasterCompressorGain, PT_DOUBLE},
        {KvId::MasterChorusSwitch, PT_INT},       {KvId::MasterChorusSpeed, PT_DOUBLE},
        {KvId::MasterChorusVol, PT_DOUBLE},       {KvId::MasterEchoSwitch, PT_INT},
        {KvId::MasterEchoType, PT_INT},           {KvId::MasterEchoTime, PT_DOUBLE},
        {KvId::MasterEchoFeedback, PT_DOUBLE},    {KvId::MasterEchoVol, PT_DOUBLE},
        {KvId::MasterReverbSwitch, PT_INT},       {KvId::MasterReverbType, PT_INT},
        {KvId::MasterReverbTime, PT_DOUBLE},      {KvId::MasterReverbPredelay, PT_DOUBLE},
        {KvId::MasterReverbVol, PT_DOUBLE},       {KvId::MasterMixerControl, PT_POINTER},
    };
    return defs;
}

#endif

#ifdef KV_TEST_ARRANGER
// The arranger shows what it was told and has no values of its own for the
// engine's parameters: it lists only those written to it. A zero it never
// held would otherwise be what the document reads and saves for them (a
// clip volume or an accent of 0), and a loaded mix would hand that to the
// engine.
constexpr bool kListOnlySet = true;
// Its own parameters (a clip's text and colour) it always holds and lists,
// with their types: the document keeps a copy of a text only when a module
// lists it as one.
bool OwnParameter(const KVGUID& id) { return id == KvId::ClipText || id == KvId::ClipColourByIndex; }
#else
constexpr bool kListOnlySet = false;
bool OwnParameter(const KVGUID&) { return true; }
#endif

using kv::test::FakeParam;

// Listed parameters stored by value (testing/modules/FakeModuleParts.h); every
// parameter call fails while a test has the module failing.
template <class Base>
class Throwing : public Base {
public:
    using Base::Base;
    void AddParams(const std::vector<ParamDef>& defs) {
        for (const ParamDef& d : defs) this->AddParam(d.id, d.type, !kListOnlySet || OwnParameter(d.id));
    }
    int GetParamCnt() override {
        MaybeThrow();
        return Base::GetParamCnt();
    }
    void GetParamGUID(int i, KVGUID& out) override {
        MaybeThrow();
        Base::GetParamGUID(i, out);
    }
    void GetParam(const KVGUID& id, UNIPARAM& out) override {
        MaybeThrow();
        Base::GetParam(id, out);
    }
    void GetParamByIndex(int i, UNIPARAM& out) override {
        MaybeThrow();
        Base::GetParamByIndex(i, out);
    }
    PARAMTYPE GetParamType(int i) override {
        MaybeThrow();
        return Base::GetParamType(i);
    }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override {
        MaybeThrow();
        Base::SetParam(id, value);
    }
    void SetParamByIndex(int i, const UNIPARAM& value) override {
        MaybeThrow();
        Base::SetParamByIndex(i, value);
    }
};

KVGUID ModuleId() {
#ifdef KV_TEST_ARRANGER
    return KvId::Arranger;
#else
    return KvId::AudioEngine;
#endif
}

class Prop;
std::vector<Prop*> g_props;

class Prop final : public Throwing<kv::test::FakeProp> {
public:
    Prop(const KVGUID& t, const char* path) : Throwing(t, ModuleId(), path) {
        AddParams(WaveParams());
        g_props.push_back(this);
    }
    ~Prop() override { g_props.erase(std::find(g_props.begin(), g_props.end(), this)); }
};

kv::test::FakePartRules PartRules() {
    kv::test::FakePartRules rules;
    rules.slot = KvId::WaveSlot;
    rules.slotName = "Wave";
    return rules;
}

class Part;
std::vector<Part*> g_parts;

// Children in the order they were inserted; every part takes every child
// and any sound in its one slot.
class Part final : public Throwing<kv::test::FakePart> {
public:
    explicit Part(const KVGUID& t) : Throwing(t, ModuleId(), PartRules()) {
        AddParams(ObjectParams());
        g_parts.push_back(this);
    }
    // The module that made it (or the part it is a copy of).
    const void* owner = nullptr;
    // Searched from the back: an emptied song deletes its parts newest first,
    // so each is found at once (a benchmark loads songs of 100,000 parts).
    ~Part() override { g_parts.erase(std::find(g_parts.rbegin(), g_parts.rend(), this).base() - 1); }
    IArrangeObj* Clone() override {
        auto* p = new Part(Type());
        p->owner = owner;
        p->CopyValuesFrom(*this, kv::test::PointerValues::Skip);
        p->SetPropertyObj(KvId::WaveSlot, Bound());
        return p;
    }
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override {
        MaybeThrow();
        return Throwing::InsertArrangeObj(child, position, length, offset);
    }
    int IsDropable(const KVGUID&) override { return 1; }
    int IsChildDropable(void*) override { return 1; }
    int AcceptsPropertyObj(const KVGUID& slot, IPropertyObj*) override { return slot == KvId::WaveSlot ? 1 : 0; }
};

class Player final : public Throwing<kv::test::FakeParams<IPlayer>> {
public:
    Player() { SetType(ModuleId()); }
    double GetPosition() override { return position; }
    void Play(int on) override { playing = on; }
    void Seek(double p, MOVEMETHOD) override { position = p; }
    void SetLoop(double s, double e) override {
        loopStart = s;
        loopEnd = e;
    }
    void SetTempo(double t) override { tempo = t; }
    void UseLoop(int on) override { looping = on; }
    // What was previewed, read at the call: the bridge may destroy the parts
    // right after it.
    void Preview(IArrangeObj* context, IArrangeObj* obj) override {
        ++previews;
        previewContextType = previewObjType = KVGUID{};
        previewPitch = -1.0;
        previewContextChildren = -1;
        if (context != nullptr) {
            context->GetGUID(previewContextType);
            previewContextChildren = context->GetChildCnt();
        }
        if (obj != nullptr) {
            obj->GetGUID(previewObjType);
            UNIPARAM v = UniDouble(-1.0);
            obj->GetParam(KvId::StrokePitch, v);
            previewPitch = v.dVal;
        }
        previewPlaying = playing;
    }
    int previews = 0;
    KVGUID previewContextType{};
    KVGUID previewObjType{};
    double previewPitch = -1.0;
    int previewContextChildren = -1;
    int previewPlaying = -1;
    int playing = 0;
    int looping = 0;
    double tempo = 0.0;
    double position = 0.0;
    double loopStart = -1.0;
    double loopEnd = -1.0;
};

class Window final : public Throwing<kv::test::FakeParams<IDisplayWindow>> {
public:
    void Update() override { ++updates; }
    void Create(int x_, int y_, int w, int h, KvWindowHandle, int, int) override {
        x = x_;
        y = y_;
        width = w;
        height = h;
        created = true;
    }
    void Destroy() override { created = false; }
    void Show(int s) override { shown = s; }
    void Move(int x_, int y_, int w, int h) override {
        x = x_;
        y = y_;
        width = w;
        height = h;
    }
    int x = 0, y = 0, width = 0, height = 0, shown = 0, updates = 0;
    bool created = false;
};

const std::vector<KVGUID>& ArrangeTypes() {
    static const std::vector<KVGUID> types = {
        KvId::AudioTrack,
        KvId::AudioClip,
        KvId::HyperTrack,
        KvId::BassTrack,
        KvId::DrumTrack,
        KvId::HyperClip,
        KvId::BassClip,
        KvId::DrumClip,
        KvId::HyperStroke,
        KvId::BassStroke,
        KvId::DrumStroke,
        KvId::Pad,
#ifdef KV_TEST_ANIMATOR_TRACKS
        // As the real arranger, which draws the animator's tracks too.
        KvId::ObjectTrack,
        KvId::BackgroundTrack,
#endif
    };
    return types;
}

const std::vector<ParamDef>& ModuleParams() {
#ifdef KV_TEST_ARRANGER
    static const std::vector<ParamDef> none;
    return none;
#else
    return MasterParams();
#endif
}

class Module final : public Throwing<kv::test::FakeParams<IModule>> {
public:
    Module() {
        AddParams(ModuleParams());
        SetType(ModuleId());
        mixer[1] = 44100.0f;
        mixer[192] = 1.0f;
    }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override {
        MaybeThrow();
        if (id == KvId::MasterMixerControl && value.pVal != nullptr) *static_cast<void**>(value.pVal) = mixer;
        if (id == KvId::FastAudioPreview && value.pVal != nullptr) {
            // The record lives only during the call.
            const auto* bytes = static_cast<const unsigned char*>(value.pVal);
            fastPreview.assign(bytes, bytes + sizeof(KvFastAudioPreview));
            ++fastPreviews;
        }
        if (id == KvId::ArrangerDropRequest && value.pVal != nullptr) {
            auto* r = static_cast<ArrangerDropRequest*>(value.pVal);
            r->track = dropTrack;
            r->position = dropPosition;
            r->values.push_back(UniInt(7));
            r->nearClips = dropNear;
        }
        if (id == KvId::ArrangerIsArchive) archive = value.iVal != 0;
        pointers[Key(id)] = value;
        // A text lives only during the call.
        if (id == KvId::BackgroundBmp) background = value.szVal != nullptr ? value.szVal : "(null)";
        Throwing::SetParam(id, value);
    }
    void RealizeParam() override { ++realized; }
    // The module owns its parts: emptying the song frees them all (and none
    // of another instance of the module).
    void EmptyAll() override {
        topLevel.clear();
        // The archive view's objects are the bridge's to destroy.
        if (archive) return;
        std::vector<Part*> own;
        for (Part* p : g_parts)
            if (p->owner == this) own.push_back(p);
        for (auto p = own.rbegin(); p != own.rend(); ++p) delete *p;
        while (!g_props.empty()) delete g_props.back();
    }
    int GetPosition(void* entry) override {
        auto it = std::find(topLevel.begin(), topLevel.end(), entry);
        return it == topLevel.end() ? -1 : static_cast<int>(it - topLevel.begin());
    }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override {
        if (index < 0 || index > static_cast<int>(topLevel.size()))
            topLevel.push_back(obj);
        else
            topLevel.insert(topLevel.begin() + index, obj);
        return obj;
    }
    void RemoveArrangeObj(void* entry) override {
        auto it = std::find(topLevel.begin(), topLevel.end(), entry);
        if (it != topLevel.end()) topLevel.erase(it);
    }
    void GetArrangeObjGUID(int i, KVGUID& out) override {
        if (i >= 0 && i < GetArrangeObjCnt()) out = ArrangeTypes()[static_cast<std::size_t>(i)];
    }
    int GetArrangeObjCnt() override { return static_cast<int>(ArrangeTypes().size()); }
    void GetPropertyGUID(int i, KVGUID& out) override {
        if (i == 0) out = KvId::Wave;
        if (i == 1) out = KvId::Pad;
    }
    int GetPropertyCnt() override { return 2; }
    IPlayer* GetPlayer() override { return &player; }
    IDisplayWindow* GetDisplayWindow() override { return &window; }
    IArrangeObj* CreateArrangeObj(const KVGUID& t) override {
        MaybeThrow();
        if (std::find(ArrangeTypes().begin(), ArrangeTypes().end(), t) == ArrangeTypes().end()) return nullptr;
        auto* p = new Part(t);
        p->owner = this;
        return p;
    }
    void DestroyArrangeObj(IArrangeObj* obj) override { delete obj; }
    IPropertyObj* CreatePropertyObj(const KVGUID& t, const char* path) override {
        MaybeThrow();
        return t == KvId::Wave || t == KvId::Pad ? new Prop(t, path) : nullptr;
    }
    void DestroyPropertyObj(IPropertyObj* obj) override { delete obj; }

    static std::string Key(const KVGUID& id) { return std::to_string(id.words[0]) + "-" + std::to_string(id.words[1]); }
    void* Pointer(const KVGUID& id) {
        auto it = pointers.find(Key(id));
        return it == pointers.end() ? nullptr : it->second.pVal;
    }

    float mixer[256] = {};
    std::vector<void*> topLevel;
    Player player;
    Window window;
    std::map<std::string, UNIPARAM> pointers;
    void* dropTrack = nullptr;
    double dropPosition = 0.0;
    std::vector<KvClipPair> dropNear;
    bool archive = false;
    std::vector<unsigned char> fastPreview;
    int fastPreviews = 0;
    std::string background;
    int realized = 0;
};

Module* g_last = nullptr;
int g_alive = 0;
// Every module alive, in creation order (the arranger, then the archive view).
std::vector<Module*> g_modules;
}  // namespace

KV_MODULE_EXPORT KVGUID* GetDLLGUID(KVGUID* out) {
    if (out != nullptr) *out = ModuleId();
    return out;
}
KV_MODULE_EXPORT IModule* CreateModule() {
    g_last = new Module();
    ++g_alive;
    g_modules.push_back(g_last);
    return g_last;
}
KV_MODULE_EXPORT void DestroyModule(IModule* m) {
    if (m == g_last) g_last = nullptr;
    --g_alive;
    g_modules.erase(std::remove(g_modules.begin(), g_modules.end(), m), g_modules.end());
    delete static_cast<Module*>(m);
}

// ---- what tests see and do
TEST_EXPORT(Alive)()->int { return g_alive; }
TEST_EXPORT(LiveParts)()->int { return static_cast<int>(g_parts.size()); }
TEST_EXPORT(SetThrowing)(int on)->void { g_throwing = on != 0; }
TEST_EXPORT(MixerBlock)()->float* { return g_last != nullptr ? g_last->mixer : nullptr; }
TEST_EXPORT(Playing)()->int { return g_last != nullptr ? g_last->player.playing : -1; }
TEST_EXPORT(Tempo)()->double { return g_last != nullptr ? g_last->player.tempo : -1.0; }
TEST_EXPORT(WindowX)()->int { return g_last != nullptr ? g_last->window.x : -1; }
// The window's place and size as last set.
TEST_EXPORT(WindowRect)(int* out)->int {
    if (g_last == nullptr) return -1;
    out[0] = g_last->window.x;
    out[1] = g_last->window.y;
    out[2] = g_last->window.width;
    out[3] = g_last->window.height;
    return 0;
}
// The background picture last named, and how often the module realised its parameters.
TEST_EXPORT(Background)(int* realized)->const char* {
    if (g_last == nullptr) return nullptr;
    *realized = g_last->realized;
    return g_last->background.c_str();
}
TEST_EXPORT(WindowShown)()->int { return g_last != nullptr ? g_last->window.shown : -1; }
TEST_EXPORT(WindowUpdates)()->int { return g_last != nullptr ? g_last->window.updates : -1; }
// The same for the first module alive: the arranger, where the archive view's
// module is made after it.
TEST_EXPORT(FirstWindowUpdates)()->int { return g_modules.empty() ? -1 : g_modules.front()->window.updates; }
// The double last written to a module parameter (listed or not); -1 when none.
TEST_EXPORT(ModuleDouble)(const KVGUID* id)->double {
    if (g_last == nullptr) return -1.0;
    auto it = g_last->pointers.find(Module::Key(*id));
    return it == g_last->pointers.end() ? -1.0 : it->second.dVal;
}
// The last FastAudioPreview record as the module received it; the count of them.
TEST_EXPORT(FastPreview)(unsigned char* out)->int {
    if (g_last == nullptr) return -1;
    std::copy(g_last->fastPreview.begin(), g_last->fastPreview.end(), out);
    return g_last->fastPreviews;
}
// The last preview: its count, the context's and object's types, the
// object's StrokePitch, the context's child count and whether the song played.
TEST_EXPORT(LastPreview)(KVGUID* context, KVGUID* obj, double* pitch, int* contextChildren, int* playing)->int {
    if (g_last == nullptr) return -1;
    const Player& p = g_last->player;
    *context = p.previewContextType;
    *obj = p.previewObjType;
    *pitch = p.previewPitch;
    *contextChildren = p.previewContextChildren;
    *playing = p.previewPlaying;
    return p.previews;
}
TEST_EXPORT(ModuleInt)(const KVGUID* id)->int {
    if (g_last == nullptr) return -1;
    auto it = g_last->pointers.find(Module::Key(*id));
    return it == g_last->pointers.end() ? -1 : it->second.iVal;
}

// The document handle of the audio track part with that number, or null.
TEST_EXPORT(TrackHandle)(int number)->void* {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        FakeParam* n = p->Find(KvId::TrackNumber);
        if (t == KvId::AudioTrack && n != nullptr && n->value.iVal == number) return p->DocHandle();
    }
    return nullptr;
}
// Number of clips on the audio track part with that number (-1: no such track).
TEST_EXPORT(ClipCount)(int number)->int {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        FakeParam* n = p->Find(KvId::TrackNumber);
        if (t == KvId::AudioTrack && n != nullptr && n->value.iVal == number) return p->GetChildCnt();
    }
    return -1;
}
// The document handle of the first clip on that track (null when none).
TEST_EXPORT(ClipHandle)(int number, int index)->void* {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        FakeParam* n = p->Find(KvId::TrackNumber);
        if (t == KvId::AudioTrack && n != nullptr && n->value.iVal == number) {
            IArrangeObj* c = p->GetChildObj(p->GetChild(index));
            return c != nullptr ? static_cast<Part*>(c)->DocHandle() : nullptr;
        }
    }
    return nullptr;
}
TEST_EXPORT(ClipPosition)(int number, int index)->double {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        FakeParam* n = p->Find(KvId::TrackNumber);
        if (t == KvId::AudioTrack && n != nullptr && n->value.iVal == number) return p->GetPosition(p->GetChild(index));
    }
    return -1.0;
}
namespace {
// The audio track part with that number, or null.
Part* AudioTrackNumbered(int number) {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        const FakeParam* n = p->Find(KvId::TrackNumber);
        if (t == KvId::AudioTrack && n != nullptr && n->value.iVal == number) return p;
    }
    return nullptr;
}
}  // namespace
TEST_EXPORT(ClipLength)(int number, int index)->double {
    Part* track = AudioTrackNumbered(number);
    return track != nullptr ? track->GetLength(track->GetChild(index)) : -1.0;
}
// A text parameter of the wave bound to a clip of that track (null when none).
TEST_EXPORT(ClipWaveText)(int number, int index, const KVGUID* id)->const char* {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        FakeParam* n = p->Find(KvId::TrackNumber);
        if (!(t == KvId::AudioTrack) || n == nullptr || n->value.iVal != number) continue;
        IArrangeObj* c = p->GetChildObj(p->GetChild(index));
        IPropertyObj* wave = c != nullptr ? c->GetPropertyObj(KvId::WaveSlot) : nullptr;
        if (wave == nullptr) return nullptr;
        UNIPARAM v = UniText(nullptr);
        wave->GetParam(*id, v);
        return v.szVal;
    }
    return nullptr;
}
// Writes a level pair through the TrackVU address of every audio track.
TEST_EXPORT(SetMeters)(float left, float right)->int {
    int n = 0;
    for (Part* p : g_parts) {
        FakeParam* vu = p->Find(KvId::TrackVU);
        if (vu != nullptr && vu->value.pVal != nullptr) {
            static_cast<float*>(vu->value.pVal)[0] = left;
            static_cast<float*>(vu->value.pVal)[1] = right;
            ++n;
        }
    }
    return n;
}
// What every module answers to a drop request from now on (no clips near).
TEST_EXPORT(SetDropAnswer)(void* track, double position)->void {
    for (Module* m : g_modules) {
        m->dropTrack = track;
        m->dropPosition = position;
        m->dropNear.clear();
    }
}
// A clip the drop requests name as lying near the position.
TEST_EXPORT(AddDropNear)(void* clip, void* track)->void {
    for (Module* m : g_modules) m->dropNear.push_back({clip, track});
}
// The document handle of the part whose ClipText is that text (null when none).
TEST_EXPORT(PartWithText)(const char* text)->void* {
    for (Part* p : g_parts) {
        FakeParam* v = p->Find(KvId::ClipText);
        if (v != nullptr && v->set && v->text == text) return p->DocHandle();
    }
    return nullptr;
}
// Plays the arranger's side: calls the function the bridge handed over for a parameter.
TEST_EXPORT(Callback)(const KVGUID* id)->void* { return g_last != nullptr ? g_last->Pointer(*id) : nullptr; }
// The module parameter value as a double (0 when the module has none).
TEST_EXPORT(MasterDouble)(const KVGUID* id, double* out)->int {
    if (g_last == nullptr) return -1;
    UNIPARAM v = UniDouble(0.0);
    g_last->GetParam(*id, v);
    *out = v.dVal;
    return 0;
}

// ---- generator tracks (the first part of that track type)
namespace {
Part* FirstOfType(const KVGUID* type) {
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        if (t == *type) return p;
    }
    return nullptr;
}
}  // namespace
TEST_EXPORT(TypeCount)(const KVGUID* type)->int {
    int n = 0;
    for (Part* p : g_parts) {
        KVGUID t{};
        p->GetGUID(t);
        if (t == *type) ++n;
    }
    return n;
}
// Clips on the first track of that type (-1: no such track).
TEST_EXPORT(TypeTrackHandle)(const KVGUID* trackType)->void* {
    Part* p = FirstOfType(trackType);
    return p != nullptr ? p->DocHandle() : nullptr;
}
TEST_EXPORT(TypeClipCount)(const KVGUID* trackType)->int {
    Part* p = FirstOfType(trackType);
    return p != nullptr ? p->GetChildCnt() : -1;
}
// Strokes of a clip of that track (-1: no such clip).
TEST_EXPORT(TypeStrokeCount)(const KVGUID* trackType, int clip)->int {
    Part* p = FirstOfType(trackType);
    IArrangeObj* c = p != nullptr ? p->GetChildObj(p->GetChild(clip)) : nullptr;
    return c != nullptr ? c->GetChildCnt() : -1;
}
TEST_EXPORT(TypeClipPosition)(const KVGUID* trackType, int clip)->double {
    Part* p = FirstOfType(trackType);
    return p != nullptr ? p->GetPosition(p->GetChild(clip)) : -1.0;
}
// A parameter of the first track of that type, as a double.
TEST_EXPORT(TypeTrackDouble)(const KVGUID* trackType, const KVGUID* id)->double {
    Part* p = FirstOfType(trackType);
    if (p == nullptr) return -1.0;
    UNIPARAM v = UniDouble(-1.0);
    p->GetParam(*id, v);
    return v.dVal;
}
// The ClipText of a clip of the first track of that type (null when none).
TEST_EXPORT(TypeClipText)(const KVGUID* trackType, int clip)->const char* {
    Part* p = FirstOfType(trackType);
    IArrangeObj* c = p != nullptr ? p->GetChildObj(p->GetChild(clip)) : nullptr;
    if (c == nullptr) return nullptr;
    UNIPARAM v = UniText(nullptr);
    c->GetParam(KvId::ClipText, v);
    return v.szVal;
}
// The type of the song's top-level object at that index; -1 when there is none.
TEST_EXPORT(TopLevelType)(int index, KVGUID* out)->int {
    if (g_last == nullptr || index < 0 || index >= static_cast<int>(g_last->topLevel.size())) return -1;
    static_cast<IArrangeObj*>(g_last->topLevel[static_cast<std::size_t>(index)])->GetGUID(*out);
    return 0;
}
TEST_EXPORT(TopLevelCount)()->int { return g_last != nullptr ? static_cast<int>(g_last->topLevel.size()) : -1; }
// The grid of the clip at that position on the first track of that type, as
// the document holds it, in the words a generator reports (rows x 16).
TEST_EXPORT(DocGrid)(const KVGUID* trackType, double position, int rows, std::int32_t* out)->int {
    Part* track = FirstOfType(trackType);
    if (track == nullptr) return -1;
    std::fill(out, out + rows * 16, 0);
    Part* clip = nullptr;
    for (int i = 0; i < track->GetChildCnt(); ++i)
        if (std::fabs(track->GetPosition(track->GetChild(i)) - position) < 0.125)
            clip = static_cast<Part*>(track->GetChildObj(track->GetChild(i)));
    if (clip == nullptr) return 0;
    auto value = [](Part* p, const KVGUID& id) {
        FakeParam* v = p->Find(id);
        return v != nullptr ? v->value.dVal : 0.0;
    };
    std::vector<int> lengths(static_cast<std::size_t>(rows * 16), 0);
    for (int i = 0; i < clip->GetChildCnt(); ++i) {
        void* e = clip->GetChild(i);
        auto* stroke = static_cast<Part*>(clip->GetChildObj(e));
        const int step = static_cast<int>(clip->GetPosition(e) * 4.0 + 0.5);
        const int length = static_cast<int>(clip->GetLength(e) * 4.0 + 0.5);
        int row = 0;
        if (stroke->GetChildCnt() > 0)
            row =
                static_cast<int>(value(static_cast<Part*>(stroke->GetChildObj(stroke->GetChild(0))), KvId::PadNumber));
        else
            row = static_cast<int>(std::lround(rows / 2 - 12.0 * std::log2(value(stroke, KvId::StrokePitch))));
        if (row < 0 || row >= rows || step < 0 || step >= 16) continue;
        std::int32_t word = 1;
        if (value(stroke, KvId::StrokeAccent) > 1.2) word |= 8;
        if (value(stroke, KvId::StrokeSlide) == 1.0) word |= 0x10;
        if (value(stroke, KvId::StrokeSlide) == -1.0) word |= 0x20;
        out[row * 16 + step] = word;
        lengths[static_cast<std::size_t>(row * 16 + step)] = length;
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 16; ++c) {
            const int n = lengths[static_cast<std::size_t>(r * 16 + c)];
            if (out[r * 16 + c] == 0 || n <= 1) continue;
            out[r * 16 + c] |= 4;
            for (int k = c + 1; k < c + n && k < 16; ++k) out[r * 16 + k] = k == c + n - 1 ? 1 : 5;
            c += n - 1;
        }
    return 0;
}
// The transport as the engine's player last heard it.
TEST_EXPORT(Transport)(double* position, double* loopStart, double* loopEnd, int* looping)->int {
    if (g_last == nullptr) return -1;
    *position = g_last->player.position;
    *loopStart = g_last->player.loopStart;
    *loopEnd = g_last->player.loopEnd;
    *looping = g_last->player.looping;
    return 0;
}
// Puts the engine's player at a song position (as if it had played there).
TEST_EXPORT(SetPosition)(double p)->void {
    if (g_last != nullptr) g_last->player.position = p;
}
// A parameter of the wave bound to a clip of the first track of that type, as
// text (null when none) or, with asDouble, written to *value.
TEST_EXPORT(TypeClipWave)(const KVGUID* trackType, int clip, const KVGUID* id, double* value)->const char* {
    Part* p = FirstOfType(trackType);
    IArrangeObj* c = p != nullptr ? p->GetChildObj(p->GetChild(clip)) : nullptr;
    IPropertyObj* wave = c != nullptr ? c->GetPropertyObj(KvId::WaveSlot) : nullptr;
    if (wave == nullptr) return nullptr;
    UNIPARAM v = UniText(nullptr);
    wave->GetParam(*id, v);
    if (value != nullptr) {
        *value = v.dVal;
        return "";
    }
    return v.szVal;
}
