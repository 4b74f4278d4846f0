/*
 * Runs ffprobe or ffmpeg on a finished media file and turns the captured text or bytes into maps,
 * lists and samples that a test can compare directly. The three readers each start their own
 * command and share no state; the AVI listing only looks at the folder.
 */
#include "testing/shell/MediaProbe.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <system_error>

#include "testing/CommandOutput.h"

namespace kv::shell::test {
namespace {
// The file's name quoted for the shell: the tests' own paths, which hold no
// quote.
std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }
}  // namespace

std::map<std::string, std::string> ProbeStream(const std::filesystem::path& file, const char* kind,
                                               const char* entries) {
    const std::string text =
        kv::test::CommandOutput(std::string("ffprobe -v error -select_streams ") + kind +
                                ":0 -show_entries stream=" + entries + " -of default=nw=1 " + Quoted(file));
    std::map<std::string, std::string> out;
    // Splits at the first '=' only, so a value may hold another one: "r_frame_rate=25/1" gives the
    // key "r_frame_rate" and the value "25/1". Lines without '=' are dropped, and a repeated key
    // keeps its last value.
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (const auto eq = line.find('='); eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
    return out;
}

std::vector<std::string> StreamKinds(const std::filesystem::path& file) {
    const std::string text = kv::test::CommandOutput(
        "ffprobe -v error -show_entries stream=codec_type -of default=nw=1:nk=1 " + Quoted(file));
    std::vector<std::string> kinds;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) kinds.push_back(line);
    return kinds;
}

std::vector<int16_t> DecodedSound(const std::filesystem::path& file) {
    const std::string bytes =
        kv::test::CommandOutput("ffmpeg -nostdin -v error -i " + Quoted(file) + " -map 0:a:0 -f s16le -ac 2 -");
    // Two bytes make one sample, so 8 bytes give 4 samples, left and right in turn. The copy keeps
    // the byte order of s16le, which suits a little-endian host.
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

std::vector<std::filesystem::path> AviFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    // With the error code a folder that cannot be opened gives an empty range instead of an
    // exception, and so an empty list. The order of the entries is not specified.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".avi") found.push_back(entry.path());
    return found;
}

}  // namespace kv::shell::test
