#pragma once
// The undo list and the commands that the undo proxy records. A command does
// its operation on the document's own interface (never on the proxy), and
// undoes it; nothing is kept alive for undo: a command that destroys keeps
// snapshots and rebuilds from them under a new handle, and the commands on the
// other side of it in the list are told the new handle.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/ModuleInterfaces.h"

class CDoc;

using KvLocationReplacer = void (*)(void* otherParent, void* parent, void* oldChildPos, void* newChildPos);
using KvHandleReplacer = void (*)(void* oldHandle, void* newHandle);
using KvDisposeFunc = void (*)(void* parent, KVGUID& parentType, void* child);
using KvReloadFunc = void (*)(void* parent, KVGUID& parentType, void* childPos);
using KvParamChangedFunc = void (*)(void* object, KVGUID& objectType, KVGUID& parameter);
using KvPropChangedFunc = void (*)(void* object, KVGUID& objectType, KVGUID& slot);

// One recorded parameter value; a text is kept as a copy of its own.
struct ParamValue {
    UNIPARAM value{};
    std::string text;
    int isText = 0;

    void Set(PARAMTYPE type, const UNIPARAM& v);
    UNIPARAM Get() const;
};

struct UndoNode;

class CUndoCommand {
public:
    virtual ~CUndoCommand() = default;
    virtual int Do(ILoaderTarget* doc) = 0;
    virtual int Undo(ILoaderTarget* doc) = 0;
    // Every object handle and child position the command holds (null ones
    // left out), so the list can find the commands that name a handle.
    virtual void Handles(std::vector<void*>& /*out*/) const {}

    int opensStep = 0;
    UndoNode* node = nullptr;  // the node that holds the command, once it is in a list
};

struct UndoNode {
    CUndoCommand* command = nullptr;
    UndoNode* prev = nullptr;
    UndoNode* next = nullptr;
    // Grows along the list, so sorting by it gives list order.
    std::uint64_t seq = 0;
    bool linked = false;
    // The handles under which the node is in the list's index.
    std::vector<void*> keys;
};

class CUndoList {
public:
    CUndoList() = default;
    CUndoList(const CUndoList&) = delete;
    CUndoList& operator=(const CUndoList&) = delete;
    virtual ~CUndoList() { Clear(); }

    // Inserts before the index-th node; past the end (or -1) appends.
    void InsertAt(UndoNode* node, int index);
    void Unlink(UndoNode* node);
    // Takes the command; throws CKvNoMemoryException (command destroyed) when
    // no node can be made.
    UndoNode* Append(CUndoCommand* command);
    // Destroys every node after `node` (all of them when node is null).
    void CutAfter(UndoNode* node);
    // Takes the nodes after `node` (all of them when node is null) out of the
    // list, still linked to one another; returns the first, or null.
    UndoNode* DetachAfter(UndoNode* node);
    // Puts a chain from DetachAfter back at the end.
    void AttachAtEnd(UndoNode* chain);
    // Destroys a detached chain with its commands.
    void DestroyChain(UndoNode* chain);
    void Clear() { CutAfter(nullptr); }

    // Files the node under the handles its command holds now (and under no
    // others), so that passing on a new handle visits only the commands that
    // name the old one instead of walking the list.
    void Index(UndoNode* node);
    // The nodes in the list whose command held `handle` when last indexed and
    // whose seq lies in [from, to), in list order.
    std::vector<UndoNode*> Referring(void* handle, std::uint64_t from, std::uint64_t to) const;

    UndoNode* first = nullptr;
    UndoNode* last = nullptr;
    int count = 0;

private:
    void Forget(UndoNode* node);
    void Renumber(UndoNode* from);

    std::uint64_t nextSeq_ = 1;
    std::unordered_map<void*, std::unordered_set<UndoNode*>> refs_;
};

class CDocUndoCommand;

struct UndoContext {
    ILoaderTarget* document = nullptr;
    CDoc* owner = nullptr;  // the same document, for what its interface cannot tell
    CUndoList list;
    UndoNode* current = nullptr;
    KvLocationReplacer locationReplacer = nullptr;
    KvHandleReplacer handleReplacer = nullptr;
    KvDisposeFunc dispose = nullptr;
    KvReloadFunc reload = nullptr;
    KvParamChangedFunc paramChanged = nullptr;
    KvPropChangedFunc propChanged = nullptr;

    void ReplaceHandleForward(void* oldHandle, void* newHandle);
    void ReplaceHandleBackward(void* oldHandle, void* newHandle);
    void ReplaceLocationForward(void* oldPos, void* newPos, CDocUndoCommand* cmd);
    void ReplaceLocationBackward(void* oldPos, void* newPos, CDocUndoCommand* cmd);
    void CallDispose(void* parent, KVGUID parentType, void* child);
    void CallReload(void* parent, KVGUID parentType, void* childPos);
    void CallParamChanged(void* object, KVGUID objectType, KVGUID parameter);
    void CallPropChanged(void* object, KVGUID objectType, KVGUID slot);
    // Runs the command; on success cuts the redo part, appends it and makes
    // it current (1); on failure destroys it (0). The list owns it either way.
    int Record(CUndoCommand* command);
    // Runs the command of a node in the list (Do, or Undo when undo is set)
    // and files it anew under the handles it holds afterwards.
    int Run(UndoNode* node, bool undo);
};

class CDocUndoCommand : public CUndoCommand {
public:
    struct ChildRecord {
        void* child;
        double position, length, offset;
    };

    // 1 when this command now owns the new handle: propagation stops here.
    virtual int ReplaceHandle(void* oldHandle, void* newHandle, int mode, ILoaderTarget* doc);
    virtual int ReplaceLocation(void* oldPos, void* newPos, int direction, ILoaderTarget* doc);
    void Handles(std::vector<void*>& out) const override;

    UndoContext* context = nullptr;
    void* object = nullptr;
    void* prevObject = nullptr;
    void* parent = nullptr;
    void* otherParent = nullptr;
    void* childPos = nullptr;
    void* childPosBefore = nullptr;
    std::vector<ChildRecord> children;
    std::map<KVGUID, void*> bindings;
    std::map<KVGUID, ParamValue> params;

protected:
    void TakeParams(ILoaderTarget* doc, void* obj);
    void RestoreParams(ILoaderTarget* doc, void* obj);
    void TakeBindings(ILoaderTarget* doc, void* obj);
    void RestoreBindings(ILoaderTarget* doc, void* obj);
    static KVGUID TypeOf(ILoaderTarget* doc, void* obj);
    // The arrange-object variant of ReplaceHandle.
    int ReplaceArrangeHandle(void* oldHandle, void* newHandle);
};

// ---------------------------------------------------------------- commands

class CSetInfoCommand final : public CDocUndoCommand {
public:
    CSetInfoCommand(const char* date, const char* author, const char* comment, const KVGUID& app, const char* appName);
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    std::string new_[4], old_[4];  // date, author, comment, application name
    KVGUID newApp_{}, oldApp_{};
};

class CCreateArrangeObjCommand final : public CDocUndoCommand {
public:
    explicit CCreateArrangeObjCommand(const KVGUID& type) : type_(type) {}
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceHandle(void* o, void* n, int, ILoaderTarget*) override { return ReplaceArrangeHandle(o, n); }

private:
    KVGUID type_;
};

class CDestroyArrangeObjCommand final : public CDocUndoCommand {
public:
    explicit CDestroyArrangeObjCommand(void* obj) { object = obj; }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceHandle(void* o, void* n, int, ILoaderTarget*) override { return ReplaceArrangeHandle(o, n); }

private:
    KVGUID type_{};
};

class CCopyArrangeObjCommand final : public CDocUndoCommand {
public:
    explicit CCopyArrangeObjCommand(void* source) : source_(source) {}
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceHandle(void* o, void* n, int, ILoaderTarget*) override { return ReplaceArrangeHandle(o, n); }

private:
    void* source_;
    KVGUID type_{};
};

class CEmptyArrangeObjCommand final : public CDocUndoCommand {
public:
    explicit CEmptyArrangeObjCommand(void* obj) { object = obj; }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    // The child position of each child record, as Do found it.
    std::vector<void*> positions_;
};

class CCreatePropertyObjCommand final : public CDocUndoCommand {
public:
    CCreatePropertyObjCommand(const KVGUID& type, const char* path) : type_(type), path_(path ? path : "") {}
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceHandle(void* o, void* n, int, ILoaderTarget*) override;

private:
    KVGUID type_;
    std::string path_;
    bool existed_ = false;
};

class CDestroyPropertyObjCommand final : public CDocUndoCommand {
public:
    CDestroyPropertyObjCommand(ILoaderTarget* doc, void* prop);
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceHandle(void* o, void* n, int, ILoaderTarget*) override;

private:
    KVGUID type_{};
    std::string path_;
    bool refused_ = false;
};

class CSetArrangerParamCommand final : public CDocUndoCommand {
public:
    CSetArrangerParamCommand(ILoaderTarget* doc, const KVGUID& id, const UNIPARAM& value);
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    KVGUID param_;
    ParamValue new_, old_;
};

class CSetObjParamCommand final : public CDocUndoCommand {
public:
    CSetObjParamCommand(ILoaderTarget* doc, void* obj, const KVGUID& id, const UNIPARAM& value);
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    KVGUID param_;
    ParamValue new_, old_;
};

class CInsertRootObjCommand final : public CDocUndoCommand {
public:
    CInsertRootObjCommand(void* obj, int index) : index_(index) { object = obj; }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    int index_;
};

class CInsertChildCommand final : public CDocUndoCommand {
public:
    CInsertChildCommand(void* child, void* parentObj, double position, double length, double offset)
        : position_(position), length_(length), offset_(offset) {
        object = child;
        parent = parentObj;
    }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceLocation(void* o, void* n, int, ILoaderTarget*) override;

private:
    double position_, length_, offset_;
};

class CRemoveRootObjCommand final : public CDocUndoCommand {
public:
    explicit CRemoveRootObjCommand(void* pos) { childPos = pos; }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceLocation(void* o, void* n, int, ILoaderTarget*) override;

private:
    int index_ = 0;
};

class CRemoveChildCommand final : public CDocUndoCommand {
public:
    CRemoveChildCommand(void* parentObj, void* pos) {
        parent = parentObj;
        childPos = pos;
    }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceLocation(void* o, void* n, int, ILoaderTarget*) override;

private:
    double position_ = 0, length_ = 0, offset_ = 0;
};

class CMoveRootObjCommand final : public CDocUndoCommand {
public:
    CMoveRootObjCommand(void* pos, int index) : newIndex_(index) { childPosBefore = pos; }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceLocation(void* o, void* n, int direction, ILoaderTarget* doc) override;

private:
    int newIndex_;
    int oldIndex_ = 0;
};

class CMoveChildCommand final : public CDocUndoCommand {
public:
    CMoveChildCommand(void* parentObj, void* pos, double position, double length, double offset)
        : new_{position, length, offset} {
        parent = parentObj;
        childPosBefore = pos;
    }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    struct Place {
        double position, length, offset;
    };
    Place new_;
    Place old_{};
};

class CMoveChildToOtherCommand final : public CDocUndoCommand {
public:
    CMoveChildToOtherCommand(void* source, void* pos, void* destination, double position, double length, double offset)
        : new_{position, length, offset} {
        otherParent = source;
        parent = destination;
        childPosBefore = pos;
    }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;
    int ReplaceHandle(void* o, void* n, int mode, ILoaderTarget* doc) override;

private:
    struct Place {
        double position, length, offset;
    };
    Place new_;
    Place old_{};
};

class CSetPropertyObjCommand final : public CDocUndoCommand {
public:
    CSetPropertyObjCommand(void* obj, const KVGUID& slot, void* prop) : slot_(slot) {
        parent = obj;
        object = prop;
    }
    int Do(ILoaderTarget* doc) override;
    int Undo(ILoaderTarget* doc) override;

private:
    KVGUID slot_;
};
