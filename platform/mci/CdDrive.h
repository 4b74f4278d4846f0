#pragma once
// The audio CD drive: the disc's tracks and their times, the tray, and the
// disc's sound as 16-bit stereo sectors (588 frames at 44100 Hz each). The
// source is a drive or a BIN/CUE image; an image that appears later counts
// as a disc inserted, one that goes away as a disc taken out.
//
// One thread at a time: the owner serialises calls.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kv::mci {

class CdDrive {
public:
    static constexpr int kSectorFrames = 588;
    static constexpr int kSectorSamples = kSectorFrames * 2;
    static constexpr int kSectorsPerSecond = 75;

    // source: a drive's device path or a .cue image; empty takes the one
    // KV_CD_DEVICE names, else libcdio's default drive.
    explicit CdDrive(std::string source = {});
    CdDrive(const CdDrive&) = delete;
    CdDrive& operator=(const CdDrive&) = delete;
    ~CdDrive();

    // True when a disc with tracks is there. Opens the source when it is not
    // open (a disc inserted), closes it when the disc has gone.
    bool MediaPresent();
    // Tracks of the disc last seen present, counted from 1; 0 without one.
    int TrackCount() const { return int(starts_.size()); }
    // -1 for a track that is not there.
    int32_t TrackStartSector(int track) const;
    // The sector after the last track (the lead-out).
    int32_t DiscEndSector() const { return discEnd_; }
    int64_t TrackStartMs(int track) const;
    int64_t DiscLengthMs() const { return SectorsToMs(discEnd_); }

    // False where the source has no tray (an image) or the drive refused.
    bool OpenTray();
    bool CloseTray();

    // Reads whole sectors from sector on into out (a multiple of
    // kSectorSamples, interleaved left and right). Answers the sectors read:
    // fewer at the disc's end, -1 on a read error or without a disc.
    int ReadSectors(int32_t sector, std::span<std::int16_t> out);

    const std::string& Source() const { return source_; }
    static int64_t SectorsToMs(int64_t sectors) { return sectors * 1000 / kSectorsPerSecond; }
    static int32_t MsToSector(int64_t ms) { return int32_t(ms * kSectorsPerSecond / 1000); }

private:
    struct Handles;
    bool Open();
    void Close();

    std::string source_;
    bool image_ = false;
    std::unique_ptr<Handles> handles_;
    std::vector<int32_t> starts_;
    int32_t discEnd_ = 0;
};

}  // namespace kv::mci
