#pragma once
// A readable text dump of parsed records: one "field=value" line per field in
// the fixed field order, for comparing a parse against a known result.
#include <string>

#include "kv/skin/records.h"

namespace kv::skin {

std::string DumpRecords(const ZkApplicationRecord& app, const RecordTable<ZkSceneRecord>& scenes,
                        const RecordTable<ZkElementRecord>& elements, const RecordTable<ZkBitmapRecord>& bitmaps);

}  // namespace kv::skin
