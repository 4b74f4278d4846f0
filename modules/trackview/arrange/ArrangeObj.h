#pragma once
// An arrange object of the arranger view: a node of the screen-object tree
// (placement, children, drawing, input) and the view's part of a document
// object (IArrangeObj). A child's entry, as the document holds it, is the
// child's own IArrangeObj.
#include <cstdint>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "modules/trackview/arrange/ParamTable.h"
#include "modules/trackview/framework/ScreenObj.h"

namespace kv::trackview {

class CSkinSettings;
class CTrackStack;
class CArrangeObj;

// The module that made an object: it frees what the document hands back
// and what is left at its own end. A copy (Clone) has the same owner, which
// learns of it when it is made; every object tells its owner when it goes.
class CArrangeObjOwner {
public:
    virtual void Adopt(CArrangeObj* object) = 0;
    virtual void Forget(CArrangeObj* object) = 0;

protected:
    ~CArrangeObjOwner() = default;
};

class CArrangeObj : public CScreenObj, public IArrangeObj {
public:
    CArrangeObj() = default;
    // Leaves its parent's child list, so that a parent never keeps a freed
    // object.
    ~CArrangeObj() override;

    // Entries and objects: an entry is the IArrangeObj of the object.
    static void* EntryOf(CArrangeObj* object) { return object ? static_cast<IArrangeObj*>(object) : nullptr; }
    static CArrangeObj* FromEntry(void* entry);
    static CArrangeObj* FromPart(IArrangeObj* part);
    // The child of this node whose entry this is, or null.
    CArrangeObj* ChildFromEntry(void* entry);

    // IParamObj, from the class's parameter table.
    int GetParamCnt() override { return GetParamTable().GetCount(); }
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int index) override;
    const char* GetParamDescr(int index) override;
    void SetDocHandle(void* handle) override { docHandle_ = handle; }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    int FindParam(const KVGUID& id) override { return GetParamTable().IndexOf(id); }

    // The owner is told of this object now and when it goes.
    void SetOwner(CArrangeObjOwner* owner);

    // IArrangeObj defaults of the view's parts.
    CArrangeObj* Clone() override { return nullptr; }
    void RemoveAllChildren() override;
    IArrangeObj* GetChildObj(void* entry) override { return static_cast<IArrangeObj*>(entry); }
    void* GetChild(int index) override;
    int GetChildCnt() override { return int(children.size()); }
    double GetLength(void* entry) override;
    double GetTotalLength() override { return double(rect.x1) - double(rect.x0); }
    double GetPosition(void* entry) override;
    double GetOffset(void* entry) override;
    void* MoveArrangeObj(void* entry, double position, double length, double offset) override;
    void* MoveArrangeObjToOther(void* entry, IArrangeObj* newParent, double position) override;
    int IsDropable(const KVGUID&) override { return 1; }
    int IsChildDropable(void*) override { return 1; }
    int AcceptsPropertyObj(const KVGUID&, IPropertyObj*) override { return 1; }
    void RemoveArrangeObj(void* entry) override;

    // The class's parameters; empty in the base.
    virtual const CParamTable& GetParamTable() const;
    // A new child of the kind this node holds, not yet placed; none here.
    virtual CArrangeObj* NewDefaultChild() { return nullptr; }
    // A new, empty object of the own class; none here.
    virtual CArrangeObj* CreateNew() { return nullptr; }
    virtual double GetStartOffset() { return 0.0; }
    // The length the document placed the object with; the drawn width in
    // the base (clips keep the length they were given, whatever they draw).
    virtual double GetPlacedLength() { return GetTotalLength(); }
    CArrangeObj* GetParentObj();
    void* GetDocHandle() const { return docHandle_; }
    virtual void* GetParentDocHandle();

    // The look of the view this object belongs to: the settings of the
    // track stack at the top of its tree, or the defaults.
    const CSkinSettings& Look();
    // The view's shared textures, or null.
    const struct CLookTextureSet* Textures();
    // The track stack at the top of the tree, or null.
    CTrackStack* Stack();
    // Tells the stack that this object was inserted or moved (the follow
    // marking of the mouse controller collects them).
    void NoteTouched();

protected:
    // A copy this object made: it belongs to the same owner.
    template <class T>
    T* OwnedCopy(T* copy) {
        if (copy != nullptr) static_cast<CArrangeObj*>(copy)->SetOwner(owner_);
        return copy;
    }
    // Detaches the child from this node (it stays alive) and forgets its
    // parent.
    void Detach(CScreenObj* child);
    // After a change of the children: the bounds follow them and the parent
    // learns of it.
    virtual void ChildrenChanged();

private:
    void* docHandle_ = nullptr;
    CArrangeObjOwner* owner_ = nullptr;
};

// The default look, for objects not (yet) under a track stack.
const CSkinSettings& DefaultLook();

}  // namespace kv::trackview
