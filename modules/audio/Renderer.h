#pragma once
// Renders a snapshot into float blocks. Owned by one thread at a time (the
// feeder thread while playing, the caller during an export); holds every
// buffer it needs from construction on, so rendering never allocates.

#include <cstdint>
#include <vector>

#include "modules/audio/EngineConstants.h"
#include "modules/audio/MasterChain.h"
#include "modules/audio/Snapshot.h"

namespace kv::audio {

class Renderer {
public:
    Renderer();

    void SetSong(const Snapshot* song) { song_ = song; }
    const Snapshot* Song() const { return song_; }
    // A preview plays from its own time 0 on top of the song, once.
    void StartPreview(const Snapshot* preview);
    void StopPreview() { preview_ = nullptr; }
    bool PreviewActive() const { return preview_ != nullptr; }
    const Snapshot* Preview() const { return preview_; }

    void SetPlaying(bool on) { playing_ = on; }
    bool Playing() const { return playing_; }
    void SetTempo(double beatsPerSecond);
    void SetLoop(bool on, double startBeats, double endBeats);
    void Seek(double beats);
    double PositionBeats() const { return NativeToBeats(Position()); }
    // Meters are written only by the live renderer.
    void SetWriteMeters(bool on) { writeMeters_ = on; }
    void SetMetronomeAllowed(bool on) { metronomeAllowed_ = on; }
    void SetMixerBlock(const MasterMixerBlock* block) { block_ = block; }
    void ResetEffects() { chain_.Reset(); }

    // Renders n interleaved stereo frames and moves the song on. Returns
    // how many times the loop wrapped.
    int Render(float* out, int n);

private:
    double Position() const { return anchor_ + static_cast<double>(sinceAnchor_) * ratio_; }
    void Reanchor(double native);
    void RenderPiece(float* out, int n);
    // Frame i of a piece sounds at native time anchor + (base + i) * ratio_:
    // positions are taken from the frame count, never from where a piece
    // began, so that the block size does not show in the output.
    void RenderSnapshot(const Snapshot& snap, double anchor, std::int64_t base, int n, bool meters);
    void RenderTrack(const TrackSnap& t, double anchor, std::int64_t base, int n, bool meters);
    // fresh: buf holds nothing yet and is fully written.
    void RenderVoice(const Voice& v, float* buf, double anchor, std::int64_t base, int n, bool fresh);
    void RenderMetronome(const Snapshot& snap, double anchor, std::int64_t base, int n);

    const Snapshot* song_ = nullptr;
    const Snapshot* preview_ = nullptr;
    std::int64_t previewFrames_ = 0;
    bool playing_ = false;
    double ratio_ = 1.0;   // native frames per output frame (tempo / 140 BPM)
    double anchor_ = 0.0;  // native time at the anchor
    std::int64_t sinceAnchor_ = 0;
    bool loopOn_ = false;
    double loopStart_ = 0.0, loopEnd_ = 0.0;
    bool writeMeters_ = false;
    bool metronomeAllowed_ = false;
    const MasterMixerBlock* block_ = nullptr;
    MasterChain chain_;
    std::vector<float> mix_, fxBuf_, dryBuf_, chorus_, echo_, reverb_;
};

}  // namespace kv::audio
