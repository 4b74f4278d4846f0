// The library's entry points.
#include "common/KvIds.h"
#include "common/ModuleLibrary.h"
#include "modules/animator/AnimatorPlugin.h"

KV_MODULE_ENTRY_POINTS(kv::animator::CAnimatorPlugin, KvId::AnimatorModule)
