/*
 * Holds the shared generator, made on first call and never reset here.
 */
#include "modules/animator/ModuleRandom.h"

namespace kv::animator {

ModuleRandom& TheModuleRandom() {
    static ModuleRandom random;
    return random;
}

}  // namespace kv::animator
