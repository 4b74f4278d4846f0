// The archive decoder's fast windows without their 64-byte form: what a
// processor with AVX2 and no AVX-512 runs, so that legacy_codec_avx2_tests
// holds the 32-byte windows to the same tests on a processor that has both
// (one with neither runs the 16-byte loops here). This program's own copy of
// the windows comes first, with the codec beside them as a unity build of the
// library batches the two. Kept out of unity batches: the define must reach
// this file alone.
#define KV_ZRK_NO_WIDE_WINDOWS
#include "legacy/codec/ZrkCodec.cpp"
#include "legacy/codec/ZrkPairWindows.cpp"
