/*
 * Keeps list snapshots on two stacks. The caller's list is the current state: Move parks it on one
 * stack and restores it from the top of the other.
 */
#include "activex/waveeditor/wave/UndoHistory.h"

namespace kv::waveeditor {

void CUndoHistory::Push(const CWaveEditList& list) {
    // At depth 10 the eleventh push drops the oldest snapshot; at depth 0 nothing is stored.
    if (static_cast<int>(undo_.size()) >= depth_ && !undo_.empty()) undo_.pop_front();
    if (static_cast<int>(undo_.size()) >= depth_) return;
    undo_.push_back(list);
    redo_.clear();
    held_.reset();
    Notify();
}

bool CUndoHistory::Move(std::deque<CWaveEditList>& from, std::deque<CWaveEditList>& to, CWaveEditList& list) {
    if (from.empty()) return false;
    to.push_back(list);
    list.RestoreFrom(from.back());
    from.pop_back();
    Notify();
    return true;
}

bool CUndoHistory::Undo(CWaveEditList& list) { return Move(undo_, redo_, list); }

bool CUndoHistory::Redo(CWaveEditList& list) { return Move(redo_, undo_, list); }

void CUndoHistory::PushHeld(bool record) {
    if (record && held_) {
        // Copied first, since Push resets held_.
        const CWaveEditList held = *held_;
        Push(held);
    }
    held_.reset();
}

void CUndoHistory::ClearAll() {
    undo_.clear();
    redo_.clear();
    held_.reset();
}

}  // namespace kv::waveeditor
