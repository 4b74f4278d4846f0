#pragma once
// The song document: registered modules, transport broadcast and the master
// clock relay, the tree of arrange objects and property objects whose parts
// live in the modules, parameters by identifier, and load and save as a mix
// chunk stream.
//
// Threads: TimeIs comes from the clock module's thread; everything else from
// the user-interface thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "docmodel/ClockRelay.h"
#include "docmodel/DocRecords.h"
#include "docmodel/HandleTable.h"

class CModuleFactory;
class CMixChunkWriter;

class CDoc : public ITimeConsumer, public ILoaderTarget {
public:
    CDoc();
    // Frees the document's own records only: callers empty the document and
    // destroy their modules themselves.
    ~CDoc() override;
    // The records own one another; two documents sharing them would free them twice.
    CDoc(const CDoc&) = delete;
    CDoc& operator=(const CDoc&) = delete;

    // ITimeConsumer (clock thread).
    void TimeIs(double beats) override;

    // ---- modules, transport, clock, info
    void* AddDisplayModule(IModule* module) override;
    void* AddEngineModule(IModule* module) override;
    void RemoveDisplayModule(void* module) override;
    void RemoveEngineModule(void* module) override;
    void GetModuleGUID(void* module, KVGUID& out) override;
    void* GetModule(const KVGUID& id) override;
    void SetModulePriority(void* module, float priority) override;
    int IsPlaying() override;
    void Play(int on) override;
    void Preview(void* context, void* obj) override;
    void Export(void* from, void* to) override;
    double GetPosition() override;
    void Seek(double time, MOVEMETHOD origin) override;
    int IsLooping() override;
    void UseLoop(int on) override;
    void SetLoop(double start, double end) override;
    void SetMasterClock(void* module) override;
    void SetTempo(double beatsPerSecond) override;
    void GetInfo(CDocInfo& info) override;
    void SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app,
                 const char* appName) override;

    // The info as texts of their own size.
    void GetInfoTexts(std::string& date, std::string& author, std::string& comment, KVGUID& app,
                      std::string& appName) const {
        date = date_;
        author = author_;
        comment = comment_;
        app = app_;
        appName = appName_;
    }

    IModule* GetMasterClock() const { return clock_; }
    double GetTempo() const { return tempo_; }
    void GetLoop(double& start, double& end) const {
        start = loopStart_;
        end = loopEnd_;
    }
    double GetLength();

    // ---- parameters
    int GetPlayerParamCnt() override;
    void GetPlayerParamGUID(int index, KVGUID& out) override;
    void GetPlayerParam(const KVGUID& id, UNIPARAM& out) override;
    void SetPlayerParam(const KVGUID& id, const UNIPARAM& value) override;
    void RealizePlayerParam() override;
    // The type the first listing player gives the parameter; PT_INT when none lists it.
    PARAMTYPE GetPlayerParamType(const KVGUID& id);
    int GetArrangerParamCnt() override;
    void GetArrangerParamGUID(int index, KVGUID& out) override;
    void GetArrangerParam(const KVGUID& id, UNIPARAM& out) override;
    void SetArrangerParam(const KVGUID& id, const UNIPARAM& value) override;
    PARAMTYPE GetArrangerParamType(const KVGUID& id) override;
    void RealizeArrangerParam() override;
    int GetObjParamCnt(void* obj) override;
    int GetObjTypeParamCnt(const KVGUID& type) override;
    void GetObjParamGUID(void* obj, int index, KVGUID& out) override;
    void GetObjParam(void* obj, const KVGUID& id, UNIPARAM& out) override;
    void SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) override;
    PARAMTYPE GetObjParamType(void* obj, const KVGUID& id) override;
    // SetObjParam of a value read from a file, when the type the object
    // gives the parameter (as GetObjParamType answers it) is the file's or
    // PT_INT; the object is found once for both.
    void SetObjParamOfType(void* obj, const KVGUID& id, const UNIPARAM& value, PARAMTYPE type);
    void RealizeParam(void* obj) override;

    // ---- object tree
    double GetPosition(void* parent, void* childPos) override;
    int GetPosition(void* topLevelChildPos) override;
    int GetArrangeObjCnt() override;
    void GetArrangeObjGUID(int index, KVGUID& out) override;
    void GetObjGUID(void* obj, KVGUID& out) override;
    void GetPropertyGUID(void* obj, int index, KVGUID& out) override;
    void GetPropertyGUID(int index, KVGUID& out) override;
    int GetPropertyCnt(void* obj) override;
    int GetPropertyCnt() override;
    const char* GetGUIDDescription(const KVGUID& type) override;
    void* CreateArrangeObj(const KVGUID& type) override;
    void DestroyArrangeObj(void* obj) override;
    void PlayArrangeObj(void* obj) override;
    void* CopyArrangeObj(void* obj) override;
    void EmptyArrangeObj(void* obj) override;
    int IsArrangeObjUsed(void* obj) override;
    int IsPropertyLoaded(const char* path) override;
    void* GetPropertyObj(void* obj, const KVGUID& slot) override;
    void* GetPropertyObj(const char* path) override;
    const char* GetPropertyFilePath(void* prop) override;
    void SetPropertyFilePath(void* prop, const char* path) override;
    void* CreatePropertyObj(const KVGUID& type, const char* path) override;
    void DestroyPropertyObj(void* prop) override;
    void* InsertArrangeObj(void* child, void* parent, double position, double length, double offset) override;
    void* InsertArrangeObj(void* obj, int index) override;
    void RemoveArrangeObj(void* parent, void* childPos) override;
    void RemoveArrangeObj(void* topLevelChildPos) override;
    void* MoveArrangeObj(void* parent, void* childPos, double position, double length, double offset) override;
    void* MoveArrangeObj(void* topLevelChildPos, int index) override;
    void* MoveArrangeObjToOther(void* parent, void* childPos, void* newParent, double position, double length,
                                double offset) override;
    double GetTotalLength(void* obj) override;
    int GetChildPosCnt(void* obj) override;
    void* GetChildPos(void* obj, int index) override;
    void* GetArrangeObjAt(void* parent, void* childPos) override;
    void* GetArrangeObjAt(void* topLevelChildPos) override;
    double GetLength(void* parent, void* childPos) override;
    double GetOffset(void* parent, void* childPos) override;
    KvPlacement GetPlacement(void* parent, void* childPos) override;
    int GetUsages(void* parent, void* obj, KvHandleVector* out) override;
    int GetArrangeObjParents(void* obj, KvHandleVector* out) override;
    const char* GetPropertyDescr(void* obj, const KVGUID& slot) override;
    int GetPropertySlotCnt(void* obj) override;
    void GetPropertySlotGUID(void* obj, int index, KVGUID& out) override;
    void SetPropertyObj(void* obj, const KVGUID& slot, void* prop) override;
    int GetNumPropertyObjRefs(void* prop) override;
    int ArrangeObjDropable(void* child, void* parent) override;

    // ---- load and save
    void EmptyAll() override;
    void NewDocument() override;
    int OpenDocument(const char* path) override;
    void* OpenMiniMix(const char* path) override;
    int SaveDocument(const char* path, int flags) override;

    // Counts EmptyAll (and so NewDocument): what was recorded about objects
    // before belongs to a song that is gone.
    unsigned GetGeneration() const { return generation_; }

    // The whole document as a chunk stream, as SaveDocument writes it.
    std::vector<unsigned char> SaveToBytes();

private:
    // Every module: the display modules, then the engine modules, each in map order.
    std::vector<IModule*> EveryModule() const;
    // Every module once, for asking modules to make parts (kept, since every
    // object made asks for it).
    const std::vector<IModule*>& DistinctModules() const;
    bool IsModule(IModule* m) const;
    void PublishClockTargets();

    // A load sets every value of an object in a row, each asked for by
    // handle, and places or reads a track's clips asking for the track and
    // a clip in turn: the two records found last are tried first, here where
    // the callers inline it.
    CDocArrangeObj* FindObj(void* handle) const {
        const auto h = reinterpret_cast<std::uintptr_t>(handle);
        if (lastObj_ != nullptr && lastObj_->handle == h) return lastObj_;
        if (lastButOneObj_ != nullptr && lastButOneObj_->handle == h) {
            std::swap(lastObj_, lastButOneObj_);
            return lastObj_;
        }
        return FindObjInTable(h);
    }
    // The record is the one found last from now on.
    void NoteFound(CDocArrangeObj* rec) const {
        if (rec == lastObj_) return;
        lastButOneObj_ = lastObj_;
        lastObj_ = rec;
    }
    CDocArrangeObj* FindObjInTable(std::uintptr_t handle) const;
    // Calls fn(IParamObj*) for each part of the object or property object
    // behind the handle until it answers false.
    template <class Fn>
    void ForEachPart(void* handle, Fn fn);
    // The records in the order they were made.
    std::vector<CDocArrangeObj*> ObjsByHandle() const;
    std::vector<CDocPropertyObj*> PropsByHandle() const;
    CDocPropertyObj* FindProp(void* handle) const;
    CDocChildPos* FindChildPos(void* handle) const;
    // The placement behind childPos when it places a child in parent, else null.
    CDocChildPos* PlacementIn(void* parent, void* childPos) const;
    static void* AsHandle(std::uintptr_t h) { return reinterpret_cast<void*>(h); }
    std::uintptr_t NextHandle() { return nextHandle_++; }

    CDocArrangeObj* NewObj();
    CDocChildPos* NewChildPos(CDocArrangeObj* child, CDocArrangeObj* parent, double position);
    // Takes a placement out of every record that lists it and frees it.
    void DropChildPos(CDocChildPos* cp);
    void RemoveTopLevel(CDocChildPos* cp);
    void RemoveChild(CDocArrangeObj* parent, CDocChildPos* cp);
    CDocArrangeObj* CopyRecursive(CDocArrangeObj* src);
    // Whether some part took the binding.
    bool BindInto(CDocArrangeObj* obj, const KVGUID& slot, CDocPropertyObj* prop);
    void Unbind(CDocArrangeObj* obj, const KVGUID& slot);
    bool IsTopLevelHandle(void* handle) const;
    // Whether target is root itself or lies somewhere below it.
    bool IsWithin(CDocArrangeObj* root, CDocArrangeObj* target);
    void FreePropertyRecord(CDocPropertyObj* prop);

    // The parameter lists of a set of parts, merged and sorted.
    template <class Parts>
    static std::set<KVGUID> ListedIds(const Parts& parts);
    // Asked for every value a song loads, of parts that mostly do not list it.
    static bool Lists(IParamObj* obj, const KVGUID& id, int* index = nullptr) {
        if (obj == nullptr) return false;
        const int i = obj->FindParam(id);
        if (i < 0) return false;
        if (index != nullptr) *index = i;
        return true;
    }

    void WriteObjParams(CMixChunkWriter& w, const std::vector<IParamObj*>& parts);
    // The top-level placements in track order.
    std::vector<CDocChildPos*> TrackOrder();
    // The top-level placements that module m holds, in its own order.
    std::vector<CDocChildPos*> ModuleOrder(IModule* m);
    // Objects placed nowhere (and their subtrees), and property objects bound
    // by nothing written, each in an order that depends on their content only.
    std::vector<CDocArrangeObj*> UnplacedInContentOrder(const std::vector<CDocArrangeObj*>& roots);
    std::vector<CDocPropertyObj*> PropsInContentOrder(const std::vector<CDocPropertyObj*>& props);
    std::string PropContent(CDocPropertyObj* prop);

    // modules
    std::map<IModule*, float> displayModules_;
    std::map<IModule*, float> engineModules_;
    CModuleFactory* factory_;
    IModule* clock_ = nullptr;
    CClockRelay relay_;
    std::vector<IModule*> distinct_;  // DistinctModules, made again whenever the modules change

    // transport and info
    int playing_ = 0;
    int looping_ = 0;
    double loopStart_ = 0.0;
    double loopEnd_ = 0.0;
    double tempo_ = 0.0;
    std::string date_, author_, comment_, appName_;
    KVGUID app_{};

    // objects
    std::uintptr_t nextHandle_ = 1;
    unsigned generation_ = 0;
    unsigned searchStamp_ = 0;
    // Found by handle on nearly every call; what needs an order (the save)
    // sorts by handle, which is the order of creation. The records of objects
    // and placements, made by the ten thousand in a load, and of property
    // objects (whose look-up a load makes for every clip bound to a sound)
    // live in the tables' own blocks (and never move).
    HandleTable<CDocArrangeObj> arrangeObjs_;
    HandleTable<CDocPropertyObj> propertyObjs_;
    HandleTable<CDocChildPos> childPositions_;
    std::map<std::uintptr_t, CDocChildPos*> topLevel_;
    // Asked by path as a plain text (for every clip a song's patterns load):
    // found without a string made of it first.
    std::map<std::string, CDocPropertyObj*, std::less<>> propertyPaths_;
    // The records FindObj found last and the one before (null once freed).
    mutable CDocArrangeObj* lastObj_ = nullptr;
    mutable CDocArrangeObj* lastButOneObj_ = nullptr;
};

// Defined here, since the parameter code and the writer both use it: a
// template defined in one source file only links where the compiler happened
// to instantiate it there.
template <class Parts>
std::set<KVGUID> CDoc::ListedIds(const Parts& parts) {
    std::set<KVGUID> ids;
    for (IParamObj* obj : parts) {
        if (obj == nullptr) continue;
        const int n = obj->GetParamCnt();
        for (int i = 0; i < n; ++i) {
            KVGUID g{};
            obj->GetParamGUID(i, g);
            ids.insert(g);
        }
    }
    return ids;
}
