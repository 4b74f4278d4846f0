#pragma once
// What a saved song holds, read back with the mix container: its tracks in
// order and, per arrange object, the clips inserted into it. The desktop
// tests check what the user saved through the program's own files.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "docmodel/MixChunks.h"
#include "testing/QuietMixChunkVisitor.h"

// The song's audio tracks come first; the generators' tracks follow them.
inline constexpr size_t kSavedAudioTracks = 48;

struct SavedClip {
    double position = 0;  // beats
    double length = 0;    // beats
    int32_t id = 0;       // the inserted object's
};

struct SavedSong final : kv::test::QuietMixChunkVisitor {
    std::vector<int32_t> tracks;
    std::vector<std::pair<int32_t, std::vector<SavedClip>>> objects;
    std::string log;

    void OnInsertTrack(int32_t id) override;
    void OnArrObj(int32_t id, const KVGUID*) override;
    void OnInsertArrObj(int32_t childId, double position, double length, double offset) override;

    // The clips on a track (1 = the first), in file order.
    std::vector<SavedClip> Clips(size_t track) const;
    // What is inserted into an object (a clip's strokes), in file order.
    std::vector<SavedClip> Children(int32_t id) const;
    // Where the last clip of the song's audio tracks ends (beats); 0 without
    // clips. The generators' tracks after them hold their patterns' clips
    // far beyond the song.
    double End() const;
};

// Reads a saved song; false when the file is missing or not a song.
bool ReadSavedSong(const std::filesystem::path& file, SavedSong& song);
