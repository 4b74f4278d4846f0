#pragma once
// The recording studio's seams as slots the program fills once its
// libraries are there: the tools library's exports bound by name, the sample
// database, the bridge's clip and the skin's wave graph. An empty slot is a
// machine without that part: no input, nothing kept.
#include <cstdint>
#include <functional>
#include <string>

#include "shell/scenes/recording/RecordingServices.h"

namespace kv::shell {

class RecordingHooks final : public RecordingTools, public TakeKeeper {
public:
    std::function<int32_t()> startInput, inputPeek, stopRecord, stopInput;
    std::function<std::string()> inputError;
    std::function<int32_t(const std::string&, int32_t)> startRecord;
    std::function<int32_t(float)> updateRecordTime;
    std::function<int32_t(int32_t, int32_t)> mixerInput;
    std::function<int32_t(int32_t)> selectInput;
    std::function<int32_t(const std::string&)> insertSample;
    std::function<void(int32_t, int32_t, float)> placeClip;
    std::function<void(const std::string&)> showWave;

    int32_t StartInput() override { return startInput ? startInput() : -1; }
    std::string InputError() override {
        if (!startInput) return "the tools library is missing";
        return inputError ? inputError() : std::string();
    }
    int32_t InputPeek() override { return inputPeek ? inputPeek() : 0; }
    int32_t StartRecord(const std::string& path, int32_t limit) override {
        return startRecord ? startRecord(path, limit) : -1;
    }
    int32_t UpdateRecordTime(float s) override { return updateRecordTime ? updateRecordTime(s) : 0; }
    int32_t StopRecord() override { return stopRecord ? stopRecord() : 0; }
    int32_t StopInput() override { return stopInput ? stopInput() : -1; }
    int32_t MixerInput(int32_t level, int32_t flags) override { return mixerInput ? mixerInput(level, flags) : 0; }
    int32_t SelectInput(int32_t source) override { return selectInput ? selectInput(source) : 0; }
    int32_t InsertSample(const std::string& path) override { return insertSample ? insertSample(path) : 0; }
    void PlaceClip(int32_t record, int32_t track, float beats) override {
        if (placeClip) placeClip(record, track, beats);
    }
    void ShowWave(const std::string& path) override {
        if (showWave) showWave(path);
    }
};

}  // namespace kv::shell
