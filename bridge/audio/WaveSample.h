#pragma once
// One face for a sound that is either a WAV file or a packed sample of the
// archive, which can also be played reversed. It is a property object, so its
// path is set like that of any property; its parameters are those of its
// packed data, and a derived sound appends its own.
//
// Thread rules: path and reverse changes come from the user-interface thread.
// They replace buffers that a feeder thread may be reading, so the player that
// plays this sound makes them under its own render lock.

#include <cstdint>
#include <string>
#include <vector>

#include "bridge/audio/PackedSampleData.h"
#include "bridge/audio/WaveFile.h"
#include "common/ModuleInterfaces.h"

class WaveSample : public WaveFile, public IPropertyObj {
public:
    // AddRef and Release keep no count and answer this.
    static constexpr int kNoRefCount = 42;

    WaveSample();
    ~WaveSample() override;

    // Wave interface: what players read.
    kv::Pcm16Ptr Data() const override;
    std::int32_t Frames() const override;
    std::int32_t SampleRate() const override;
    std::int32_t Channels() const override;

    // The changed flag of the sound's current source: the packed data's when
    // packed, else the WAV file's. Owners of data derived from the samples
    // remake it when set and clear it.
    bool SampleChanged() const;
    void ClearSampleChanged();

    void SetReverse(bool on);
    bool IsReversed() const { return reversed_; }
    bool IsPacked() const { return packed_; }
    int LeadingSilence() const { return leadingSilence_; }
    void ReleasePackedData();
    PackedSampleData& Packed() { return packedData_; }

    // Packed wave samples alive in the process; the block files close when the
    // last one goes.
    static int PackedCount();

    // IParamObj, on the packed data's parameter list.
    void GetGUID(KVGUID& out) override;
    int GetParamCnt() override;
    void GetParamGUID(int index, KVGUID& out) override;
    void GetParam(const KVGUID& id, UNIPARAM& out) override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    PARAMTYPE GetParamType(int index) override;
    const char* GetParamDescr(int index) override;
    void SetParam(const KVGUID& id, const UNIPARAM& value) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;
    // IPropertyObj
    void GetModuleGUID(KVGUID& out) override;
    int AddRef() override { return kNoRefCount; }
    int Release() override { return kNoRefCount; }
    void SetFilePath(const char* path) override;
    const char* GetFilePath() override { return path_.c_str(); }

protected:
    // The samples that play now and their frame count, without asking for a
    // decode: the reversed copy (from its first sounding frame), the decoded
    // packed data, or the WAV data. Null and 0 when there are none.
    kv::Pcm16Ptr CurrentSamples() const;
    std::int32_t CurrentFrames() const;

private:
    void DropReversed();
    void SetPacked(bool on);

    // Mutable: asking for the data of a packed sound queues its decode.
    mutable PackedSampleData packedData_;
    std::vector<std::int16_t> reversedCopy_;
    bool hasReversedCopy_ = false;
    std::int32_t reversedFrames_ = 0;
    std::int32_t reversedChannels_ = 1;
    int leadingSilence_ = 0;
    bool packed_ = false;
    bool reversed_ = false;
    std::string path_;
};
