#pragma once
// A mix-chunk visitor that takes every call and keeps nothing, so that a
// test's visitor overrides only the calls it looks at and the read runs on
// to the end of the stream.

#include <cstdint>

#include "docmodel/MixChunks.h"

namespace kv::test {

class QuietMixChunkVisitor : public IMixChunkVisitor {
public:
    void OnParameter(const KVGUID*, const UNIPARAM*, PARAMTYPE) override {}
    void OnInfoName(const char*, const char*, const char*, const KVGUID*, const char*) override {}
    void OnViewParams() override {}
    void OnPlayerParams() override {}
    void OnMasterclock(const KVGUID*) override {}
    void OnModuleParams() override {}
    void OnInsertTrack(std::int32_t) override {}
    void OnTempo(double) override {}
    void OnLoop(double, double, unsigned char) override {}
    void OnLocator(double, std::int32_t) override {}
    void OnArrObj(std::int32_t, const KVGUID*) override {}
    void OnSetProperty(const KVGUID*, std::int32_t) override {}
    void OnInsertArrObj(std::int32_t, double, double, double) override {}
    void OnPropObj(std::int32_t, const KVGUID*, const char*) override {}
    // A read that got to its end succeeds.
    int OnFinish() override { return 1; }

protected:
    ~QuietMixChunkVisitor() = default;
};

}  // namespace kv::test
