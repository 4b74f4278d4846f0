#pragma once
// The interfaces through which the document, the bridge and every plug-in
// module meet. Operations are listed in their fixed order; handles that the
// document hands out are opaque pointers.
//
// Every operation of the module-side interfaces has a default body that
// answers as a call the object does not support: it does nothing and yields
// 0, 0.0, empty text or no object, so a part overrides only what it handles.
// The document interface has no defaults: the document and its undo proxy
// each implement every operation, and a default there would let the proxy
// answer "not supported" for a call it forgot to forward.

#include <vector>

#include "common/DocInfo.h"
#include "common/KvGuid.h"
#include "common/UniParam.h"

// A window of the host's window layer, opaque to modules.
using KvWindowHandle = void*;

class IArrangeObj;
class IPropertyObj;
class IPlayer;
class IDisplayWindow;

// Parameter base shared by modules, players, windows, arrange and property parts.
class IParamObj {
public:
    virtual void GetGUID(KVGUID& /*out*/) {}
    virtual int GetParamCnt() { return 0; }
    virtual void GetParamGUID(int /*index*/, KVGUID& /*out*/) {}
    // An unknown identifier leaves the value unchanged.
    virtual void GetParam(const KVGUID& /*id*/, UNIPARAM& /*out*/) {}
    virtual void GetParamByIndex(int /*index*/, UNIPARAM& /*out*/) {}
    virtual PARAMTYPE GetParamType(int /*index*/) { return PT_INT; }
    virtual const char* GetParamDescr(int /*index*/) { return ""; }
    virtual void RealizeParam() {}
    virtual void SetDocHandle(void* /*handle*/) {}
    // An unknown identifier is ignored.
    virtual void SetParam(const KVGUID& /*id*/, const UNIPARAM& /*value*/) {}
    virtual void SetParamByIndex(int /*index*/, const UNIPARAM& /*value*/) {}
    // The index under which the object lists the identifier, -1 when it
    // lists none. The document asks this for every value a song loads, of
    // parts that mostly do not list it: an object that keeps its list in a
    // table answers from there instead of being walked entry by entry.
    virtual int FindParam(const KVGUID& id) {
        for (int i = 0, n = GetParamCnt(); i < n; ++i) {
            KVGUID g{};
            GetParamGUID(i, g);
            if (g == id) return i;
        }
        return -1;
    }

protected:
    ~IParamObj() = default;
};

class IModule : public IParamObj {
public:
    virtual void EmptyAll() {}
    virtual int GetRootObjCnt() { return 0; }
    virtual IArrangeObj* GetRootObj(int /*index*/) { return nullptr; }
    virtual IArrangeObj* ResolveRootObj(void* /*handle*/) { return nullptr; }
    virtual int GetPosition(void* /*entry*/) { return 0; }
    virtual double GetLength() { return 0.0; }
    // index -1 appends; returns the module's entry, or null when the type is refused.
    virtual void* InsertArrangeObj(IArrangeObj* /*obj*/, int /*index*/) { return nullptr; }
    virtual int MoveArrangeObj(void* /*entry*/, int /*index*/) { return 0; }
    virtual void RemoveArrangeObj(void* /*entry*/) {}
    virtual void GetArrangeObjGUID(int /*index*/, KVGUID& /*out*/) {}
    virtual int GetArrangeObjCnt() { return 0; }
    virtual const char* GetGUIDDescription(const KVGUID& /*type*/) { return ""; }
    virtual void GetPropertyGUID(int /*index*/, KVGUID& /*out*/) {}
    virtual int GetPropertyCnt() { return 0; }
    virtual IPlayer* GetPlayer() { return nullptr; }
    virtual IDisplayWindow* GetDisplayWindow() { return nullptr; }
    virtual IArrangeObj* CreateArrangeObj(const KVGUID& /*type*/) { return nullptr; }
    virtual void DestroyArrangeObj(IArrangeObj* /*obj*/) {}
    virtual IPropertyObj* CreatePropertyObj(const KVGUID& /*type*/, const char* /*path*/) { return nullptr; }
    virtual void DestroyPropertyObj(IPropertyObj* /*obj*/) {}
    virtual ~IModule() = default;
};

// The song time from the master clock; called on the clock module's thread.
class ITimeConsumer {
public:
    virtual void TimeIs(double /*beats*/) {}
    virtual ~ITimeConsumer() = default;
};

class IPlayer : public IParamObj {
public:
    virtual double GetPosition() { return 0.0; }
    virtual void Play(int /*on*/) {}
    virtual void Preview(IArrangeObj* /*context*/, IArrangeObj* /*obj*/) {}
    // Both null: the whole song, to the file named by the player parameter.
    virtual void Export(IArrangeObj* /*from*/, IArrangeObj* /*to*/) {}
    virtual int GetPlayerFlag() { return 0; }
    virtual void Seek(double /*time*/, MOVEMETHOD /*origin*/) {}
    virtual void SetMasterClock(ITimeConsumer* /*consumer*/) {}
    virtual void SetLoop(double /*start*/, double /*end*/) {}
    virtual void UseOwnClock(int /*own*/) {}
    virtual void SetTempo(double /*beatsPerSecond*/) {}
    virtual void UseLoop(int /*on*/) {}
    // Called on the clock thread: store the time, or do only thread-safe work.
    virtual void TimeIs(double /*beats*/) {}

protected:
    ~IPlayer() = default;
};

class IDisplayWindow : public IParamObj {
public:
    virtual void Update() {}
    virtual void Create(int /*x*/, int /*y*/, int /*width*/, int /*height*/, KvWindowHandle /*parent*/, int /*asChild*/,
                        int /*visible*/) {}
    virtual void Destroy() {}
    virtual void EnterFullScreen(int /*width*/, int /*height*/) {}
    virtual void Move(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
    virtual void LeaveFullScreen() {}
    virtual void SetParent(KvWindowHandle /*parent*/, int /*asChild*/) {}
    virtual void Reserved18(int, int) {}
    virtual void SetKeyReceiver(KvWindowHandle /*window*/, int /*key*/) {}
    virtual void Show(int /*show*/) {}

protected:
    ~IDisplayWindow() = default;
};

// One module's part of an arrange object. Child entries are opaque handles,
// valid until the child is removed or moved elsewhere.
class IArrangeObj : public IParamObj {
public:
    virtual void GetModuleGUID(KVGUID& /*out*/) {}
    virtual int AddRef() { return 0; }
    // A copy without children.
    virtual IArrangeObj* Clone() { return nullptr; }
    virtual void RemoveAllChildren() {}
    virtual IArrangeObj* GetChildObj(void* /*entry*/) { return nullptr; }
    virtual void* GetChild(int /*index*/) { return nullptr; }
    virtual int GetChildCnt() { return 0; }
    virtual double GetLength(void* /*entry*/) { return 0.0; }
    virtual double GetTotalLength() { return 0.0; }
    virtual double GetPosition(void* /*entry*/) { return 0.0; }
    virtual double GetOffset(void* /*entry*/) { return 0.0; }
    virtual IPropertyObj* GetPropertyObj(const KVGUID& /*slot*/) { return nullptr; }
    virtual IPropertyObj* GetPropertyObjByIndex(int /*index*/) { return nullptr; }
    virtual int GetPropertySlotCnt() { return 0; }
    virtual const char* GetPropertySlotDescr(int /*index*/) { return ""; }
    virtual void GetPropertySlotGUID(int /*index*/, KVGUID& /*out*/) {}
    virtual void* InsertArrangeObj(IArrangeObj* /*child*/, double /*position*/, double /*length*/, double /*offset*/) {
        return nullptr;
    }
    // The entry passed in stays valid.
    virtual void* MoveArrangeObj(void* /*entry*/, double /*position*/, double /*length*/, double /*offset*/) {
        return nullptr;
    }
    // newParent == this moves the child within this part.
    virtual void* MoveArrangeObjToOther(void* /*entry*/, IArrangeObj* /*newParent*/, double /*position*/) {
        return nullptr;
    }
    virtual int IsDropable(const KVGUID& /*type*/) { return 0; }
    virtual int IsChildDropable(void* /*entry*/) { return 0; }
    virtual int AcceptsPropertyObj(const KVGUID& /*slot*/, IPropertyObj* /*prop*/) { return 0; }
    virtual int Release() { return 0; }
    virtual void RemoveArrangeObj(void* /*entry*/) {}
    virtual void SetChildObj(void* /*entry*/, IArrangeObj* /*obj*/) {}
    virtual void Reserved36(void* /*entry*/, double /*value*/) {}
    virtual void SetPropertyObj(const KVGUID& /*slot*/, IPropertyObj* /*prop*/) {}
    virtual void SetPropertyObjByIndex(int /*index*/, IPropertyObj* /*prop*/) {}
    virtual ~IArrangeObj() = default;
};

// A file-backed resource (texture, wave) that arrange objects bind to slots.
class IPropertyObj : public IParamObj {
public:
    virtual void GetModuleGUID(KVGUID& /*out*/) {}
    virtual int AddRef() { return 0; }
    virtual int Release() { return 0; }
    virtual void SetFilePath(const char* /*path*/) {}
    virtual const char* GetFilePath() { return ""; }
    virtual ~IPropertyObj() = default;
};

using KvHandleVector = std::vector<void*>;

// A placement of a child in a parent, with what GetArrangeObjAt, GetPosition,
// GetLength and GetOffset answer for it one by one: a caller that reads every
// placement of a song asks the document once per placement instead of four
// times.
struct KvPlacement {
    void* child = nullptr;
    double position = -1.0;
    double length = 0.0;
    double offset = 0.0;
};

// The document interface, implemented by the document and by its undo proxy.
// Handles name modules, arrange objects, property objects and child positions;
// an operation given a handle the document does not know does nothing and
// answers 0, null, 0.0 or -1.
class ILoaderTarget {
public:
    virtual void* AddDisplayModule(IModule* module) = 0;
    virtual void* AddEngineModule(IModule* module) = 0;
    virtual void RemoveDisplayModule(void* module) = 0;
    virtual void RemoveEngineModule(void* module) = 0;
    virtual void GetModuleGUID(void* module, KVGUID& out) = 0;
    virtual void* GetModule(const KVGUID& id) = 0;
    virtual void SetModulePriority(void* module, float priority) = 0;
    virtual int GetPlayerParamCnt() = 0;
    virtual void GetPlayerParamGUID(int index, KVGUID& out) = 0;
    virtual void GetPlayerParam(const KVGUID& id, UNIPARAM& out) = 0;
    virtual void SetPlayerParam(const KVGUID& id, const UNIPARAM& value) = 0;
    virtual void RealizePlayerParam() = 0;
    virtual int IsPlaying() = 0;
    virtual void Play(int on) = 0;
    virtual void Preview(void* context, void* obj) = 0;
    virtual void Export(void* from, void* to) = 0;
    virtual double GetPosition(void* parent, void* childPos) = 0;
    virtual int GetPosition(void* topLevelChildPos) = 0;
    virtual double GetPosition() = 0;
    virtual void Seek(double time, MOVEMETHOD origin) = 0;
    virtual int IsLooping() = 0;
    virtual void UseLoop(int on) = 0;
    virtual void SetLoop(double start, double end) = 0;
    virtual void SetMasterClock(void* module) = 0;
    virtual void SetTempo(double beatsPerSecond) = 0;
    virtual void GetInfo(CDocInfo& info) = 0;
    virtual void SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app,
                         const char* appName) = 0;
    virtual int GetArrangeObjCnt() = 0;
    virtual void GetArrangeObjGUID(int index, KVGUID& out) = 0;
    virtual void GetObjGUID(void* obj, KVGUID& out) = 0;
    virtual void GetPropertyGUID(void* obj, int index, KVGUID& out) = 0;
    virtual void GetPropertyGUID(int index, KVGUID& out) = 0;
    virtual int GetPropertyCnt(void* obj) = 0;
    virtual int GetPropertyCnt() = 0;
    virtual const char* GetGUIDDescription(const KVGUID& type) = 0;
    virtual void* CreateArrangeObj(const KVGUID& type) = 0;
    virtual void DestroyArrangeObj(void* obj) = 0;
    virtual void PlayArrangeObj(void* obj) = 0;
    virtual void* CopyArrangeObj(void* obj) = 0;
    virtual void EmptyArrangeObj(void* obj) = 0;
    virtual int IsArrangeObjUsed(void* obj) = 0;
    virtual int IsPropertyLoaded(const char* path) = 0;
    virtual void* GetPropertyObj(void* obj, const KVGUID& slot) = 0;
    virtual void* GetPropertyObj(const char* path) = 0;
    virtual const char* GetPropertyFilePath(void* prop) = 0;
    virtual void SetPropertyFilePath(void* prop, const char* path) = 0;
    virtual void* CreatePropertyObj(const KVGUID& type, const char* path) = 0;
    virtual void DestroyPropertyObj(void* prop) = 0;
    virtual int GetArrangerParamCnt() = 0;
    virtual void GetArrangerParamGUID(int index, KVGUID& out) = 0;
    virtual void GetArrangerParam(const KVGUID& id, UNIPARAM& out) = 0;
    virtual void SetArrangerParam(const KVGUID& id, const UNIPARAM& value) = 0;
    virtual PARAMTYPE GetArrangerParamType(const KVGUID& id) = 0;
    virtual void RealizeArrangerParam() = 0;
    virtual int GetObjParamCnt(void* obj) = 0;
    virtual int GetObjTypeParamCnt(const KVGUID& type) = 0;
    virtual void GetObjParamGUID(void* obj, int index, KVGUID& out) = 0;
    virtual void GetObjParam(void* obj, const KVGUID& id, UNIPARAM& out) = 0;
    virtual void SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) = 0;
    virtual PARAMTYPE GetObjParamType(void* obj, const KVGUID& id) = 0;
    virtual void RealizeParam(void* obj) = 0;
    virtual void* InsertArrangeObj(void* child, void* parent, double position, double length, double offset) = 0;
    virtual void* InsertArrangeObj(void* obj, int index) = 0;
    virtual void RemoveArrangeObj(void* parent, void* childPos) = 0;
    virtual void RemoveArrangeObj(void* topLevelChildPos) = 0;
    virtual void* MoveArrangeObj(void* parent, void* childPos, double position, double length, double offset) = 0;
    virtual void* MoveArrangeObj(void* topLevelChildPos, int index) = 0;
    virtual void* MoveArrangeObjToOther(void* parent, void* childPos, void* newParent, double position, double length,
                                        double offset) = 0;
    virtual double GetTotalLength(void* obj) = 0;
    virtual int GetChildPosCnt(void* obj) = 0;
    virtual void* GetChildPos(void* obj, int index) = 0;
    virtual void* GetArrangeObjAt(void* parent, void* childPos) = 0;
    virtual void* GetArrangeObjAt(void* topLevelChildPos) = 0;
    virtual double GetLength(void* parent, void* childPos) = 0;
    virtual double GetOffset(void* parent, void* childPos) = 0;
    virtual int GetUsages(void* parent, void* obj, KvHandleVector* out) = 0;
    virtual int GetArrangeObjParents(void* obj, KvHandleVector* out) = 0;
    virtual const char* GetPropertyDescr(void* obj, const KVGUID& slot) = 0;
    virtual int GetPropertySlotCnt(void* obj) = 0;
    virtual void GetPropertySlotGUID(void* obj, int index, KVGUID& out) = 0;
    virtual void SetPropertyObj(void* obj, const KVGUID& slot, void* prop) = 0;
    virtual int GetNumPropertyObjRefs(void* prop) = 0;
    virtual int ArrangeObjDropable(void* child, void* parent) = 0;
    virtual void EmptyAll() = 0;
    virtual void NewDocument() = 0;
    virtual int OpenDocument(const char* path) = 0;
    virtual void* OpenMiniMix(const char* path) = 0;
    virtual int SaveDocument(const char* path, int flags) = 0;
    virtual KvPlacement GetPlacement(void* parent, void* childPos) = 0;
    virtual ~ILoaderTarget() = default;
};
