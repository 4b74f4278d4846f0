// The engine's member that reaches the sample pool's surface by index.
#include "skin/engine/ZkAppMaster2.h"
#include "skin/widgets/ZkSamplePool.h"

namespace kv::skin {

int32_t ZkAppMaster2::SamplePool_CallContextmenu(int32_t elementindex, int32_t contextIndex) {
    auto* pool = dynamic_cast<ZkSamplePool*>(Element(elementindex));
    return pool != nullptr ? pool->OpenContextmenu(contextIndex) : 0;
}

}  // namespace kv::skin
