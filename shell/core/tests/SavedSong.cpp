/*
 * Gathers what ReadMixChunks reports into track ids, objects with their children and a text log;
 * queries then go from track number to id to children.
 */
#include "shell/core/tests/SavedSong.h"

#include <algorithm>
#include <fstream>
#include <iterator>

void SavedSong::OnInsertTrack(int32_t id) {
    tracks.push_back(id);
    log += "T" + std::to_string(id) + " ";
}

void SavedSong::OnArrObj(int32_t id, const KVGUID*) {
    objects.push_back({id, {}});
    log += "\nA" + std::to_string(id) + ": ";
}

void SavedSong::OnInsertArrObj(int32_t childId, double position, double length, double) {
    // The callback names no parent, so a child joins the object reported last; one before any
    // object is only logged.
    if (!objects.empty()) objects.back().second.push_back({position, length, childId});
    log += "C" + std::to_string(childId) + "@" + std::to_string(position) + "+" + std::to_string(length) + " ";
}

std::vector<SavedClip> SavedSong::Clips(size_t track) const {
    // Track 1 is tracks[0]; 0 or a number past the end gives no clips.
    if (track == 0 || track > tracks.size()) return {};
    return Children(tracks[track - 1]);
}

std::vector<SavedClip> SavedSong::Children(int32_t id) const {
    for (const auto& [object, children] : objects)
        if (object == id) return children;
    return {};
}

double SavedSong::End() const {
    double end = 0;
    // Of 55 tracks, 1 to 48 count; a clip at beat 8 lasting 4 ends at 12.
    for (size_t t = 1; t <= std::min(tracks.size(), kSavedAudioTracks); ++t)
        for (const SavedClip& c : Clips(t)) end = std::max(end, c.position + c.length);
    return end;
}

bool ReadSavedSong(const std::filesystem::path& file, SavedSong& song) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The callbacks only append, so song must come in empty.
    return ReadMixChunks(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), song) == 1;
}
