#pragma once

namespace kv::dsp {

// The effect studio and the effect rack carry the same processors with a few
// constants and roundings of their own.
enum class Flavour { Studio, Rack };

}  // namespace kv::dsp
