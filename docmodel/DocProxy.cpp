#include "docmodel/DocProxy.h"

#include "common/KvString.h"
#include "docmodel/MixLoader.h"

CDocProxy::CDocProxy(CDoc& doc) : m_doc(&doc), m_generation(doc.GetGeneration()) {
    m_ctx.document = static_cast<ILoaderTarget*>(&doc);
    m_ctx.owner = &doc;
}

CDocProxy::CDocProxy(const CDocProxy& other) : CDocProxy(*other.m_doc) {}

CDocProxy::~CDocProxy() = default;  // the list destroys every command

int CDocProxy::GetUndoStart() {
    const int start = m_stepStart;
    m_stepStart = 0;
    return start;
}

void CDocProxy::DropStaleCommands() {
    if (!IsStale()) return;
    m_ctx.current = nullptr;
    m_ctx.list.Clear();
    m_generation = m_doc->GetGeneration();
}

template <class Command>
Command* CDocProxy::Record(Command* command) {
    DropStaleCommands();
    command->opensStep = GetUndoStart();
    command->context = &m_ctx;
    m_modified = 1;
    return m_ctx.Record(command) == 1 ? command : nullptr;
}

// ---------------------------------------------------------------- undo and redo

void CDocProxy::Undo() {
    DropStaleCommands();
    while (m_ctx.current != nullptr) {
        CUndoCommand* cmd = m_ctx.current->command;
        if (m_ctx.Run(m_ctx.current, true) != 1) break;
        m_ctx.current = m_ctx.current->prev;
        if (cmd->opensStep) break;
    }
    m_modified = 1;
}

void CDocProxy::Redo() {
    DropStaleCommands();
    UndoNode* node = m_ctx.current != nullptr ? m_ctx.current->next : m_ctx.list.first;
    while (node != nullptr) {
        if (m_ctx.Run(node, false) != 1) break;
        m_ctx.current = node;
        node = node->next;
        if (node == nullptr || node->command->opensStep) break;
    }
    m_modified = 1;
}

int CDocProxy::CanRedo() const {
    if (IsStale()) return 0;
    if (m_ctx.current != nullptr) return m_ctx.current->next != nullptr ? 1 : 0;
    return m_ctx.list.count > 0 ? 1 : 0;
}

void CDocProxy::EmptyUndoList() {
    m_modified = 0;
    m_ctx.current = nullptr;
    m_ctx.list.Clear();
    m_generation = m_doc->GetGeneration();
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

void CDocProxy::DestroyPropertyObj(void* prop) { Record(new CDestroyPropertyObjCommand(m_ctx.document, prop)); }

void CDocProxy::SetArrangerParam(const KVGUID& id, const UNIPARAM& value) {
    Record(new CSetArrangerParamCommand(m_ctx.document, id, value));
}

void CDocProxy::SetObjParam(void* obj, const KVGUID& id, const UNIPARAM& value) {
    Record(new CSetObjParamCommand(m_ctx.document, obj, id, value));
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
    m_doc->RealizeArrangerParam();
    m_modified = 1;
}

void CDocProxy::RealizeParam(void* obj) {
    m_doc->RealizeParam(obj);
    m_modified = 1;
}

void CDocProxy::EmptyAll() {
    m_doc->EmptyAll();
    EmptyUndoList();
}

void CDocProxy::NewDocument() {
    m_doc->NewDocument();
    // The commands are about objects that are gone: undoing one would
    // rebuild an object of the old song in the new one.
    EmptyUndoList();
}

int CDocProxy::OpenDocument(const char* path) {
    // The list goes in any case; the modified flag only when the read succeeds
    // (a failed or throwing read left the document as it was, changes and all).
    const int wasModified = m_modified;
    EmptyUndoList();
    m_modified = wasModified;
    const int result = m_doc->OpenDocument(path);
    if (result == 1) m_modified = 0;
    return result;
}

int CDocProxy::SaveDocument(const char* path, int flags) {
    const int result = m_doc->SaveDocument(path, flags);
    if (result == 1) m_modified = 0;
    return result;
}

void* CDocProxy::OpenMiniMix(const char* path) {
    DropStaleCommands();
    // A failed read takes back what it made, and the commands it recorded on
    // the way go with it: the list, its redo part and the flags are as before.
    UndoNode* const before = m_ctx.current;
    UndoNode* const redo = m_ctx.list.DetachAfter(before);
    const int stepStart = m_stepStart;
    const int modified = m_modified;
    auto restore = [&] {
        m_ctx.list.CutAfter(before);
        m_ctx.current = before;
        m_ctx.list.AttachAtEnd(redo);
        m_stepStart = stepStart;
        m_modified = modified;
    };
    void* last = nullptr;
    int result = 0;
    try {
        // Through the proxy itself: everything the file makes is recorded.
        result = LoadMixFile(*this, path, &last, m_doc);
    } catch (...) {
        restore();
        throw;
    }
    if (result != 1) {
        restore();
        return nullptr;
    }
    if (m_ctx.current != before)
        m_ctx.list.DestroyChain(redo);  // a new step replaces the redo part
    else
        m_ctx.list.AttachAtEnd(redo);
    m_modified = 1;
    return last;
}
