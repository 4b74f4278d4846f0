/*
 * Keeps one fixed table of compressors and answers three questions from it: which can be listed,
 * which has a given friendly name, and which audio one fits a file name. Each answer also asks
 * HasEncoder, so a row counts only when its encoder is present.
 */
#include "platform/media/Compressors.h"

#include <cctype>
#include <string>

#include "platform/media/MediaWriter.h"

namespace kv::media {

namespace {

// Rows are listed in this order. Extensions must be lower case, because the file name lookup
// lowers only the path's side.
constexpr Compressor kCompressors[] = {
    {"Cinepak Compressor", "cinepak", "avi", ".avi", true, false},
    {"MJPEG Compressor", "mjpeg", "avi", ".avi", true, false},
    {"Video 1 Compressor", "msvideo1", "avi", ".avi", true, false},
    {"DV Video Encoder", "dvvideo", "avi", ".avi", true, true},
    {"MPEG-4 v2 Compressor", "msmpeg4v2", "avi", ".avi", true, false},
    {"MPEG-4 v3 Compressor", "msmpeg4", "avi", ".avi", true, false},
    {"MPEG Layer-3", "libmp3lame", "mp3", ".mp3", false, false},
    {"Ogg Vorbis", "libvorbis", "ogg", ".ogg", false, false},
    {"FLAC", "flac", "flac", ".flac", false, false},
    {"Opus", "libopus", "opus", ".opus", false, false},
};

}  // namespace

std::vector<Compressor> AvailableCompressors(bool video) {
    std::vector<Compressor> out;
    for (const Compressor& c : kCompressors) {
        if (c.video == video && HasEncoder(std::string(c.encoder))) out.push_back(c);
    }
    return out;
}

const Compressor* FindCompressor(std::string_view friendlyName, bool video) {
    for (const Compressor& c : kCompressors) {
        // The first match settles the answer; a missing encoder gives nullptr without trying later
        // rows.
        if (c.video == video && c.friendlyName == friendlyName)
            return HasEncoder(std::string(c.encoder)) ? &c : nullptr;
    }
    return nullptr;
}

const Compressor* AudioCompressorForFileName(std::string_view path) {
    for (const Compressor& c : kCompressors) {
        // A bare ".mp3" is no longer than its extension and does not match; "a.MP3" does.
        if (c.video || path.size() <= c.extension.size()) continue;
        const std::string_view tail = path.substr(path.size() - c.extension.size());
        bool same = true;
        for (std::size_t i = 0; i < tail.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(tail[i])) == c.extension[i];
        if (same) return HasEncoder(std::string(c.encoder)) ? &c : nullptr;
    }
    return nullptr;
}

}  // namespace kv::media
