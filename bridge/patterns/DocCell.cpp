/*
 * Reads text parameters, answering an empty text rather than null, and keeps the cell pointer
 * behind PatternDoc, null until set.
 */
#include "bridge/patterns/DocCell.h"

const char* ObjText(ILoaderTarget& doc, void* obj, const KVGUID& id) {
    UNIPARAM v = UniText(nullptr);
    doc.GetObjParam(obj, id, v);
    return v.szVal != nullptr ? v.szVal : "";
}

namespace {
DocCell* g_patternCell = nullptr;
}

DocCell* PatternDocCell() { return g_patternCell; }
void SetPatternDocCell(DocCell* cell) { g_patternCell = cell; }
