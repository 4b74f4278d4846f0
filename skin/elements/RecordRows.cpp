/*
 * Walks a record's numbered rows and hands the visitor those the record can supply, passing over
 * the others.
 */
#include "skin/elements/RecordRows.h"

#include <cstdint>

#include "kv/skin/transfer.h"

namespace kv::skin {

void ForEachShortcut(const ZkTransferbutton& record, const RowVisitor& visit) {
    // The count is itself a valid row number, hence the inclusive bound.
    for (int32_t i = 1; i <= record.GetShortcutNumber(); ++i) {
        std::string name, key;
        if (record.GetShortcut(i, name, key)) visit(name, key);
    }
}

void ForEachSpecial(const ZkTransferbutton& record, const RowVisitor& visit) {
    for (int32_t i = 1; i <= record.GetSpecialNumber(); ++i) {
        std::string name, value;
        if (record.GetSpecial(i, name, value)) visit(name, value);
    }
}

}  // namespace kv::skin
