#pragma once
// Stand-ins for the strokes and sounds that other parts of the bridge make:
// a stroke with pitch and accent, and an in-memory sound with a property face.

#include <vector>

#include "bridge/audio/LocalArrangeObj.h"
#include "bridge/audio/WaveFile.h"
#include "common/KvIds.h"

namespace localtest {

class Stroke : public CLocalArrangeObj {
public:
    explicit Stroke(double pitch = 1.0, double accent = 1.0) : CLocalArrangeObj(KVGUID{}) {
        Params().AddDouble(KvId::StrokePitch, pitch, "pitch");
        Params().AddDouble(KvId::StrokeAccent, accent, "accent");
    }
    void GetGUID(KVGUID& out) override { out = KvId::HyperStroke; }
    IArrangeObj* Clone() override { return new Stroke(*this); }

private:
    Stroke(const Stroke& other) : CLocalArrangeObj(other) {}
};

class Sound : public WaveFile, public IPropertyObj {
public:
    Sound(std::vector<std::int16_t> samples, int rate, int channels, KVGUID type = KvId::Wave)
        : samples_(std::move(samples)), rate_(rate), channels_(channels), type_(type) {}
    kv::Pcm16Ptr Data() const override { return samples_.data(); }
    std::int32_t Frames() const override { return std::int32_t(samples_.size()) / channels_; }
    std::int32_t SampleRate() const override { return rate_; }
    std::int32_t Channels() const override { return channels_; }
    // Replaces the samples, as a reload or a reverse does.
    void Rewrite(int frames) {
        samples_.assign(std::size_t(frames + 1) * std::size_t(channels_), std::int16_t(frames));
    }

    void GetGUID(KVGUID& out) override { out = type_; }
    void GetModuleGUID(KVGUID& out) override { out = KvId::AudioEngine; }
    int AddRef() override { return 1; }
    int Release() override { return 1; }

private:
    std::vector<std::int16_t> samples_;
    int rate_;
    int channels_;
    KVGUID type_;
};

}  // namespace localtest
