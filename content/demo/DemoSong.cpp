/*
 * Turns a sample database text into a list of stereo loops and lays some of them out as a short
 * song. ReadArchiveLoops keeps the records that parse and joins neighbouring left and right ones;
 * PlanDemoSong picks one loop for each part from that list and repeats it on a track of its own.
 * The order of the list matters, since the first match wins.
 */
#include "content/demo/DemoSong.h"

#include <algorithm>
#include <charconv>

#include "shell/state/DatabaseItems.h"

namespace kv::content::demo {

namespace {

// Takes the text only as a whole: "12" passes, while "", "12x", "+5" and a number too big for 32
// bits fail.
bool Number(const std::string& text, std::int32_t& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

struct Record {
    std::string fileName, title;
    std::int32_t offset = 0, length = 0, bars = 0, category = 0;
};

// On failure r may be half filled, so the caller has to drop it.
bool ReadRecord(const std::vector<std::string>& items, Record& r) {
    if (items.size() < 9) return false;
    r.fileName = items[2];
    r.title = items[5];
    return Number(items[3], r.offset) && Number(items[4], r.length) && Number(items[7], r.bars) &&
           Number(items[8], r.category) && r.offset >= 0 && r.length > 0 && r.bars > 0;
}

std::string KeyOf(const std::string& fileName) {
    const std::size_t mark = fileName.find('$');
    // "bs01(L)$F" gives "F"; "bt01(L)$" and a name without the mark give an empty key.
    return mark == std::string::npos ? std::string() : fileName.substr(mark + 1);
}

// The first loop of the category, one in the key when there is one.
const ArchiveLoop* Pick(const std::vector<ArchiveLoop>& loops, int category, const std::string& key) {
    const ArchiveLoop* first = nullptr;
    for (const ArchiveLoop& l : loops) {
        if (l.category != category) continue;
        if (!key.empty() && l.key == key) return &l;
        if (first == nullptr) first = &l;
    }
    return first;
}

// Repeats the loop on the track from one bar to the end of the song.
void Fill(DemoSong& song, int track, const ArchiveLoop& loop, int fromBar) {
    // A repeat that would pass the last bar is left out: a 3-bar loop from bar 8 starts at bars 8
    // and 11 and ends at 14. The loop's bars must be above 0, as ReadRecord ensures, or this would
    // not end.
    for (int bar = fromBar; bar + loop.bars <= kDemoBars; bar += loop.bars)
        song.clips.push_back({track, bar * 4, loop});
}

}  // namespace

std::vector<ArchiveLoop> ReadArchiveLoops(std::string_view text) {
    std::vector<Record> records;
    for (const std::vector<std::string>& items : shell::ReadDatabaseRecords(text)) {
        Record r;
        if (ReadRecord(items, r)) records.push_back(std::move(r));
    }
    std::vector<ArchiveLoop> loops;
    for (std::size_t i = 0; i + 1 < records.size(); ++i) {
        const Record& left = records[i];
        const Record& right = records[i + 1];
        // Without a pair only one record is passed over, so the right-hand one is tried next as a
        // left one.
        if (left.category == 0 || left.fileName.find("(L)") == std::string::npos ||
            right.fileName.find("(R)") == std::string::npos)
            continue;
        loops.push_back({left.title, KeyOf(left.fileName), left.bars, left.category, left.offset, left.length,
                         right.offset, right.length});
        ++i;
    }
    return loops;
}

DemoSong PlanDemoSong(const std::vector<ArchiveLoop>& loops) {
    // Category numbers of the pool.
    constexpr int kBeats = 1, kBass = 3, kKeys = 5, kSpheres = 6;
    DemoSong song;
    const ArchiveLoop* beat = Pick(loops, kBeats, {});
    const ArchiveLoop* bass = Pick(loops, kBass, {});
    if (beat == nullptr || bass == nullptr) return song;
    Fill(song, 0, *beat, 0);
    Fill(song, 1, *bass, 4);
    song.tracks = {{0.5, 0.5, 0.0, 0.0}, {0.45, 0.5, 0.0, 0.0}};
    if (const ArchiveLoop* keys = Pick(loops, kKeys, bass->key)) {
        // The track number is the size before the push, so the clips come first; without keys the
        // sphere moves up to track 2.
        Fill(song, static_cast<int>(song.tracks.size()), *keys, 8);
        song.tracks.push_back({0.4, 0.35, 0.3, 0.25});
    }
    if (const ArchiveLoop* sphere = Pick(loops, kSpheres, bass->key)) {
        Fill(song, static_cast<int>(song.tracks.size()), *sphere, 8);
        song.tracks.push_back({0.35, 0.65, 0.4, 0.0});
    }
    // A room around the whole song and a little width.
    song.master = {.reverb = true,
                   .reverbVolume = 0.35,
                   .reverbTime = 0.5,
                   .reverbPredelay = 0.1,
                   .stereoWide = true,
                   .stereoWideIntensity = 0.3};
    return song;
}

}  // namespace kv::content::demo
