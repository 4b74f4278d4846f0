#pragma once
// Whether this processor runs eight-lane float vectors (AVX). The build
// itself stays within what every x86-64 processor runs; the stages that have
// an eight-lane body pick it by this at run time.

namespace kv::dsp {

bool HasWideVectors();
// Eight-lane 32-bit integer vectors (AVX2).
bool HasWideIntegerVectors();
// Sixteen-lane 32-bit and eight-lane 64-bit integer vectors (AVX-512 F, VL).
bool HasWidestIntegerVectors();

}  // namespace kv::dsp
