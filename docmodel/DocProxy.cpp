/*
 * Turns changing calls into commands that are run and kept in one list, which Undo and Redo walk a
 * step at a time. An operation hands its command to Record, which notes whether it opens a step,
 * gives it the shared context and runs it; new handles are then read from the command. The
 * context's current node splits the list into done commands and a redo part. A list older than the
 * document's generation is discarded before it is used or extended.
 */
#include "docmodel/DocProxy.h"

#include "common/KvString.h"
#include "docmodel/MixLoader.h"

CDocProxy::CDocProxy(CDoc& doc) : doc_(&doc), generation_(doc.GetGeneration()) {
    // Commands work on the document itself, not on the proxy, so running or undoing one does not
    // record another.
    ctx_.document = static_cast<ILoaderTarget*>(&doc);
    ctx_.owner = &doc;
}

// Takes just the document from the other proxy; its flags and list stay behind, and the generation
// is read afresh.
CDocProxy::CDocProxy(const CDocProxy& other) : CDocProxy(*other.doc_) {}

CDocProxy::~CDocProxy() = default;  // the list destroys every command

// Reading clears the flag, so after one BeginUndo the first command gets 1 and the following ones
// 0.
int CDocProxy::GetUndoStart() {
    const int start = stepStart_;
    stepStart_ = 0;
    return start;
}

void CDocProxy::DropStaleCommands() {
    if (!IsStale()) return;
    ctx_.current = nullptr;
    ctx_.list.Clear();
    generation_ = doc_->GetGeneration();
}

// Stale commands go first, so that the new one is not linked behind commands of a song that is
// gone. The context must be set before ctx_.Record runs the command.
template <class Command>
Command* CDocProxy::Record(Command* command) {
    DropStaleCommands();
    command->opensStep = GetUndoStart();
    command->context = &ctx_;
    modified_ = 1;
    return ctx_.Record(command) == 1 ? command : nullptr;
}

// ---------------------------------------------------------------- undo and redo

void CDocProxy::Undo() {
    DropStaleCommands();
    // Goes back up to and including the command that opens the step: with A and C opening steps in
    // A, B, C, the first Undo reverts C, the second B and A. A command that fails stops the walk
    // and stays current.
    while (ctx_.current != nullptr) {
        CUndoCommand* cmd = ctx_.current->command;
        if (ctx_.Run(ctx_.current, true) != 1) break;
        ctx_.current = ctx_.current->prev;
        if (cmd->opensStep) break;
    }
    modified_ = 1;
}

void CDocProxy::Redo() {
    DropStaleCommands();
    // With no current command everything is undone, so redo starts at the head of the list. In A,
    // B, C with A and C opening steps, it runs A and B and stops before C.
    UndoNode* node = ctx_.current != nullptr ? ctx_.current->next : ctx_.list.first;
    while (node != nullptr) {
        if (ctx_.Run(node, false) != 1) break;
        ctx_.current = node;
        node = node->next;
        if (node == nullptr || node->command->opensStep) break;
    }
    modified_ = 1;
}

int CDocProxy::CanRedo() const {
    if (IsStale()) return 0;
    if (ctx_.current != nullptr) return ctx_.current->next != nullptr ? 1 : 0;
    return ctx_.list.count > 0 ? 1 : 0;
}

void CDocProxy::EmptyUndoList() {
    modified_ = 0;
    ctx_.current = nullptr;
    ctx_.list.Clear();
    generation_ = doc_->GetGeneration();
}

// ---------------------------------------------------------------- recorded operations

void CDocProxy::SetInfo(const char* date, const char* author, const char* comment, const KVGUID& app,
                        const char* appName) {
    Record(new CSetInfoCommand(date, author, comment, app, appName));
}

void* CDocProxy::CreateArrangeObj(const KVGUID& type) {
    auto* cmd = Record(new CCreateArrangeObjCommand(type));
    return cmd != nullptr ? cmd->object : nullptr;
}

void CDocProxy::DestroyArrangeObj(void* obj) { Record(new CDestroyArrangeObjCommand(obj)); }

void* CDocProxy::CopyArrangeObj(void* obj) {
    auto* cmd = Record(new CCopyArrangeObjCommand(obj));
    return cmd != nullptr ? cmd->object : nullptr;
}

void CDocProxy::EmptyArrangeObj(void* obj) { Record(new CEmptyArrangeObjCommand(obj)); }

void* CDocProxy::CreatePropertyObj(const KVGUID& type, const char* path) {
    auto* cmd = Record(new CCreatePropertyObjCommand(type, path));
    return cmd != nullptr ? cmd->object : nullptr;
}

// The command gets the document here because its context is set only later, in Record.
void CDocProxy::DestroyPropertyObj(void* prop) { Record(new CDestroyPropertyObjCommand(ctx_.document, prop)); }

void CDocProxy::SetArrangerParam(const KVGUID& id, const UNIPARAM& value) {
    Record(new CSetArrangerParamCommand(ctx_.document, id, value));
}

void CDocProxy::SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) {
    Record(new CSetObjParamCommand(ctx_.document, obj, id, value));
}

void* CDocProxy::InsertArrangeObj(void* child, void* parent, double position, double length, double offset) {
    auto* cmd = Record(new CInsertChildCommand(child, parent, position, length, offset));
    return cmd != nullptr ? cmd->childPos : nullptr;
}

void* CDocProxy::InsertArrangeObj(void* obj, int index) {
    auto* cmd = Record(new CInsertRootObjCommand(obj, index));
    return cmd != nullptr ? cmd->childPos : nullptr;
}

void CDocProxy::RemoveArrangeObj(void* parent, void* childPos) { Record(new CRemoveChildCommand(parent, childPos)); }

void CDocProxy::RemoveArrangeObj(void* topLevelChildPos) { Record(new CRemoveRootObjCommand(topLevelChildPos)); }

void* CDocProxy::MoveArrangeObj(void* parent, void* childPos, double position, double length, double offset) {
    auto* cmd = Record(new CMoveChildCommand(parent, childPos, position, length, offset));
    return cmd != nullptr ? cmd->childPos : nullptr;
}

void* CDocProxy::MoveArrangeObj(void* topLevelChildPos, int index) {
    auto* cmd = Record(new CMoveRootObjCommand(topLevelChildPos, index));
    return cmd != nullptr ? cmd->childPos : nullptr;
}

void* CDocProxy::MoveArrangeObjToOther(void* parent, void* childPos, void* newParent, double position, double length,
                                       double offset) {
    auto* cmd = Record(new CMoveChildToOtherCommand(parent, childPos, newParent, position, length, offset));
    return cmd != nullptr ? cmd->childPos : nullptr;
}

void CDocProxy::SetPropertyObj(void* obj, const KVGUID& slot, void* prop) {
    Record(new CSetPropertyObjCommand(obj, slot, prop));
}

// ---------------------------------------------------------------- passed on, marking the document

void CDocProxy::RealizeArrangerParam() {
    doc_->RealizeArrangerParam();
    modified_ = 1;
}

void CDocProxy::RealizeParam(void* obj) {
    doc_->RealizeParam(obj);
    modified_ = 1;
}

void CDocProxy::EmptyAll() {
    doc_->EmptyAll();
    // Comes after the document's own emptying, so that the list takes over the generation which
    // that leaves.
    EmptyUndoList();
}

void CDocProxy::NewDocument() {
    doc_->NewDocument();
    // The commands are about objects that are gone: undoing one would
    // rebuild an object of the old song in the new one.
    EmptyUndoList();
}

int CDocProxy::OpenDocument(const char* path) {
    // The list goes in any case; the modified flag only when the read succeeds
    // (a failed or throwing read left the document as it was, changes and all).
    const int wasModified = modified_;
    EmptyUndoList();
    // Put back before the read, since OpenDocument may throw and leave no later chance.
    modified_ = wasModified;
    const int result = doc_->OpenDocument(path);
    if (result == 1) modified_ = 0;
    return result;
}

int CDocProxy::SaveDocument(const char* path, int flags) {
    const int result = doc_->SaveDocument(path, flags);
    if (result == 1) modified_ = 0;
    return result;
}

void* CDocProxy::OpenMiniMix(const char* path) {
    DropStaleCommands();
    // A failed read takes back what it made, and the commands it recorded on
    // the way go with it: the list, its redo part and the flags are as before.
    UndoNode* const before = ctx_.current;
    // Taken out of the list while the file records its commands, so that it can be hung back whole
    // if the read fails.
    UndoNode* const redo = ctx_.list.DetachAfter(before);
    const int stepStart = stepStart_;
    const int modified = modified_;
    // The cut must come before the attach. With A, B done, C undone and D, E recorded by the file,
    // cutting after B leaves A, B, and attaching gives A, B, C with B current again.
    auto restore = [&] {
        ctx_.list.CutAfter(before);
        ctx_.current = before;
        ctx_.list.AttachAtEnd(redo);
        stepStart_ = stepStart;
        modified_ = modified;
    };
    void* last = nullptr;
    int result = 0;
    try {
        // Through the proxy itself: everything the file makes is recorded.
        result = LoadMixFile(*this, path, &last, doc_);
    } catch (...) {
        restore();
        throw;
    }
    if (result != 1) {
        restore();
        return nullptr;
    }
    // An unmoved current means the file recorded nothing, so the redo part still fits.
    if (ctx_.current != before)
        ctx_.list.DestroyChain(redo);  // a new step replaces the redo part
    else
        ctx_.list.AttachAtEnd(redo);
    modified_ = 1;
    return last;
}
