#pragma once
// The object types this engine makes parts for, and the parameters each lists.

#include <span>

#include "common/KvGuid.h"
#include "modules/audio/ParamSet.h"

namespace kv::audio {

enum class PartKind { Track, Clip, Stroke, Pad };
enum class SoundKind { Wave, Pad };

struct ArrangeType {
    KVGUID id;
    PartKind kind;
    const char* descr;
};

// Every arrange-object type the engine creates parts for.
std::span<const ArrangeType> ArrangeTypes();
const ArrangeType* FindArrangeType(const KVGUID& id);
// Property-object types: Wave and Pad.
std::span<const KVGUID> PropertyTypes();
const char* PropertyTypeDescr(const KVGUID& id);

std::span<const ParamSpec> ParamsOf(const KVGUID& type);
std::span<const ParamSpec> SoundParamsOf(SoundKind kind);
std::span<const ParamSpec> ModuleParams();
std::span<const ParamSpec> PlayerParams();

bool IsGeneratorTrack(const KVGUID& type);

}  // namespace kv::audio
