// The engine's member that reaches the sample pool's surface by index.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {

int32_t ZkAppMaster2::SamplePool_CallContextmenu(int32_t elementindex, int32_t contextIndex) {
    ZkElement* pool = Element(elementindex);
    return pool != nullptr ? pool->OpenContextmenu(contextIndex) : 0;
}

}  // namespace kv::skin
