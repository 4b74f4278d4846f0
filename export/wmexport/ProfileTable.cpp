/*
 * Keeps the fixed list of export profiles and filters it by what the FFmpeg at hand can write, so
 * callers see only usable ones. Beside it stand independent text helpers: the time text, built on
 * the padding, and the extension swap that gives an output file its profile's ending. None of them
 * keeps state between calls.
 */
#include "export/wmexport/ProfileTable.h"

#include <cmath>

#include "platform/media/MediaWriter.h"

namespace kv::wmexport {
namespace {

// An empty video encoder marks a sound-only profile. The views point at string literals, so copies
// of an entry stay valid for the whole program.
constexpr ExportProfile kProfiles[] = {
    {"MP4 H.264 + AAC", "VIDEO", "H.264 picture and AAC sound in an MP4 file", "mp4", ".mp4", "libx264", "aac"},
    {"WebM VP9 + Opus", "VIDEO", "VP9 picture and Opus sound in a WebM file", "webm", ".webm", "libvpx-vp9", "libopus"},
    {"AVI MPEG-4 + MP3", "VIDEO", "MPEG-4 picture and MP3 sound in an AVI file", "avi", ".avi", "mpeg4", "libmp3lame"},
    {"WMV 8 + WMA 2", "VIDEO", "WMV 8 picture and WMA 2 sound in an ASF file", "asf", ".wmv", "wmv2", "wmav2"},
    {"MPEG Layer-3", "AUDIO", "MP3 sound", "mp3", ".mp3", "", "libmp3lame"},
    {"Ogg Vorbis", "AUDIO", "Vorbis sound in an Ogg file", "ogg", ".ogg", "", "libvorbis"},
    {"FLAC", "AUDIO", "Lossless FLAC sound", "flac", ".flac", "", "flac"},
    {"Opus", "AUDIO", "Opus sound in an Ogg file", "opus", ".opus", "", "libopus"},
};

}  // namespace

std::vector<ExportProfile> AvailableProfiles() {
    std::vector<ExportProfile> out;
    for (const ExportProfile& p : kProfiles) {
        const bool video = p.videoEncoder.empty() || media::HasEncoder(std::string(p.videoEncoder));
        if (video && media::HasEncoder(std::string(p.audioEncoder)) && media::HasContainer(std::string(p.container)))
            out.push_back(p);
    }
    return out;
}

std::string PadString(const std::string& value, int length, int side, const std::string& pad) {
    std::string out = value;
    // The whole pad is added for each missing character, so "7" to length 3 with "ab" becomes
    // "abab7". A value already long enough is returned unchanged.
    for (int n = static_cast<int>(value.size()); n < length; ++n) out = side == 0 ? pad + out : out + pad;
    return out;
}

std::string FormatTime(long value, bool withHours) {
    // Rounds to hundredths, halves up: 3723456 ms gives 372346. With hours that is 1 h with 12346
    // left, 2 min with 346 left, 3 s and 46, so "01:02:03:46".
    long x = static_cast<long>(std::floor(value / 10.0 + 0.5));
    long hours = 0;
    if (withHours) {
        hours = x / 360000;
        x -= hours * 360000;
    }
    const long minutes = x / 6000;
    x -= minutes * 6000;
    const long seconds = x / 100;
    x -= seconds * 100;
    auto two = [](long v) { return PadString(std::to_string(v), 2, 0, "0"); };
    std::string text = two(minutes) + ":" + two(seconds) + ":" + two(x);
    return withHours ? two(hours) + ":" + text : text;
}

std::string WithExtension(const std::string& path, std::string_view extension) {
    const size_t slash = path.find_last_of('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The last dot may belong to a folder: in "/x/my.dir/song" it is at 5 and the name starts at
    // 10, so the name has no extension and the new one is added.
    const size_t dot = path.rfind('.');
    // A dot at the name's start is a hidden name, not an extension.
    const bool hasExtension = dot != std::string::npos && dot > nameStart;
    return (hasExtension ? path.substr(0, dot) : path) + std::string(extension);
}

}  // namespace kv::wmexport
