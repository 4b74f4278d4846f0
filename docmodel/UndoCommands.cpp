/*
 * Carries out document edits as commands that can be undone and redone, and keeps them in a linked
 * list. Record runs a new command, drops the undone ones after the current position and appends
 * it; Run repeats or reverses a command already listed. Rebuilding an object or placement gives it
 * a new handle, so the command passes old and new handle to the context, which updates the other
 * commands that hold the old one. To find them without walking the list, CUndoList files nodes by
 * the handles their commands report, and Index must run again whenever those may have changed.
 */
#include "docmodel/UndoCommands.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>

#include "common/KvException.h"
#include "docmodel/Doc.h"

// ---------------------------------------------------------------- values

void ParamValue::Set(PARAMTYPE type, const UNIPARAM& v) {
    // For a string, value still carries the caller's pointer after this copy. It is never handed
    // out, because Get puts the address of the own text in its place.
    value = v;
    isText = type == PT_STRING ? 1 : 0;
    if (isText)
        text = v.szVal != nullptr ? v.szVal : "";
    else
        text.clear();
}

// The string pointer in the result points into this object, so it holds only while the ParamValue
// lives and its text is unchanged.
UNIPARAM ParamValue::Get() const {
    UNIPARAM v = value;
    if (isText) v.szVal = text.c_str();
    return v;
}

// ---------------------------------------------------------------- list

void CUndoList::InsertAt(UndoNode* node, int index) {
    // Appending is what every recorded command does: it must not walk the list.
    UndoNode* at = nullptr;
    // A negative index appends, and so does one past the end, because the walk then stops at null.
    // With A, B, C numbered 1, 2, 3 and 4 next, index 1 puts the node before B and numbers node,
    // B, C as 4, 5, 6.
    if (index >= 0) {
        at = first;
        for (int i = 0; at != nullptr && i < index; ++i) at = at->next;
    }
    node->next = at;
    node->prev = at != nullptr ? at->prev : last;
    if (node->prev != nullptr)
        node->prev->next = node;
    else
        first = node;
    if (at != nullptr)
        at->prev = node;
    else
        last = node;
    node->linked = true;
    if (node->command != nullptr) node->command->node = node;
    ++count;
    if (at != nullptr)
        Renumber(node);
    else
        node->seq = nextSeq_++;
}

// Leaves the handle index alone: a node about to be deleted needs Forget as well.
void CUndoList::Unlink(UndoNode* node) {
    if (node->prev != nullptr)
        node->prev->next = node->next;
    else
        first = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    else
        last = node->prev;
    node->prev = node->next = nullptr;
    node->linked = false;
    --count;
}

// Takes ownership of the command at once; when no node can be made, the command is deleted before
// the exception leaves.
UndoNode* CUndoList::Append(CUndoCommand* command) {
    auto* node = new (std::nothrow) UndoNode;
    if (node == nullptr) {
        delete command;
        throw CKvNoMemoryException();
    }
    node->command = command;
    InsertAt(node, -1);
    return node;
}

// Deletes everything behind the node, or the whole list when the node is null.
void CUndoList::CutAfter(UndoNode* node) {
    UndoNode* n = node != nullptr ? node->next : first;
    while (n != nullptr) {
        UndoNode* next = n->next;
        Unlink(n);
        // The index holds plain node pointers, so a node has to leave it before it is deleted.
        // Forget works from node->keys and does not need the command.
        Forget(n);
        delete n->command;
        delete n;
        n = next;
    }
}

// Hands the caller the chain behind the node, or the whole list for null. The nodes stay filed
// under their handles, but with linked false Referring passes over them until AttachAtEnd takes
// them back.
UndoNode* CUndoList::DetachAfter(UndoNode* node) {
    UndoNode* head = node != nullptr ? node->next : first;
    if (head == nullptr) return nullptr;
    for (UndoNode* n = head; n != nullptr; n = n->next) {
        n->linked = false;
        --count;
    }
    if (node != nullptr)
        node->next = nullptr;
    else
        first = nullptr;
    last = node;
    head->prev = nullptr;
    return head;
}

void CUndoList::AttachAtEnd(UndoNode* chain) {
    if (chain == nullptr) return;
    UndoNode* tail = chain;
    for (;; tail = tail->next) {
        ++count;
        tail->linked = true;
        // The numbers from before the detachment may lie below those handed out since, so the
        // chain is numbered afresh to keep seq rising along the list.
        tail->seq = nextSeq_++;
        if (tail->next == nullptr) break;
    }
    chain->prev = last;
    if (last != nullptr)
        last->next = chain;
    else
        first = chain;
    last = tail;
}

// For a chain that DetachAfter has taken out: count was lowered there and is not touched here.
void CUndoList::DestroyChain(UndoNode* chain) {
    while (chain != nullptr) {
        UndoNode* next = chain->next;
        Forget(chain);
        delete chain->command;
        delete chain;
        chain = next;
    }
}

void CUndoList::Renumber(UndoNode* from) {
    // Only an insertion before the end comes here; numbers after the last
    // one handed out keep the order without touching the nodes before.
    for (UndoNode* n = from; n != nullptr; n = n->next) n->seq = nextSeq_++;
}

// Removes the node from each handle it is filed under, and drops a handle's entry once no node is
// left in it.
void CUndoList::Forget(UndoNode* node) {
    for (void* h : node->keys) {
        auto it = refs_.find(h);
        if (it == refs_.end()) continue;
        it->second.erase(node);
        if (it->second.empty()) refs_.erase(it);
    }
    node->keys.clear();
}

// Brings the index in line with the handles the command holds now. With keys {A, B} and new
// handles {B, C}, in sorted order, the pass removes the node from A, leaves B alone and adds it to
// C.
void CUndoList::Index(UndoNode* node) {
    std::vector<void*> now;
    if (node->command != nullptr) node->command->Handles(now);
    std::sort(now.begin(), now.end(), std::less<void*>());
    // A command may report one handle several times, for instance for two slots bound to the same
    // property; the comparison below needs each just once.
    now.erase(std::unique(now.begin(), now.end()), now.end());
    if (now == node->keys) return;
    // Both lists are sorted: one pass finds what left and what came.
    std::size_t i = 0, j = 0;
    const std::vector<void*>& was = node->keys;
    while (i < was.size() || j < now.size()) {
        if (j == now.size() || (i < was.size() && std::less<void*>()(was[i], now[j]))) {
            auto it = refs_.find(was[i]);
            if (it != refs_.end()) {
                it->second.erase(node);
                if (it->second.empty()) refs_.erase(it);
            }
            ++i;
        } else if (i == was.size() || std::less<void*>()(now[j], was[i])) {
            refs_[now[j]].insert(node);
            ++j;
        } else {
            ++i;
            ++j;
        }
    }
    node->keys = std::move(now);
}

// Gives the listed nodes filed under the handle with from <= seq < to, oldest first. The result is
// a copy because callers run Index inside their loop, which changes the very set read here.
std::vector<UndoNode*> CUndoList::Referring(void* handle, std::uint64_t from, std::uint64_t to) const {
    std::vector<UndoNode*> out;
    if (handle == nullptr) return out;
    auto it = refs_.find(handle);
    if (it == refs_.end()) return out;
    for (UndoNode* n : it->second)
        if (n->linked && n->seq >= from && n->seq < to) out.push_back(n);
    std::sort(out.begin(), out.end(), [](const UndoNode* a, const UndoNode* b) { return a->seq < b->seq; });
    return out;
}

// ---------------------------------------------------------------- context

namespace {
// Unchecked cast: any node reached through the index must hold a CDocUndoCommand.
CDocUndoCommand* AsDoc(UndoNode* n) { return static_cast<CDocUndoCommand*>(n->command); }
}  // namespace

// Passing on a new handle visits, in list order, only the commands filed under
// the old one: a command that does not hold it would change nothing. Each one
// visited is filed anew, since it may hold the new handle now.

void UndoContext::ReplaceHandleForward(void* oldHandle, void* newHandle) {
    // During a redo, current is still the command before the one being redone, so that one is
    // current->next, or the first node when there is no current. The search starts one number past
    // it, since the command updates its own fields.
    UndoNode* redone = current != nullptr ? current->next : list.first;
    if (redone != nullptr)
        for (UndoNode* n : list.Referring(oldHandle, redone->seq + 1, UINT64_MAX)) {
            const int taken = AsDoc(n)->ReplaceHandle(oldHandle, newHandle, 0, document);
            list.Index(n);
            // An answer of 1 ends the walk, and then the hook is not called either.
            if (taken == 1) return;
        }
    if (handleReplacer != nullptr) handleReplacer(oldHandle, newHandle);
}

void UndoContext::ReplaceHandleBackward(void* oldHandle, void* newHandle) {
    // Without a current command every command in the list is before it.
    const std::uint64_t to = current != nullptr ? current->seq : UINT64_MAX;
    // The bound is exclusive, so the current command, the one being undone, is left out. Unlike
    // the forward walk this one ignores the answers: every earlier command holding the handle is
    // visited and the hook, if set, is always called.
    for (UndoNode* n : list.Referring(oldHandle, 0, to)) {
        AsDoc(n)->ReplaceHandle(oldHandle, newHandle, 0, document);
        list.Index(n);
    }
    if (handleReplacer != nullptr) handleReplacer(oldHandle, newHandle);
}

void UndoContext::ReplaceLocationForward(void* oldPos, void* newPos, CDocUndoCommand* cmd) {
    UndoNode* node = cmd->node;
    // Starts from the command's own node, not from current. A command that is not in the list yet
    // has no later commands to tell, so only the hook is called.
    if (node != nullptr && node->linked && node->command == cmd)
        for (UndoNode* n : list.Referring(oldPos, node->seq + 1, UINT64_MAX)) {
            // Direction 1 makes the base class compare childPosBefore, the placement a later
            // command starts from.
            const int taken = AsDoc(n)->ReplaceLocation(oldPos, newPos, 1, document);
            list.Index(n);
            if (taken == 1) return;
        }
    if (locationReplacer != nullptr) locationReplacer(cmd->otherParent, cmd->parent, oldPos, newPos);
}

void UndoContext::ReplaceLocationBackward(void* oldPos, void* newPos, CDocUndoCommand* cmd) {
    if (current != nullptr) {
        std::vector<UndoNode*> earlier = list.Referring(oldPos, 0, current->seq);
        // Nearest command first, and the first taker ends the walk. Take an insert giving P1, a
        // move from P1 to P2 and a removal of P2: undoing the removal gives P3, which the move
        // takes as childPos. Undoing the move then gives P4 and passes that on to the insert in
        // place of P1.
        for (auto it = earlier.rbegin(); it != earlier.rend(); ++it) {
            const int taken = AsDoc(*it)->ReplaceLocation(oldPos, newPos, 0, document);
            list.Index(*it);
            if (taken == 1) return;
        }
    }
    if (locationReplacer != nullptr) locationReplacer(cmd->otherParent, cmd->parent, oldPos, newPos);
}

// The hooks are optional; a null one is skipped.
void UndoContext::CallDispose(void* p, KVGUID type, void* child) {
    if (dispose != nullptr) dispose(p, type, child);
}
void UndoContext::CallReload(void* p, KVGUID type, void* pos) {
    if (reload != nullptr) reload(p, type, pos);
}
void UndoContext::CallParamChanged(void* obj, KVGUID type, KVGUID param) {
    if (paramChanged != nullptr) paramChanged(obj, type, param);
}
void UndoContext::CallPropChanged(void* obj, KVGUID type, KVGUID slot) {
    if (propChanged != nullptr) propChanged(obj, type, slot);
}

// Owns the command from here on: it ends up in the list or is deleted. A result of 0 means that it
// did not apply and was not recorded.
int UndoContext::Record(CUndoCommand* command) {
    int ok = 0;
    try {
        ok = command->Do(document);
    } catch (...) {
        delete command;
        throw;
    }
    if (ok != 1) {
        delete command;
        return 0;
    }
    // The undone commands are dropped only after Do has succeeded, so a command that fails or
    // throws leaves the history as it was.
    list.CutAfter(current);
    current = list.Append(command);
    list.Index(current);
    return 1;
}

// Does not move current; that is left to the caller. The walks above rely on its value while the
// command runs.
int UndoContext::Run(UndoNode* node, bool undo) {
    int result = 0;
    try {
        result = undo ? node->command->Undo(document) : node->command->Do(document);
    } catch (...) {
        // A command can have changed its own handles before it threw, so it is filed anew on this
        // path too.
        list.Index(node);
        throw;
    }
    list.Index(node);
    return result;
}

// ---------------------------------------------------------------- command base

int CDocUndoCommand::ReplaceHandle(void* oldHandle, void* newHandle, int, ILoaderTarget*) {
    if (object == oldHandle) object = newHandle;
    if (prevObject == oldHandle) prevObject = newHandle;
    if (parent == oldHandle) {
        // Keeps the old parent next to the new one, since the location hook is given both
        // otherParent and parent.
        otherParent = oldHandle;
        parent = newHandle;
    }
    for (ChildRecord& c : children)
        if (c.child == oldHandle) c.child = newHandle;
    // 0 lets the forward walk go on, as several commands may name the same object.
    return 0;
}

// Reports the handles under which Index files the command. A field that ReplaceHandle or
// ReplaceLocation compares has to be listed here, or Referring would not find the command and the
// field would keep a dead handle.
void CDocUndoCommand::Handles(std::vector<void*>& out) const {
    for (void* h : {object, prevObject, parent, otherParent, childPos, childPosBefore})
        if (h != nullptr) out.push_back(h);
    for (const ChildRecord& c : children)
        if (c.child != nullptr) out.push_back(c.child);
    for (const auto& entry : bindings)
        if (entry.second != nullptr) out.push_back(entry.second);
}

int CDocUndoCommand::ReplaceLocation(void* oldPos, void* newPos, int direction, ILoaderTarget*) {
    void*& field = direction == 1 ? childPosBefore : childPos;
    // Without the null test an unset field would match a null oldPos and be overwritten.
    if (field != oldPos || oldPos == nullptr) return 0;
    field = newPos;
    return 1;
}

// A match on object ends the method with 1 and leaves the bindings alone; they are searched only
// when the object is a different one.
int CDocUndoCommand::ReplaceArrangeHandle(void* oldHandle, void* newHandle) {
    if (object == oldHandle) {
        prevObject = oldHandle;
        object = newHandle;
        return 1;
    }
    for (auto& entry : bindings)
        if (entry.second == oldHandle) entry.second = newHandle;
    return 0;
}

KVGUID CDocUndoCommand::TypeOf(ILoaderTarget* doc, void* obj) {
    KVGUID type{};
    doc->GetObjGUID(obj, type);
    return type;
}

void CDocUndoCommand::TakeParams(ILoaderTarget* doc, void* obj) {
    params.clear();
    for (int i = 0; i < doc->GetObjParamCnt(obj); ++i) {
        KVGUID id{};
        doc->GetObjParamGUID(obj, i, id);
        const PARAMTYPE type = doc->GetObjParamType(obj, id);
        // A pointer belongs to the part that handed it out; a rebuilt object
        // must not be given the old one's.
        if (type == PT_POINTER) continue;
        UNIPARAM v{};
        doc->GetObjParam(obj, id, v);
        // Set copies strings into the snapshot, so they outlast the object, which callers destroy
        // right after this.
        params[id].Set(type, v);
    }
}

void CDocUndoCommand::RestoreParams(ILoaderTarget* doc, void* obj) {
    for (const auto& [id, value] : params) doc->SetObjParam(obj, id, value.Get());
}

void CDocUndoCommand::TakeBindings(ILoaderTarget* doc, void* obj) {
    bindings.clear();
    for (int i = 0; i < doc->GetPropertySlotCnt(obj); ++i) {
        KVGUID slot{};
        doc->GetPropertySlotGUID(obj, i, slot);
        bindings[slot] = doc->GetPropertyObj(obj, slot);
    }
}

void CDocUndoCommand::RestoreBindings(ILoaderTarget* doc, void* obj) {
    // A slot that was empty when the bindings were taken is left as the new object has it.
    for (const auto& [slot, prop] : bindings)
        if (prop != nullptr) doc->SetPropertyObj(obj, slot, prop);
}

// ---------------------------------------------------------------- info

CSetInfoCommand::CSetInfoCommand(const char* date, const char* author, const char* comment, const KVGUID& app,
                                 const char* appName)
    : newApp_(app) {
    // The same order of texts is used by new_ and old_: date, author, comment, application name.
    // Null is stored as an empty string, so c_str() can be passed on later.
    const char* texts[4] = {date, author, comment, appName};
    for (int i = 0; i < 4; ++i) new_[i] = texts[i] != nullptr ? texts[i] : "";
}

int CSetInfoCommand::Do(ILoaderTarget* doc) {
    // The texts come out as strings of their own size, never through fixed buffers.
    context->owner->GetInfoTexts(old_[0], old_[1], old_[2], oldApp_, old_[3]);
    doc->SetInfo(new_[0].c_str(), new_[1].c_str(), new_[2].c_str(), newApp_, new_[3].c_str());
    return 1;
}

int CSetInfoCommand::Undo(ILoaderTarget* doc) {
    doc->SetInfo(old_[0].c_str(), old_[1].c_str(), old_[2].c_str(), oldApp_, old_[3].c_str());
    return 1;
}

// ---------------------------------------------------------------- arrange objects

int CCreateArrangeObjCommand::Do(ILoaderTarget* doc) {
    void* h = doc->CreateArrangeObj(type_);
    // On the first run object is null, so there is nothing to restore or pass on. After an undo it
    // still holds the handle of the destroyed object: if the first run made A and the redo makes
    // B, later commands holding A are switched to B.
    prevObject = object;
    object = h;
    if (prevObject != nullptr) {
        RestoreParams(doc, h);
        RestoreBindings(doc, h);
        context->ReplaceHandleForward(prevObject, h);
    }
    return 1;
}

int CCreateArrangeObjCommand::Undo(ILoaderTarget* doc) {
    // The values are taken at undo, not at creation, so that a redo brings the object back as it
    // last was.
    TakeParams(doc, object);
    TakeBindings(doc, object);
    doc->DestroyArrangeObj(object);
    return 1;
}

int CDestroyArrangeObjCommand::Do(ILoaderTarget* doc) {
    // The type, parameters and bindings can only be read while the object exists, so all of it
    // comes before the destruction.
    doc->GetObjGUID(object, type_);
    TakeParams(doc, object);
    TakeBindings(doc, object);
    doc->DestroyArrangeObj(object);
    return 1;
}

int CDestroyArrangeObjCommand::Undo(ILoaderTarget* doc) {
    void* h = doc->CreateArrangeObj(type_);
    prevObject = object;
    object = h;
    RestoreParams(doc, h);
    RestoreBindings(doc, h);
    // The commands before this one still name the destroyed object and would fail to reach the
    // rebuilt one when undone in turn.
    context->ReplaceHandleBackward(prevObject, h);
    return 1;
}

int CCopyArrangeObjCommand::Do(ILoaderTarget* doc) {
    // Only the first run copies the source. Clearing source_ sends a redo down the other path,
    // which rebuilds the copy from what Undo saved, whatever has become of the source since.
    if (source_ != nullptr) {
        void* h = doc->CopyArrangeObj(source_);
        prevObject = object;
        object = h;
        doc->GetObjGUID(h, type_);
        source_ = nullptr;
        return 1;
    }
    void* h = doc->CreateArrangeObj(type_);
    prevObject = object;
    object = h;
    RestoreParams(doc, h);
    RestoreBindings(doc, h);
    context->ReplaceHandleForward(prevObject, h);
    return 1;
}

int CCopyArrangeObjCommand::Undo(ILoaderTarget* doc) {
    TakeParams(doc, object);
    TakeBindings(doc, object);
    doc->DestroyArrangeObj(object);
    return 1;
}

int CEmptyArrangeObjCommand::Do(ILoaderTarget* doc) {
    // A redo records the children again, so the lists of the run before must go first.
    children.clear();
    positions_.clear();
    const int n = doc->GetChildPosCnt(object);
    for (int i = 0; i < n; ++i) {
        void* c = doc->GetChildPos(object, i);
        // children and positions_ grow in step: entry i of one belongs to entry i of the other,
        // and Undo pairs them by index.
        children.push_back({doc->GetArrangeObjAt(object, c), doc->GetPosition(object, c), doc->GetLength(object, c),
                            doc->GetOffset(object, c)});
        positions_.push_back(c);
    }
    doc->EmptyArrangeObj(object);
    return 1;
}

int CEmptyArrangeObjCommand::Undo(ILoaderTarget* doc) {
    // The children come back under new child positions; the earlier commands
    // that placed or moved them must reach the new ones, or undoing those
    // would leave the children where they are. The hook names the emptied
    // object as the parent.
    parent = object;
    for (std::size_t i = 0; i < children.size(); ++i) {
        const ChildRecord& c = children[i];
        void* placed = doc->InsertArrangeObj(c.child, object, c.position, c.length, c.offset);
        if (i < positions_.size() && positions_[i] != nullptr)
            context->ReplaceLocationBackward(positions_[i], placed, this);
    }
    return 1;
}

// ---------------------------------------------------------------- property objects

int CCreatePropertyObjCommand::Do(ILoaderTarget* doc) {
    // A path that is already loaded gives the object that has it: this
    // command made nothing, so its undo must destroy nothing.
    if (prevObject == nullptr && object == nullptr)
        existed_ = !path_.empty() && doc->IsPropertyLoaded(path_.c_str()) != -1;
    void* h = doc->CreatePropertyObj(type_, path_.c_str());
    prevObject = object;
    object = h;
    // The document may return the same object again, as it does for a path that was loaded all
    // along. Then nothing was rebuilt and no handle has changed.
    if (prevObject != nullptr && prevObject != h) {
        RestoreParams(doc, h);
        context->ReplaceHandleForward(prevObject, h);
    }
    return 1;
}

int CCreatePropertyObjCommand::Undo(ILoaderTarget* doc) {
    if (existed_) return 1;
    TakeParams(doc, object);
    doc->DestroyPropertyObj(object);
    return 1;
}

// Replaces the base version: only object is compared, and a match answers 1, which ends a forward
// walk at this command.
int CCreatePropertyObjCommand::ReplaceHandle(void* o, void* n, int, ILoaderTarget*) {
    if (object != o) return 0;
    object = n;
    prevObject = o;
    return 1;
}

// Path and type are read here, while the object exists, because Undo needs both to build it again.
CDestroyPropertyObjCommand::CDestroyPropertyObjCommand(ILoaderTarget* doc, void* prop) {
    object = prop;
    const char* path = doc->GetPropertyFilePath(prop);
    path_ = path != nullptr ? path : "";
    doc->GetObjGUID(prop, type_);
}

int CDestroyPropertyObjCommand::Do(ILoaderTarget* doc) {
    // An object in use is not destroyed, and then there is nothing to rebuild.
    refused_ = doc->GetNumPropertyObjRefs(object) != 0;
    // Still answers 1, so the command is recorded like any other and Undo has to test refused_. A
    // redo asks for the references again and may decide differently.
    if (refused_) return 1;
    TakeParams(doc, object);
    doc->DestroyPropertyObj(object);
    return 1;
}

int CDestroyPropertyObjCommand::Undo(ILoaderTarget* doc) {
    if (refused_) return 1;
    void* h = doc->CreatePropertyObj(type_, path_.c_str());
    prevObject = object;
    object = h;
    RestoreParams(doc, h);
    context->ReplaceHandleBackward(prevObject, h);
    return 1;
}

int CDestroyPropertyObjCommand::ReplaceHandle(void* o, void* n, int, ILoaderTarget*) {
    if (object != o) return 0;
    object = n;
    prevObject = o;
    return 1;
}

// ---------------------------------------------------------------- parameters

CSetArrangerParamCommand::CSetArrangerParamCommand(ILoaderTarget* doc, const KVGUID& id, const UNIPARAM& value)
    : param_(id) {
    // The document is asked for the type because a bare UNIPARAM does not tell whether it holds a
    // string, which must be copied.
    new_.Set(doc->GetArrangerParamType(id), value);
}

int CSetArrangerParamCommand::Do(ILoaderTarget* doc) {
    UNIPARAM v{};
    doc->GetArrangerParam(param_, v);
    // Read on every run, so an undo after a redo returns to the value found by that redo.
    old_.Set(doc->GetArrangerParamType(param_), v);
    doc->SetArrangerParam(param_, new_.Get());
    return 1;
}

int CSetArrangerParamCommand::Undo(ILoaderTarget* doc) {
    doc->SetArrangerParam(param_, old_.Get());
    return 1;
}

CSetObjParamCommand::CSetObjParamCommand(ILoaderTarget* doc, void* obj, const KVGUID& id, const UNIPARAM& value)
    : param_(id) {
    object = obj;
    new_.Set(doc->GetObjParamType(obj, id), value);
}

int CSetObjParamCommand::Do(ILoaderTarget* doc) {
    UNIPARAM v{};
    doc->GetObjParam(object, param_, v);
    old_.Set(doc->GetObjParamType(object, param_), v);
    doc->SetObjParam(object, param_, new_.Get());
    // Called after the value is set, so a hook that reads the parameter sees the new one; Undo
    // keeps the same order.
    context->CallParamChanged(object, TypeOf(doc, object), param_);
    return 1;
}

int CSetObjParamCommand::Undo(ILoaderTarget* doc) {
    doc->SetObjParam(object, param_, old_.Get());
    context->CallParamChanged(object, TypeOf(doc, object), param_);
    return 1;
}

// ---------------------------------------------------------------- top level

int CInsertRootObjCommand::Do(ILoaderTarget* doc) {
    childPosBefore = childPos;
    childPos = doc->InsertArrangeObj(object, index_);
    // A redone insert makes a new placement; the later commands that use the
    // old one must follow, or a redone move or removal would miss the track.
    if (childPosBefore != nullptr) context->ReplaceLocationForward(childPosBefore, childPos, this);
    return 1;
}

int CInsertRootObjCommand::Undo(ILoaderTarget* doc) {
    doc->RemoveArrangeObj(childPos);
    return 1;
}

int CRemoveRootObjCommand::Do(ILoaderTarget* doc) {
    // The index has to be read before the removal, while the placement can still be looked up. The
    // same goes for the object two lines below.
    index_ = doc->GetPosition(childPos);
    prevObject = object;
    object = doc->GetArrangeObjAt(childPos);
    doc->RemoveArrangeObj(childPos);
    return 1;
}

int CRemoveRootObjCommand::Undo(ILoaderTarget* doc) {
    childPosBefore = childPos;
    childPos = doc->InsertArrangeObj(object, index_);
    // The earlier commands that placed or moved the track now reach the new placement.
    context->ReplaceLocationBackward(childPosBefore, childPos, this);
    return 1;
}

// The direction is ignored: childPos is the placement this command removes, so walks either way
// have to update that field.
int CRemoveRootObjCommand::ReplaceLocation(void* o, void* n, int, ILoaderTarget*) {
    if (childPos != o || o == nullptr) return 0;
    childPos = n;
    return 1;
}

int CMoveRootObjCommand::Do(ILoaderTarget* doc) {
    // Read before the move, as the place to which Undo returns the track.
    oldIndex_ = doc->GetPosition(childPosBefore);
    void* n = doc->MoveArrangeObj(childPosBefore, newIndex_);
    childPosBefore = childPos != nullptr ? childPos : childPosBefore;
    childPos = n;
    return 1;
}

int CMoveRootObjCommand::Undo(ILoaderTarget* doc) {
    childPosBefore = doc->MoveArrangeObj(childPos, oldIndex_);
    return 1;
}

int CMoveRootObjCommand::ReplaceLocation(void* o, void* n, int, ILoaderTarget*) {
    // A move at top level keeps its placement, so the commands beyond this
    // one name the same placement and must hear of its new handle as well:
    // the propagation goes on.
    if (o == nullptr) return 0;
    // Both fields are tested on their own, since after a move that kept its placement they can
    // hold the same handle.
    if (childPos == o) childPos = n;
    if (childPosBefore == o) childPosBefore = n;
    return 0;
}

// ---------------------------------------------------------------- children

int CInsertChildCommand::Do(ILoaderTarget* doc) {
    childPosBefore = childPos;
    childPos = doc->InsertArrangeObj(object, parent, position_, length_, offset_);
    // Null on the first run. On a redo it is the placement of the run before, which a later move
    // or removal may still name.
    if (childPosBefore != nullptr) context->ReplaceLocationForward(childPosBefore, childPos, this);
    context->CallReload(parent, TypeOf(doc, parent), childPos);
    return 1;
}

int CInsertChildCommand::Undo(ILoaderTarget* doc) {
    doc->RemoveArrangeObj(parent, childPos);
    // The hook runs after the removal and is given the child itself, as its placement is gone by
    // then.
    context->CallDispose(parent, TypeOf(doc, parent), object);
    return 1;
}

int CInsertChildCommand::ReplaceLocation(void* o, void* n, int, ILoaderTarget*) {
    if (childPos != o || o == nullptr) return 0;
    childPos = n;
    return 1;
}

int CRemoveChildCommand::Do(ILoaderTarget* doc) {
    prevObject = object;
    object = doc->GetArrangeObjAt(parent, childPos);
    // Position, length and offset belong to the placement, not to the child, and are lost with it;
    // Undo inserts the child with these values.
    position_ = doc->GetPosition(parent, childPos);
    length_ = doc->GetLength(parent, childPos);
    offset_ = doc->GetOffset(parent, childPos);
    doc->RemoveArrangeObj(parent, childPos);
    context->CallDispose(parent, TypeOf(doc, parent), object);
    return 1;
}

int CRemoveChildCommand::Undo(ILoaderTarget* doc) {
    childPosBefore = childPos;
    childPos = doc->InsertArrangeObj(object, parent, position_, length_, offset_);
    context->ReplaceLocationBackward(childPosBefore, childPos, this);
    // The old placement has been passed on and is no longer needed. Left set, it would keep this
    // command filed under a handle that is gone.
    childPosBefore = nullptr;
    context->CallReload(parent, TypeOf(doc, parent), childPos);
    return 1;
}

int CRemoveChildCommand::ReplaceLocation(void* o, void* n, int, ILoaderTarget*) {
    if (childPos != o || o == nullptr) return 0;
    childPos = n;
    return 1;
}

int CMoveChildCommand::Do(ILoaderTarget* doc) {
    old_ = {doc->GetPosition(parent, childPosBefore), doc->GetLength(parent, childPosBefore),
            doc->GetOffset(parent, childPosBefore)};
    // Fetched before the move, because childPosBefore may no longer be valid afterwards and the
    // dispose hook needs the child.
    void* child = doc->GetArrangeObjAt(parent, childPosBefore);
    void* n = doc->MoveArrangeObj(parent, childPosBefore, new_.position, new_.length, new_.offset);
    // Set only on a redo, when it holds the result of the run before; the later commands that name
    // it are moved on to n.
    if (childPos != nullptr) context->ReplaceLocationForward(childPos, n, this);
    childPos = n;
    const KVGUID type = TypeOf(doc, parent);
    context->CallDispose(parent, type, child);
    context->CallReload(parent, type, childPos);
    return 1;
}

int CMoveChildCommand::Undo(ILoaderTarget* doc) {
    void* child = doc->GetArrangeObjAt(parent, childPos);
    void* n = doc->MoveArrangeObj(parent, childPos, old_.position, old_.length, old_.offset);
    // childPosBefore still names the placement that an earlier insert or move made, so it serves
    // as the search key first and only then takes the new handle.
    context->ReplaceLocationBackward(childPosBefore, n, this);
    childPosBefore = n;
    const KVGUID type = TypeOf(doc, parent);
    context->CallDispose(parent, type, child);
    context->CallReload(parent, type, childPosBefore);
    return 1;
}

// otherParent is where the child comes from and parent is where it goes. The placements follow
// suit: childPosBefore lies in otherParent, childPos in parent.
int CMoveChildToOtherCommand::Do(ILoaderTarget* doc) {
    old_ = {doc->GetPosition(otherParent, childPosBefore), doc->GetLength(otherParent, childPosBefore),
            doc->GetOffset(otherParent, childPosBefore)};
    void* child = doc->GetArrangeObjAt(otherParent, childPosBefore);
    void* n = doc->MoveArrangeObjToOther(otherParent, childPosBefore, parent, new_.position, new_.length, new_.offset);
    if (childPos != nullptr) context->ReplaceLocationForward(childPos, n, this);
    childPos = n;
    // Two objects change here, so the one that lost the child gets the dispose call and the one
    // that received it the reload.
    context->CallDispose(otherParent, TypeOf(doc, otherParent), child);
    context->CallReload(parent, TypeOf(doc, parent), childPos);
    return 1;
}

int CMoveChildToOtherCommand::Undo(ILoaderTarget* doc) {
    void* child = doc->GetArrangeObjAt(parent, childPos);
    // The same call with the two parents exchanged; the old values put the child back where it was
    // in otherParent.
    void* n = doc->MoveArrangeObjToOther(parent, childPos, otherParent, old_.position, old_.length, old_.offset);
    context->ReplaceLocationBackward(childPosBefore, n, this);
    childPosBefore = n;
    context->CallDispose(parent, TypeOf(doc, parent), child);
    context->CallReload(otherParent, TypeOf(doc, otherParent), childPosBefore);
    return 1;
}

// The base version would store the old parent handle in otherParent. Here that field names the
// object the child came from, and overwriting it would send the child to the wrong place on undo.
int CMoveChildToOtherCommand::ReplaceHandle(void* o, void* n, int, ILoaderTarget*) {
    if (object == o) object = n;
    if (prevObject == o) prevObject = n;
    if (parent == o) parent = n;
    if (otherParent == o) otherParent = n;
    return 0;
}

// ---------------------------------------------------------------- bindings

int CSetPropertyObjCommand::Do(ILoaderTarget* doc) {
    // prevObject is used for the property bound before, not for an earlier handle of object. The
    // base ReplaceHandle updates it along with object and parent, so an undo still finds a
    // property that was rebuilt in between.
    prevObject = doc->GetPropertyObj(parent, slot_);
    doc->SetPropertyObj(parent, slot_, object);
    context->CallPropChanged(parent, TypeOf(doc, parent), slot_);
    return 1;
}

int CSetPropertyObjCommand::Undo(ILoaderTarget* doc) {
    doc->SetPropertyObj(parent, slot_, prevObject);
    context->CallPropChanged(parent, TypeOf(doc, parent), slot_);
    return 1;
}
