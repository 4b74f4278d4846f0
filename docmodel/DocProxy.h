/*
 * Offers the same interface as a document, passes reads and playback calls straight to the wrapped
 * CDoc, and turns edits into commands that can be undone. A caller marks the start of a step with
 * BeginUndo, makes its edits, and later moves through the steps with Undo and Redo. The flags,
 * hooks and command list belong to the proxy, the song to the document, so edits made on the
 * document directly are missing from the list. Once the document's generation moves on, the list
 * counts as empty.
 */
#pragma once
// The undo proxy: the document interface over one CDoc, in which every
// changing operation becomes an undo command. All document calls between
// BeginUndo and the next BeginUndo form one undo step.
//
// Handles of the document are never reused, so a command that outlived its
// object (after a reload or a new document) reaches nothing.

#include "docmodel/Doc.h"
#include "docmodel/UndoCommands.h"

// Deriving from ILoaderTarget lets a loader fill the proxy just like a document; OpenMiniMix
// relies on that to have a file's objects recorded. The document is not owned and must outlive the
// proxy.
class CDocProxy : public ILoaderTarget {
public:
    explicit CDocProxy(CDoc& doc);
    // A second proxy over the same document, with an empty list and no hooks.
    CDocProxy(const CDocProxy& other);
    // Recorded commands point at the context of the proxy that made them, so a list cannot be
    // handed over by assignment.
    CDocProxy& operator=(const CDocProxy&) = delete;
    ~CDocProxy() override;

    // ---- undo
    void BeginUndo() { stepStart_ = 1; }
    // Reverts commands back to and including the one that opened the step; where none did, it goes
    // on to the start of the list.
    void Undo();
    // Only when CanRedo says so.
    void Redo();
    // A stale list counts as empty here although its commands are still held; being const, this
    // leaves dropping them to the next call that records, undoes or redoes.
    int CanUndo() const { return !IsStale() && ctx_.current != nullptr ? 1 : 0; }
    int CanRedo() const;
    void EmptyUndoList();
    // Set by recorded commands, by undo and redo and by the realize calls that mark the document;
    // calls that are merely passed on leave it alone.
    int IsModified() const { return modified_; }
    // The song as it stands was saved: no change since.
    void MarkSaved() { modified_ = 0; }
    // Number of recorded commands.
    int GetUndoCount() const { return ctx_.list.count; }

    // The hooks live in the context, to which recorded commands hold a pointer, so a hook set now
    // is also there for commands recorded earlier.
    void SetLocationReplacer(KvLocationReplacer f) { ctx_.locationReplacer = f; }
    void SetHandleReplacer(KvHandleReplacer f) { ctx_.handleReplacer = f; }
    void SetDisposeFunc(KvDisposeFunc f) { ctx_.dispose = f; }
    void SetReloadFunc(KvReloadFunc f) { ctx_.reload = f; }
    void SetParamChangedFunc(KvParamChangedFunc f) { ctx_.paramChanged = f; }
    void SetPropChangedFunc(KvPropChangedFunc f) { ctx_.propChanged = f; }

    // ---- reading the wrapped document
    void TimeIs(double beats) { doc_->TimeIs(beats); }
    void GetLoop(double& start, double& end) const { doc_->GetLoop(start, end); }
    IModule* GetMasterClock() const { return doc_->GetMasterClock(); }
    double GetTempo() const { return doc_->GetTempo(); }
    double GetLength() { return doc_->GetLength(); }

    // ---- the document interface
    void* AddDisplayModule(IModule* m) override { return doc_->AddDisplayModule(m); }
    void* AddEngineModule(IModule* m) override { return doc_->AddEngineModule(m); }
    void RemoveDisplayModule(void* m) override { doc_->RemoveDisplayModule(m); }
    void RemoveEngineModule(void* m) override { doc_->RemoveEngineModule(m); }
    void GetModuleGUID(void* m, KVGUID& out) override { doc_->GetModuleGUID(m, out); }
    void* GetModule(const KVGUID& id) override { return doc_->GetModule(id); }
    void SetModulePriority(void* m, float p) override { doc_->SetModulePriority(m, p); }
    int GetPlayerParamCnt() override { return doc_->GetPlayerParamCnt(); }
    void GetPlayerParamGUID(int i, KVGUID& out) override { doc_->GetPlayerParamGUID(i, out); }
    void GetPlayerParam(const KVGUID& id, UNIPARAM& out) override { doc_->GetPlayerParam(id, out); }
    // Passed on without a command, unlike SetArrangerParam: player parameters take no part in undo
    // and do not mark the document.
    void SetPlayerParam(const KVGUID& id, const UNIPARAM& v) override { doc_->SetPlayerParam(id, v); }
    void RealizePlayerParam() override { doc_->RealizePlayerParam(); }
    int IsPlaying() override { return doc_->IsPlaying(); }
    void Play(int on) override { doc_->Play(on); }
    void Preview(void* context, void* obj) override { doc_->Preview(context, obj); }
    void Export(void* from, void* to) override { doc_->Export(from, to); }
    double GetPosition(void* parent, void* pos) override { return doc_->GetPosition(parent, pos); }
    // Without a parent the result is an int, matching the index by which top-level placements are
    // inserted and moved; inside a parent it is a double.
    int GetPosition(void* pos) override { return doc_->GetPosition(pos); }
    double GetPosition() override { return doc_->GetPosition(); }
    void Seek(double time, MOVEMETHOD origin) override { doc_->Seek(time, origin); }
    int IsLooping() override { return doc_->IsLooping(); }
    void UseLoop(int on) override { doc_->UseLoop(on); }
    void SetLoop(double s, double e) override { doc_->SetLoop(s, e); }
    void SetMasterClock(void* m) override { doc_->SetMasterClock(m); }
    void SetTempo(double t) override { doc_->SetTempo(t); }
    void GetInfo(CDocInfo& info) override { doc_->GetInfo(info); }
    void SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app,
                 const char* appName) override;
    int GetArrangeObjCnt() override { return doc_->GetArrangeObjCnt(); }
    void GetArrangeObjGUID(int i, KVGUID& out) override { doc_->GetArrangeObjGUID(i, out); }
    void GetObjGUID(void* obj, KVGUID& out) override { doc_->GetObjGUID(obj, out); }
    void GetPropertyGUID(void* obj, int i, KVGUID& out) override { doc_->GetPropertyGUID(obj, i, out); }
    void GetPropertyGUID(int i, KVGUID& out) override { doc_->GetPropertyGUID(i, out); }
    int GetPropertyCnt(void* obj) override { return doc_->GetPropertyCnt(obj); }
    int GetPropertyCnt() override { return doc_->GetPropertyCnt(); }
    const char* GetGUIDDescription(const KVGUID& type) override { return doc_->GetGUIDDescription(type); }
    void* CreateArrangeObj(const KVGUID& type) override;
    void DestroyArrangeObj(void* obj) override;
    void PlayArrangeObj(void* obj) override { doc_->PlayArrangeObj(obj); }
    void* CopyArrangeObj(void* obj) override;
    void EmptyArrangeObj(void* obj) override;
    int IsArrangeObjUsed(void* obj) override { return doc_->IsArrangeObjUsed(obj); }
    int IsPropertyLoaded(const char* path) override { return doc_->IsPropertyLoaded(path); }
    void* GetPropertyObj(void* obj, const KVGUID& slot) override { return doc_->GetPropertyObj(obj, slot); }
    void* GetPropertyObj(const char* path) override { return doc_->GetPropertyObj(path); }
    const char* GetPropertyFilePath(void* prop) override { return doc_->GetPropertyFilePath(prop); }
    void SetPropertyFilePath(void* prop, const char* path) override { doc_->SetPropertyFilePath(prop, path); }
    void* CreatePropertyObj(const KVGUID& type, const char* path) override;
    void DestroyPropertyObj(void* prop) override;
    int GetArrangerParamCnt() override { return doc_->GetArrangerParamCnt(); }
    void GetArrangerParamGUID(int i, KVGUID& out) override { doc_->GetArrangerParamGUID(i, out); }
    void GetArrangerParam(const KVGUID& id, UNIPARAM& out) override { doc_->GetArrangerParam(id, out); }
    void SetArrangerParam(const KVGUID& id, const UNIPARAM& value) override;
    PARAMTYPE GetArrangerParamType(const KVGUID& id) override { return doc_->GetArrangerParamType(id); }
    // Realizing is not a command and cannot be undone, but it sets the modified flag; RealizeParam
    // does the same.
    void RealizeArrangerParam() override;
    int GetObjParamCnt(void* obj) override { return doc_->GetObjParamCnt(obj); }
    int GetObjTypeParamCnt(const KVGUID& type) override { return doc_->GetObjTypeParamCnt(type); }
    void GetObjParamGUID(void* obj, int i, KVGUID& out) override { doc_->GetObjParamGUID(obj, i, out); }
    void GetObjParam(void* obj, const KVGUID& id, UNIPARAM& out) override { doc_->GetObjParam(obj, id, out); }
    void SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) override;
    PARAMTYPE GetObjParamType(void* obj, const KVGUID& id) override { return doc_->GetObjParamType(obj, id); }
    void RealizeParam(void* obj) override;
    // The result names the placement, not the child: moving or removing takes this handle, and one
    // object may be placed several times. Null when the command did not succeed.
    void* InsertArrangeObj(void* child, void* parent, double position, double length, double offset) override;
    void* InsertArrangeObj(void* obj, int index) override;
    void RemoveArrangeObj(void* parent, void* childPos) override;
    void RemoveArrangeObj(void* topLevelChildPos) override;
    // Returns the placement's handle as it stands after the move; go on with that one.
    void* MoveArrangeObj(void* parent, void* childPos, double position, double length, double offset) override;
    void* MoveArrangeObj(void* topLevelChildPos, int index) override;
    void* MoveArrangeObjToOther(void* parent, void* childPos, void* newParent, double position, double length,
                                double offset) override;
    double GetTotalLength(void* obj) override { return doc_->GetTotalLength(obj); }
    // A caller may name the proxy itself as the root. That address is the proxy's own and not the
    // document's, so it is replaced by the document; other handles pass unchanged.
    int GetChildPosCnt(void* obj) override { return doc_->GetChildPosCnt(obj == this ? doc_ : obj); }
    void* GetChildPos(void* obj, int i) override { return doc_->GetChildPos(obj == this ? doc_ : obj, i); }
    void* GetArrangeObjAt(void* parent, void* pos) override { return doc_->GetArrangeObjAt(parent, pos); }
    void* GetArrangeObjAt(void* pos) override { return doc_->GetArrangeObjAt(pos); }
    double GetLength(void* parent, void* pos) override { return doc_->GetLength(parent, pos); }
    double GetOffset(void* parent, void* pos) override { return doc_->GetOffset(parent, pos); }
    KvPlacement GetPlacement(void* parent, void* pos) override { return doc_->GetPlacement(parent, pos); }
    int GetUsages(void* parent, void* obj, KvHandleVector* out) override { return doc_->GetUsages(parent, obj, out); }
    int GetArrangeObjParents(void* obj, KvHandleVector* out) override { return doc_->GetArrangeObjParents(obj, out); }
    const char* GetPropertyDescr(void* obj, const KVGUID& slot) override { return doc_->GetPropertyDescr(obj, slot); }
    int GetPropertySlotCnt(void* obj) override { return doc_->GetPropertySlotCnt(obj); }
    void GetPropertySlotGUID(void* obj, int i, KVGUID& out) override { doc_->GetPropertySlotGUID(obj, i, out); }
    void SetPropertyObj(void* obj, const KVGUID& slot, void* prop) override;
    int GetNumPropertyObjRefs(void* prop) override { return doc_->GetNumPropertyObjRefs(prop); }
    int ArrangeObjDropable(void* child, void* parent) override { return doc_->ArrangeObjDropable(child, parent); }
    void EmptyAll() override;
    void NewDocument() override;
    // Discards the undo list even when reading fails; 1 means success and clears the modified
    // flag.
    int OpenDocument(const char* path) override;
    // Adds to the present song through recorded commands, so unlike OpenDocument it can be undone;
    // null with the list and flags put back means that the read failed.
    void* OpenMiniMix(const char* path) override;
    // The undo list survives a save, and a failed save leaves the modified flag as it was.
    int SaveDocument(const char* path, int flags) override;

protected:
    // The step-start flag, cleared when it was set.
    int GetUndoStart();

private:
    // Whether the document was emptied since the list was last in step with it.
    bool IsStale() const { return generation_ != doc_->GetGeneration(); }
    // Drops commands about a song that is gone.
    void DropStaleCommands();
    // Runs and records one command; returns it (owned by the list) or null.
    template <class Command>
    Command* Record(Command* command);

    // 1 from BeginUndo until the next command is recorded. It starts at 0, so commands made before
    // the first BeginUndo open no step.
    int stepStart_ = 0;
    int modified_ = 0;
    CDoc* doc_;
    unsigned generation_;
    // Its current node is the last command in effect, null when none is; the nodes after it can be
    // redone. Commands keep its address, so it must stay where it is.
    UndoContext ctx_;
};
