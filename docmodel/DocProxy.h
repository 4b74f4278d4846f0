#pragma once
// The undo proxy: the document interface over one CDoc, in which every
// changing operation becomes an undo command. All document calls between
// BeginUndo and the next BeginUndo form one undo step.
//
// Handles of the document are never reused, so a command that outlived its
// object (after a reload or a new document) reaches nothing.

#include "docmodel/Doc.h"
#include "docmodel/UndoCommands.h"

class CDocProxy : public ILoaderTarget {
public:
    explicit CDocProxy(CDoc& doc);
    // A second proxy over the same document, with an empty list and no hooks.
    CDocProxy(const CDocProxy& other);
    CDocProxy& operator=(const CDocProxy&) = delete;
    ~CDocProxy() override;

    // ---- undo
    void BeginUndo() { m_stepStart = 1; }
    void Undo();
    // Only when CanRedo says so.
    void Redo();
    int CanUndo() const { return !IsStale() && m_ctx.current != nullptr ? 1 : 0; }
    int CanRedo() const;
    void EmptyUndoList();
    int IsModified() const { return m_modified; }
    // Number of recorded commands.
    int GetUndoCount() const { return m_ctx.list.count; }

    void SetLocationReplacer(KvLocationReplacer f) { m_ctx.locationReplacer = f; }
    void SetHandleReplacer(KvHandleReplacer f) { m_ctx.handleReplacer = f; }
    void SetDisposeFunc(KvDisposeFunc f) { m_ctx.dispose = f; }
    void SetReloadFunc(KvReloadFunc f) { m_ctx.reload = f; }
    void SetParamChangedFunc(KvParamChangedFunc f) { m_ctx.paramChanged = f; }
    void SetPropChangedFunc(KvPropChangedFunc f) { m_ctx.propChanged = f; }

    // ---- reading the wrapped document
    void TimeIs(double beats) { m_doc->TimeIs(beats); }
    void GetLoop(double& start, double& end) const { m_doc->GetLoop(start, end); }
    IModule* GetMasterClock() const { return m_doc->GetMasterClock(); }
    double GetTempo() const { return m_doc->GetTempo(); }
    double GetLength() { return m_doc->GetLength(); }

    // ---- the document interface
    void* AddDisplayModule(IModule* m) override { return m_doc->AddDisplayModule(m); }
    void* AddEngineModule(IModule* m) override { return m_doc->AddEngineModule(m); }
    void RemoveDisplayModule(void* m) override { m_doc->RemoveDisplayModule(m); }
    void RemoveEngineModule(void* m) override { m_doc->RemoveEngineModule(m); }
    void GetModuleGUID(void* m, KVGUID& out) override { m_doc->GetModuleGUID(m, out); }
    void* GetModule(const KVGUID& id) override { return m_doc->GetModule(id); }
    void SetModulePriority(void* m, float p) override { m_doc->SetModulePriority(m, p); }
    int GetPlayerParamCnt() override { return m_doc->GetPlayerParamCnt(); }
    void GetPlayerParamGUID(int i, KVGUID& out) override { m_doc->GetPlayerParamGUID(i, out); }
    void GetPlayerParam(const KVGUID& id, UNIPARAM& out) override { m_doc->GetPlayerParam(id, out); }
    void SetPlayerParam(const KVGUID& id, const UNIPARAM& v) override { m_doc->SetPlayerParam(id, v); }
    void RealizePlayerParam() override { m_doc->RealizePlayerParam(); }
    int IsPlaying() override { return m_doc->IsPlaying(); }
    void Play(int on) override { m_doc->Play(on); }
    void Preview(void* context, void* obj) override { m_doc->Preview(context, obj); }
    void Export(void* from, void* to) override { m_doc->Export(from, to); }
    double GetPosition(void* parent, void* pos) override { return m_doc->GetPosition(parent, pos); }
    int GetPosition(void* pos) override { return m_doc->GetPosition(pos); }
    double GetPosition() override { return m_doc->GetPosition(); }
    void Seek(double time, MOVEMETHOD origin) override { m_doc->Seek(time, origin); }
    int IsLooping() override { return m_doc->IsLooping(); }
    void UseLoop(int on) override { m_doc->UseLoop(on); }
    void SetLoop(double s, double e) override { m_doc->SetLoop(s, e); }
    void SetMasterClock(void* m) override { m_doc->SetMasterClock(m); }
    void SetTempo(double t) override { m_doc->SetTempo(t); }
    void GetInfo(CDocInfo& info) override { m_doc->GetInfo(info); }
    void SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app,
                 const char* appName) override;
    int GetArrangeObjCnt() override { return m_doc->GetArrangeObjCnt(); }
    void GetArrangeObjGUID(int i, KVGUID& out) override { m_doc->GetArrangeObjGUID(i, out); }
    void GetObjGUID(void* obj, KVGUID& out) override { m_doc->GetObjGUID(obj, out); }
    void GetPropertyGUID(void* obj, int i, KVGUID& out) override { m_doc->GetPropertyGUID(obj, i, out); }
    void GetPropertyGUID(int i, KVGUID& out) override { m_doc->GetPropertyGUID(i, out); }
    int GetPropertyCnt(void* obj) override { return m_doc->GetPropertyCnt(obj); }
    int GetPropertyCnt() override { return m_doc->GetPropertyCnt(); }
    const char* GetGUIDDescription(const KVGUID& type) override { return m_doc->GetGUIDDescription(type); }
    void* CreateArrangeObj(const KVGUID& type) override;
    void DestroyArrangeObj(void* obj) override;
    void PlayArrangeObj(void* obj) override { m_doc->PlayArrangeObj(obj); }
    void* CopyArrangeObj(void* obj) override;
    void EmptyArrangeObj(void* obj) override;
    int IsArrangeObjUsed(void* obj) override { return m_doc->IsArrangeObjUsed(obj); }
    int IsPropertyLoaded(const char* path) override { return m_doc->IsPropertyLoaded(path); }
    void* GetPropertyObj(void* obj, const KVGUID& slot) override { return m_doc->GetPropertyObj(obj, slot); }
    void* GetPropertyObj(const char* path) override { return m_doc->GetPropertyObj(path); }
    const char* GetPropertyFilePath(void* prop) override { return m_doc->GetPropertyFilePath(prop); }
    void SetPropertyFilePath(void* prop, const char* path) override { m_doc->SetPropertyFilePath(prop, path); }
    void* CreatePropertyObj(const KVGUID& type, const char* path) override;
    void DestroyPropertyObj(void* prop) override;
    int GetArrangerParamCnt() override { return m_doc->GetArrangerParamCnt(); }
    void GetArrangerParamGUID(int i, KVGUID& out) override { m_doc->GetArrangerParamGUID(i, out); }
    void GetArrangerParam(const KVGUID& id, UNIPARAM& out) override { m_doc->GetArrangerParam(id, out); }
    void SetArrangerParam(const KVGUID& id, const UNIPARAM& value) override;
    PARAMTYPE GetArrangerParamType(const KVGUID& id) override { return m_doc->GetArrangerParamType(id); }
    void RealizeArrangerParam() override;
    int GetObjParamCnt(void* obj) override { return m_doc->GetObjParamCnt(obj); }
    int GetObjTypeParamCnt(const KVGUID& type) override { return m_doc->GetObjTypeParamCnt(type); }
    void GetObjParamGUID(void* obj, int i, KVGUID& out) override { m_doc->GetObjParamGUID(obj, i, out); }
    void GetObjParam(void* obj, const KVGUID& id, UNIPARAM& out) override { m_doc->GetObjParam(obj, id, out); }
    void SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) override;
    PARAMTYPE GetObjParamType(void* obj, const KVGUID& id) override { return m_doc->GetObjParamType(obj, id); }
    void RealizeParam(void* obj) override;
    void* InsertArrangeObj(void* child, void* parent, double position, double length, double offset) override;
    void* InsertArrangeObj(void* obj, int index) override;
    void RemoveArrangeObj(void* parent, void* childPos) override;
    void RemoveArrangeObj(void* topLevelChildPos) override;
    void* MoveArrangeObj(void* parent, void* childPos, double position, double length, double offset) override;
    void* MoveArrangeObj(void* topLevelChildPos, int index) override;
    void* MoveArrangeObjToOther(void* parent, void* childPos, void* newParent, double position, double length,
                                double offset) override;
    double GetTotalLength(void* obj) override { return m_doc->GetTotalLength(obj); }
    int GetChildPosCnt(void* obj) override { return m_doc->GetChildPosCnt(obj == this ? m_doc : obj); }
    void* GetChildPos(void* obj, int i) override { return m_doc->GetChildPos(obj == this ? m_doc : obj, i); }
    void* GetArrangeObjAt(void* parent, void* pos) override { return m_doc->GetArrangeObjAt(parent, pos); }
    void* GetArrangeObjAt(void* pos) override { return m_doc->GetArrangeObjAt(pos); }
    double GetLength(void* parent, void* pos) override { return m_doc->GetLength(parent, pos); }
    double GetOffset(void* parent, void* pos) override { return m_doc->GetOffset(parent, pos); }
    int GetUsages(void* parent, void* obj, KvHandleVector* out) override { return m_doc->GetUsages(parent, obj, out); }
    int GetArrangeObjParents(void* obj, KvHandleVector* out) override { return m_doc->GetArrangeObjParents(obj, out); }
    const char* GetPropertyDescr(void* obj, const KVGUID& slot) override { return m_doc->GetPropertyDescr(obj, slot); }
    int GetPropertySlotCnt(void* obj) override { return m_doc->GetPropertySlotCnt(obj); }
    void GetPropertySlotGUID(void* obj, int i, KVGUID& out) override { m_doc->GetPropertySlotGUID(obj, i, out); }
    void SetPropertyObj(void* obj, const KVGUID& slot, void* prop) override;
    int GetNumPropertyObjRefs(void* prop) override { return m_doc->GetNumPropertyObjRefs(prop); }
    int ArrangeObjDropable(void* child, void* parent) override { return m_doc->ArrangeObjDropable(child, parent); }
    void EmptyAll() override;
    void NewDocument() override;
    int OpenDocument(const char* path) override;
    void* OpenMiniMix(const char* path) override;
    int SaveDocument(const char* path, int flags) override;

protected:
    // The step-start flag, cleared when it was set.
    int GetUndoStart();

private:
    // Whether the document was emptied since the list was last in step with it.
    bool IsStale() const { return m_generation != m_doc->GetGeneration(); }
    // Drops commands about a song that is gone.
    void DropStaleCommands();
    // Runs and records one command; returns it (owned by the list) or null.
    template <class Command>
    Command* Record(Command* command);

    int m_stepStart = 0;
    int m_modified = 0;
    CDoc* m_doc;
    unsigned m_generation;
    UndoContext m_ctx;
};
