// The library's one entry point.
#include "activex/equalizer/CKv_equalizerCtrl.h"
#include "kv/equalizer/equalizer.h"

extern "C" KV_Equalizer* Kv_equalizer_Create() { return new kv::equalizer::CKv_equalizerCtrl(); }
