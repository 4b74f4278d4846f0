#pragma once
// The compressors the export offers, by the friendly names the user picks
// from and the export looks up again, each with the FFmpeg encoder and the
// container that carry it. A compressor whose encoder this FFmpeg lacks is
// not offered.
#include <string_view>
#include <vector>

namespace kv::media {

struct Compressor {
    std::string_view friendlyName;
    std::string_view encoder;
    // The muxer of a file holding this compressor's stream alone (audio);
    // video always goes into AVI.
    std::string_view container;
    std::string_view extension;  // with its dot
    bool video = false;
    // Only at the sizes of its standard (DV: 720 x 576 or 720 x 480).
    bool fixedSizes = false;
};

// Every compressor of the category this FFmpeg can run, in listing order.
std::vector<Compressor> AvailableCompressors(bool video);
// The compressor of exactly this friendly name (same bytes, case and blanks
// count); nullptr when none, or when its encoder is missing.
const Compressor* FindCompressor(std::string_view friendlyName, bool video);
// The audio compressor whose file a name ending so holds (".mp3", ".OGG" ...,
// in any case); nullptr for any other name, or when its encoder is missing.
const Compressor* AudioCompressorForFileName(std::string_view path);

}  // namespace kv::media
