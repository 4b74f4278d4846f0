/*
 * Reports which vector instruction sets the processor supports. Each query asks the processor
 * once, on its first call, and returns the stored answer afterwards; on other architectures the
 * answer is false.
 */
#include "effects/dsp/WideVectors.h"

namespace kv::dsp {

bool HasWideVectors() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = [] {
        __builtin_cpu_init();  // in case a static constructor asks first
        return __builtin_cpu_supports("avx") != 0;
    }();
    return wide;
#else
    return false;
#endif
}

bool HasWideIntegerVectors() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
#else
    return false;
#endif
}

bool HasWidestIntegerVectors() {
#if defined(__x86_64__) || defined(__i386__)
    static const bool wide = [] {
        __builtin_cpu_init();
        // VL is a separate feature from F, so a processor may have one without the other.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
    }();
    return wide;
#else
    return false;
#endif
}

}  // namespace kv::dsp
