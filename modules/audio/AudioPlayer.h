/*
 * Puts one player interface over the live output, the parameter set and the snapshot exchange.
 * Parameter calls go straight to params_ and position queries to live_. Songs and previews travel
 * as Snapshot objects, and LiveOutput renders from whatever its exchange holds.
 */
#pragma once
// The engine's player: transport, master clock, previews and exports.

#include <memory>
#include <string>

#include "common/ModuleInterfaces.h"
#include "modules/audio/LiveOutput.h"
#include "modules/audio/ParamSet.h"
#include "modules/audio/SnapshotExchange.h"

namespace kv::audio {

class AudioModule;
class ArrangePart;

class AudioPlayer final : public IPlayer {
public:
    explicit AudioPlayer(AudioModule& module);
    ~AudioPlayer();

    // IParamObj
    void GetGUID(KVGUID& out) override;
    int GetParamCnt() override { return params_.Count(); }
    void GetParamGUID(int index, KVGUID& out) override { params_.IdAt(index, out); }
    void GetParam(const KVGUID& id, UNIPARAM& out) override { params_.Get(id, out); }
    void GetParamByIndex(int index, UNIPARAM& out) override { params_.GetByIndex(index, out); }
    PARAMTYPE GetParamType(int index) override { return params_.TypeAt(index); }
    const char* GetParamDescr(int index) override { return params_.DescrAt(index); }
    void SetParam(const KVGUID& id, const UNIPARAM& value) override { params_.Set(id, value); }
    void SetParamByIndex(int index, const UNIPARAM& value) override { params_.SetByIndex(index, value); }
    // IPlayer
    double GetPosition() override { return live_.Position(); }
    // Differs from GetPosition by the beats that previews have played. That sum carries over from
    // one preview to the next, so measure progress as a difference between two readings.
    double OfflinePosition() const { return live_.OfflinePosition(); }
    void Play(int on) override;
    void Preview(IArrangeObj* context, IArrangeObj* obj) override;
    void Export(IArrangeObj* from, IArrangeObj* to) override;
    int GetPlayerFlag() override { return 1; }
    void Seek(double time, MOVEMETHOD origin) override;
    void SetMasterClock(ITimeConsumer* consumer) override;
    void SetLoop(double start, double end) override;
    void SetTempo(double beatsPerSecond) override;
    void UseLoop(int on) override;
    // Can arrive on the live output's clock thread, when the clock consumer relays a report.
    // Stopping the output from here would make that thread join itself.
    void TimeIs(double beats) override;

    // Module side.
    void SongChanged(bool sync);
    void FastPreview(const void* record);
    LiveOutput& Live() { return live_; }
    // Whether the last export wrote its file.
    bool LastExportOk() const { return lastExportOk_; }

private:
    std::unique_ptr<Snapshot> BuildSong() const;
    void PublishSong();
    // Takes ownership of the snapshot, so the caller's pointer is empty afterwards.
    void StartPreview(std::unique_ptr<Snapshot> preview);
    // With the output stopped: every track's meter shows silence.
    void ZeroMeters();
    bool RenderToFile(const Snapshot& snap, double lengthBeats, bool songMaster);

    AudioModule& module_;
    ParamSet params_;
    SnapshotExchange exchange_;
    // Keep this after exchange_: members are destroyed in reverse order, so the output joins its
    // threads while the exchange still exists.
    LiveOutput live_;
    bool dirty_ = true;
    bool lastExportOk_ = false;
};

}  // namespace kv::audio
