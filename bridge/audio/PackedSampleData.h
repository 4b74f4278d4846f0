#pragma once
// A packed sample of the archive as the bridge uses it: where its chunks lie
// in which block file (taken from its parameters), how many frames the decoded
// sound has, and the decoded 16-bit frames once a decode has run.
//
// Thread rules: parameters, Request, DecodeNow and Release are called by one
// thread at a time: the user-interface thread, or a player's feeder while it
// holds the player's render lock, which the user-interface thread also takes
// for its changes. The decoder thread publishes the decoded frames in one
// step, so readers of Data() see either nothing or complete frames. Release and destruction take the object's decode
// out of the decoder's hands first: a decode that finishes afterwards publishes nothing.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "bridge/audio/ParamList.h"

class BlockFile;

class PackedSampleData : public ParamListener {
public:
    // Longest sound taken from the parameters (ten minutes); a larger frame
    // count is refused so that no file drives a huge allocation.
    static constexpr int kMaxFrames = 44100 * 60 * 10;
    static constexpr int kSampleRate = 44100;
    static constexpr int kParamCount = 11;

    PackedSampleData();
    PackedSampleData(const PackedSampleData&) = delete;
    PackedSampleData& operator=(const PackedSampleData&) = delete;
    ~PackedSampleData() override;

    ParamList& Params() { return params_; }
    const ParamList& Params() const { return params_; }

    // Called when ZRKFileName is set: a null or empty name does nothing; else
    // the name is kept and its block opened through the open-file list.
    void SetFileName(const char* name);
    // Called when LoadZRK is set to anything but 0: reads the chunk places and
    // the frame count from the parameters, dropping any decoded data.
    void TakeParameters(double value);

    // Queues a decode unless one is queued, data exist or there is nothing to
    // decode; answers the data (null until decoded).
    const std::int16_t* Request();
    // Decodes on the calling thread unless data exist. A queued decode is
    // taken back and done here; a running one is waited for.
    void DecodeNow();
    // Request, then the frames in the data (0 while there are none).
    int FramesAvailable();
    // One holder less; the last drops the data (and cancels a running decode).
    void Release();

    const std::int16_t* Data() const { return data_.load(std::memory_order_acquire); }
    int Frames() const { return frames_; }
    int DecodedFrames() const { return decodedFrames_.load(std::memory_order_acquire); }
    int Channels() const { return channels_.load(std::memory_order_acquire); }
    int SampleRate() const { return kSampleRate; }
    bool IsRequested() const { return requested_; }
    bool IsBusy() const { return busy_.load(); }
    const std::string& FileName() const { return fileName_; }

    // Set whenever a decode starts; players that derive data read and clear it.
    bool IsChanged() const { return changed_.load(); }
    void SetChanged() { changed_.store(true); }
    void ClearChanged() { changed_.store(false); }

    // ParamListener: the text operation sets the file name, the double
    // operation takes the parameters; the other two throw "type mismatch".
    void TextChanged(const char* text) override { SetFileName(text); }
    void DoubleChanged(double value) override { TakeParameters(value); }

private:
    int IntParam(const KVGUID& id) const;
    std::string TextParam(const KVGUID& id) const;
    void DropData();
    bool Decodable() const { return frames_ > 0 && leftSize_ > 0; }
    // Both decode paths start here: the view changes and counts on the stored
    // length until the decode says how many frames the chunk really holds.
    // Gives the block file of the chunks, or none (and no frames, on one
    // channel) when that file is not open.
    std::shared_ptr<BlockFile> BeginDecode();

    int frames_ = 0;
    bool requested_ = false;
    int useCount_ = 0;
    std::atomic<bool> busy_{false};
    std::atomic<std::int16_t*> data_{nullptr};
    std::atomic<int> channels_{1};
    std::atomic<int> decodedFrames_{0};
    int leftSize_ = 0;
    int rightSize_ = 0;
    int leftOffset_ = 0;
    int rightOffset_ = 0;
    std::string fileName_;
    std::atomic<bool> changed_{false};
    ParamList params_;
};
