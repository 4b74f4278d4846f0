// The archive decoder as a build without SSE2 compiles it: its plain loops
// in place of the vector ones, so that legacy_codec_portable_tests holds that
// path to the same tests. Kept out of unity batches: the #undef must reach
// this file alone.
#undef __SSE2__
#include "legacy/codec/ZrkArchive.cpp"
