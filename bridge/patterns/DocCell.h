#pragma once
// The one cell through which the bridge's objects reach the document: it holds
// the document's own interface, or the undo proxy while an edit is recorded.
// Objects keep the cell's address and read it anew at every call, so what they
// do inside an edit bracket becomes part of that undo step.

#include <stdexcept>

#include "common/ModuleInterfaces.h"

using DocCell = ILoaderTarget*;

// The interface the cell holds now; throws when there is no document.
inline ILoaderTarget& CellDoc(DocCell* cell) {
    if (cell == nullptr || *cell == nullptr) throw std::runtime_error("no document");
    return **cell;
}

// Clears a listening byte (the editing controller's) for one change made by
// the bridge itself, and restores the old value afterwards.
class QuietListener {
public:
    explicit QuietListener(unsigned char* listening) : listening_(listening) {
        if (listening_ != nullptr) {
            old_ = *listening_;
            *listening_ = 0;
        }
    }
    ~QuietListener() {
        if (listening_ != nullptr) *listening_ = old_;
    }
    QuietListener(const QuietListener&) = delete;
    QuietListener& operator=(const QuietListener&) = delete;

private:
    unsigned char* listening_;
    unsigned char old_ = 0;
};

// Typed reads of document parameters, preset with a value that tells "not answered".
inline int ObjInt(ILoaderTarget& doc, void* obj, const KVGUID& id, int preset) {
    UNIPARAM v = UniInt(preset);
    doc.GetObjParam(obj, id, v);
    return v.iVal;
}
inline double ObjDouble(ILoaderTarget& doc, void* obj, const KVGUID& id, double preset) {
    UNIPARAM v = UniDouble(preset);
    doc.GetObjParam(obj, id, v);
    return v.dVal;
}
const char* ObjText(ILoaderTarget& doc, void* obj, const KVGUID& id);

// The cell that the track, clip and stroke models use; set by the bridge at init.
DocCell* PatternDocCell();
void SetPatternDocCell(DocCell* cell);
// The interface the pattern cell holds now; throws when there is none.
inline ILoaderTarget& PatternDoc() { return CellDoc(PatternDocCell()); }
