// The library's entry points.
#include "common/KvIds.h"
#include "common/ModuleLibrary.h"
#include "modules/audio/AudioModule.h"

KV_MODULE_ENTRY_POINTS(kv::audio::AudioModule, KvId::AudioEngine)
