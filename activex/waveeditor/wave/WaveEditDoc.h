#pragma once
// Every editing command of the wave editor on the view's edit list: copy,
// cut, paste, trim, silence, normalise, fades, loading, inserting and saving
// files, undo and redo, closing. Each command takes the view's selection and
// answers true when it changed the list; a command that cannot act answers
// false and leaves list, clipboard and history as they were. Processing
// commands render the selection into a temporary wave file and splice that
// in, so every edit is undone by restoring an earlier list.

#include <string>

#include "activex/waveeditor/wave/SampleRange.h"
#include "activex/waveeditor/wave/UndoHistory.h"
#include "activex/waveeditor/wave/WaveEditList.h"
#include "common/ThreadCheck.h"

namespace kv::waveeditor {

class CWaveStore;

class CWaveEditDoc {
public:
    CWaveEditDoc(CWaveEditList& list, CWaveStore& store);

    bool IsValidSelection(const CSampleRange& sel) const;
    bool IsValidCursor(const CSampleRange& sel) const;

    void Copy(const CSampleRange& sel);
    bool Cut(const CSampleRange& sel, bool record);
    bool CutWithCopy(const CSampleRange& sel);
    bool Paste(const CSampleRange& sel);
    bool Trim(const CSampleRange& sel);
    bool SetSilence(const CSampleRange& sel);
    bool InsertSilence(const CSampleRange& sel);
    bool Normalize(const CSampleRange& sel, double level);
    // The type is accepted and does not change the (linear) curve.
    bool FadeIn(const CSampleRange& sel, int type);
    bool FadeOut(const CSampleRange& sel, int type);
    bool InsertWave(const CSampleRange& sel, const std::string& name);
    bool Load(const std::string& name);
    bool Save(const std::string& name, bool forceStereo, bool writeHeader);
    bool SavePart(const CSampleRange& sel, const std::string& name, bool forceStereo, bool writeHeader);
    bool Undo();
    bool Redo();
    bool CloseAndEmpty();
    void ClearClipboard() { clipboard_.Init(); }
    void ClearHistory() { history_.ClearAll(); }
    void SetTempNames(const std::string& path, const std::string& name, const std::string& extension);

    CUndoHistory& History() { return history_; }
    const CWaveEditList& Clipboard() const { return clipboard_; }
    const std::string& FileName() const { return fileName_; }

private:
    // The core of paste, silence and processing: other replaces the
    // selection, or goes in at a cursor (at the very end: appended).
    bool InsertAtSelection(CWaveEditList& other, const CSampleRange& sel);
    bool ReplaceSelectionWithFile(const CSampleRange& sel, const std::string& name);
    bool Fade(const CSampleRange& sel, double (*curve)(double));
    // Renders into the next temporary file and splices it in.
    bool Process(const CSampleRange& sel, float gain, double (*curve)(double));

    ThreadRole ui_;
    CWaveEditList& list_;
    CWaveStore& store_;
    CWaveEditList clipboard_;
    CUndoHistory history_;
    std::string fileName_;
};

}  // namespace kv::waveeditor
