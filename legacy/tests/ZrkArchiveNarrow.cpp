// The archive decoder without its fast windows: what a processor without
// AVX2 runs, so that legacy_codec_narrow_tests holds that path to the same
// tests on any machine. Kept out of unity batches: the define must reach this
// file alone.
#define KV_ZRK_NO_PAIR_WINDOWS
#include "legacy/codec/ZrkArchive.cpp"
