#pragma once
// The equaliser control comes from its own library, opened by name from the
// program folder the first time one is needed and kept loaded (controls made
// from it may live until the end). Without the library no control is made.
#include <functional>
#include <memory>
#include <string>

#include "kv/equalizer/equalizer.h"

namespace kv::skin {

using EqualizerMaker = std::function<std::unique_ptr<KV_Equalizer>()>;

std::unique_ptr<KV_Equalizer> MakeEqualizerControl(const std::string& programFolder);
// Tests make their controls their own way; an empty maker goes back to the library.
void SetEqualizerMaker(EqualizerMaker maker);

}  // namespace kv::skin
