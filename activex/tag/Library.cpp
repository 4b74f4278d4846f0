// The library's one entry point.
#include "activex/tag/TagControl.h"
#include "kv/tag/tag.h"

extern "C" KV_Tag* kVTag_Create() { return new kv::tag::TagControl(); }
