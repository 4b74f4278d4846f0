// The library's entry points.
#include "common/KvIds.h"
#include "common/ModuleLibrary.h"
#include "modules/trackview/ArrangerPlugin.h"

KV_MODULE_ENTRY_POINTS(kv::trackview::CArrangerPlugin, KvId::Arranger)
