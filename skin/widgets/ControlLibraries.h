#pragma once
// The equaliser, lettering and wave editor controls come from libraries of their own, opened by name from the
// program folder the first time one is needed and kept loaded (controls made
// from it may live until the end). Without the library no control is made.
#include <functional>
#include <memory>
#include <string>

#include "kv/equalizer/equalizer.h"
#include "kv/tag/tag.h"
#include "kv/waveeditor/waveeditor.h"

namespace kv::skin {

using EqualizerMaker = std::function<std::unique_ptr<KV_Equalizer>()>;

std::unique_ptr<KV_Equalizer> MakeEqualizerControl(const std::string& programFolder);
// Tests make their controls their own way; an empty maker goes back to the library.
void SetEqualizerMaker(EqualizerMaker maker);

// The lettering control, from its library in the same way.
using TagMaker = std::function<std::unique_ptr<KV_Tag>()>;
std::unique_ptr<KV_Tag> MakeTagControl(const std::string& programFolder);
void SetTagMaker(TagMaker maker);

// The wave editor control, from its library in the same way.
using WaveEditorMaker = std::function<std::unique_ptr<KvWaveEditorCtrl>()>;
std::unique_ptr<KvWaveEditorCtrl> MakeWaveEditorControl(const std::string& programFolder);
void SetWaveEditorMaker(WaveEditorMaker maker);

}  // namespace kv::skin
