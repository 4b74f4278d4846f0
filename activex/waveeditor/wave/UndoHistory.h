#pragma once
// Undo and redo of the wave editor: whole-list snapshots. A snapshot holds
// references on the sources it names, so material only the history still
// uses stays loaded (and its temporary file on disk) until it is dropped.

#include <deque>
#include <functional>
#include <optional>

#include "activex/waveeditor/wave/WaveEditList.h"

namespace kv::waveeditor {

class CUndoHistory {
public:
    // Most snapshots on the undo stack; undo and redo together never hold
    // more.
    void SetDepth(int n) { depth_ = n < 0 ? 0 : n; }
    int Depth() const { return depth_; }
    // Called after every push, undo and redo.
    void SetListener(std::function<void()> listener) { listener_ = std::move(listener); }

    void Push(const CWaveEditList& list);
    bool Undo(CWaveEditList& list);
    bool Redo(CWaveEditList& list);
    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    int UndoCount() const { return static_cast<int>(undo_.size()); }
    int RedoCount() const { return static_cast<int>(redo_.size()); }
    // The content before a load, pushed once the load succeeded.
    void Hold(const CWaveEditList& list) { held_ = list; }
    void PushHeld(bool record);
    void ClearAll();

private:
    bool Move(std::deque<CWaveEditList>& from, std::deque<CWaveEditList>& to, CWaveEditList& list);
    void Notify() {
        if (listener_) listener_();
    }

    int depth_ = 10;
    std::deque<CWaveEditList> undo_;
    std::deque<CWaveEditList> redo_;
    std::optional<CWaveEditList> held_;
    std::function<void()> listener_;
};

}  // namespace kv::waveeditor
