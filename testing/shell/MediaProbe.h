#pragma once
// A written media file read back through the outside tools a user's player
// rests on (ffprobe, ffmpeg): its streams as libavformat sees them and its
// sound as a player hears it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kv::shell::test {

// ffprobe's "key=value" lines for the file's first stream of a kind ("v",
// "a") and the entries asked for.
std::map<std::string, std::string> ProbeStream(const std::filesystem::path& file, const char* kind,
                                               const char* entries);
// The kinds of the file's streams in order ("video", "audio", ...).
std::vector<std::string> StreamKinds(const std::filesystem::path& file);
// The file's first sound decoded by ffmpeg as 16-bit stereo frames at its
// own rate: what a player hears, however the file stores its length.
std::vector<int16_t> DecodedSound(const std::filesystem::path& file);
// The AVI files in a folder (none while an export still writes into its
// temporaries elsewhere: the target appears only complete).
std::vector<std::filesystem::path> AviFiles(const std::filesystem::path& folder);

}  // namespace kv::shell::test
