#include "testing/shell/AnimatedSong.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/LoadedLibrary.h"

namespace kv::shell::test {

namespace {

// ---- the animator's items laid into a saved song, chunk by chunk

// Chunk ids and sizes of the document's mix stream: a 16-bit id, then a
// 32-bit size covering the chunk with all it nests, little-endian.
constexpr uint16_t kPropObj = 0xE000, kArrObj = 0xC000, kInsertArrObj = 0xC100, kSetProperty = 0xC200,
                   kInsertTrack = 0xA000;
constexpr size_t kHead = 6, kGuid = 16;

uint16_t U16At(const std::string& b, size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); }
int32_t I32At(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | uint8_t(b[at + size_t(i)]);
    return int32_t(v);
}
void PutI32At(std::string& b, size_t at, int32_t value) {
    const auto v = uint32_t(value);
    for (size_t i = 0; i < 4; ++i) b[at + i] = char(v >> (8 * i) & 0xFF);
}
void AppendI32(std::string& b, int32_t v) {
    b.resize(b.size() + 4);
    PutI32At(b, b.size() - 4, v);
}
void AppendDouble(std::string& b, double v) {
    char raw[8];
    std::memcpy(raw, &v, 8);
    b.append(raw, 8);
}

// The top-level chunks of a stream, each whole; nothing when a size does
// not fit.
std::optional<std::vector<std::string>> TopChunks(const std::string& stream) {
    std::vector<std::string> chunks;
    for (size_t at = 0; at < stream.size();) {
        if (stream.size() - at < kHead) return std::nullopt;
        const auto size = uint32_t(I32At(stream, at + 2));
        if (size < kHead || size > stream.size() - at) return std::nullopt;
        chunks.push_back(stream.substr(at, size));
        at += size;
    }
    return chunks;
}

// An item's objects renumbered past `base`: its property objects, and its
// clip (the file's last object, which the program drops) with its bindings
// pointing at them.
struct ItemChunks {
    std::vector<std::string> props, objects;
    int32_t clip = 0, highest = 0;
};
std::optional<ItemChunks> RenumberedItem(const fs::path& file, int32_t base) {
    const std::optional<std::vector<std::string>> chunks = TopChunks(kv::test::ReadFileText(file));
    if (!chunks) return std::nullopt;
    ItemChunks item;
    for (std::string c : *chunks) {
        const uint16_t id = U16At(c, 0);
        if (id != kPropObj && id != kArrObj) continue;
        const int32_t number = I32At(c, kHead) + base;
        PutI32At(c, kHead, number);
        item.highest = std::max(item.highest, number);
        if (id == kPropObj) {
            item.props.push_back(std::move(c));
            continue;
        }
        // The object's own chunks follow its id and type.
        for (size_t at = kHead + 4 + kGuid; at + kHead <= c.size();) {
            const uint16_t inner = U16At(c, at);
            const auto size = uint32_t(I32At(c, at + 2));
            if (size < kHead || size > c.size() - at) return std::nullopt;
            if (inner == kSetProperty && size >= kHead + kGuid + 4)
                PutI32At(c, at + kHead + kGuid, I32At(c, at + kHead + kGuid) + base);
            if (inner == kInsertArrObj && size >= kHead + 4) PutI32At(c, at + kHead, I32At(c, at + kHead) + base);
            at += size;
        }
        item.clip = number;
        item.objects.push_back(std::move(c));
    }
    if (item.clip == 0) return std::nullopt;
    return item;
}

// The song's chunks with each item's clip on a track of the song (the n-th
// of the song's tracks in order), from the first beat for `beats`.
struct Placement {
    fs::path item;
    size_t track;
};
std::string WithItems(const std::string& song, const std::vector<Placement>& placements, double beats) {
    std::optional<std::vector<std::string>> chunks = TopChunks(song);
    if (!chunks) return {};
    int32_t highest = 0;
    size_t trackList = chunks->size(), firstObject = chunks->size();
    for (size_t i = 0; i < chunks->size(); ++i) {
        const std::string& c = (*chunks)[i];
        const uint16_t id = U16At(c, 0);
        if ((id == kPropObj || id == kArrObj) && c.size() >= kHead + 4) highest = std::max(highest, I32At(c, kHead));
        if (id == kArrObj && firstObject == chunks->size()) firstObject = i;
        if (id == kInsertTrack) trackList = i;
    }
    if (trackList == chunks->size() || firstObject > trackList) return {};
    const std::string& list = (*chunks)[trackList];
    std::vector<std::string> props, objects;
    for (const Placement& p : placements) {
        const std::optional<ItemChunks> item = RenumberedItem(p.item, highest);
        if (!item || list.size() < kHead + 4 + 4 * (p.track + 1)) return {};
        highest = item->highest;
        props.insert(props.end(), item->props.begin(), item->props.end());
        objects.insert(objects.end(), item->objects.begin(), item->objects.end());
        // The track's object gains the clip as a child.
        const int32_t trackId = I32At(list, kHead + 4 + 4 * p.track);
        bool placed = false;
        for (std::string& c : *chunks) {
            if (U16At(c, 0) != kArrObj || I32At(c, kHead) != trackId) continue;
            std::string insert;
            insert.push_back(char(kInsertArrObj & 0xFF));
            insert.push_back(char(kInsertArrObj >> 8));
            AppendI32(insert, int32_t(kHead + 4 + 3 * 8));
            AppendI32(insert, item->clip);
            AppendDouble(insert, 0.0);
            AppendDouble(insert, beats);
            AppendDouble(insert, 0.0);
            c += insert;
            PutI32At(c, 2, int32_t(c.size()));
            placed = true;
        }
        if (!placed) return {};
    }
    std::string out;
    for (size_t i = 0; i < chunks->size(); ++i) {
        if (i == firstObject)
            for (const std::string& p : props) out += p;
        if (i == trackList)
            for (const std::string& o : objects) out += o;
        out += (*chunks)[i];
    }
    return out;
}

// The song's tracks in order: 48 audio tracks, the three generators, the
// animator's three object tracks and its background track.
constexpr size_t kFirstObjectTrack = 51, kBackgroundTrack = 54;

}  // namespace

std::string ToneEngineData(const fs::path& program, const fs::path& folder, int bars, bool animated) {
    // Beats of one clip of the tone: two bars.
    constexpr int kClipBeats = 8;
    const fs::path engineData = folder / "tone.engine";
    {
        kv::test::LoadedLibrary bridge((program / "libSoundgate.so").string());
        const std::string modules = (program / "modules").string(), tone = (program / "TonA.Wav").string();
        if (bridge.Call<int>("DoSoundgateInit", modules.c_str(), "ArrangerConstants_a.txt", "", 2168, 116, 1060, 646,
                             140.0 / 60.0, 48, 1, 1, 1) != 0)
            return {};
        // The track at the mixer's defaults (volume 500, pan in the middle),
        // as a song the program saved has it.
        bool made = true;
        for (int beat = 0; made && beat < bars * 4; beat += kClipBeats)
            made = bridge.Call<int>("ArrangerCreateNewClip", 0, float(beat), double(kClipBeats), "TonA", tone.c_str(),
                                    1, -1, 0, 0, 0, 0, -1) >= 0;
        made = made && bridge.Call<int>("SetTrackVol", 0, 0.5) == 0 && bridge.Call<int>("SetTrackPan", 0, 0.5) == 0;
        made = made && (!animated || bridge.Call<int>("Do3DInit", "3DResources", "textures.erf", 0, 0, 160, 120,
                                                      static_cast<void*>(nullptr), 3) == 0);
        made = made && bridge.Call<int>("SaveMix", engineData.c_str(), 0) == 0;
        bridge.Call<int>("DoSoundgateCleanUp");
        if (!made) return {};
    }
    std::string data = kv::test::ReadFileText(engineData);
    fs::remove(engineData);
    return data;
}

std::string AnimatedToneEngineData(const fs::path& program, const fs::path& folder, int bars) {
    const std::string data = ToneEngineData(program, folder, bars, true);
    if (data.empty()) return {};
    // The pool's items as the program installs them.
    const fs::path pool = program.parent_path() / "ZRK";
    return WithItems(data,
                     {{pool / "BACKGROUNDS" / "BG1" / "Sky.mix", kBackgroundTrack},
                      {pool / "OBJECTS" / "OB1" / "Cube.mix", kFirstObjectTrack}},
                     bars * 4.0);
}

}  // namespace kv::shell::test
