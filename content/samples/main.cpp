// The sample archive generator: writes the block file and the sample
// database into the sample folder, after the check by numbers has passed on
// every decoded sample.
// Usage: kv_sample_archive <sample folder> [--small] [--records N]; --records
// lists the samples again until the database holds N records (for speed
// measurements on a database of that size).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/MappedFile.h"
#include "content/AppValues.h"
#include "content/samples/Generate.h"

// Returns 2 for bad arguments, 1 when the build, a count, the numbering or a write fails, and 0
// after both files are written.
int main(int argc, char** argv) {
    using namespace kv::content;
    using namespace kv::content::samples;
    bool small = false;
    std::size_t records = 0;
    bool usage = argc < 2;
    for (int i = 2; i < argc && !usage; ++i) {
        if (std::strcmp(argv[i], "--small") == 0) {
            small = true;
        } else if (std::strcmp(argv[i], "--records") == 0 && i + 1 < argc) {
            char* end = nullptr;
            const unsigned long n = std::strtoul(argv[++i], &end, 10);
            // The number has to use up the whole argument: "12x" stops at the x, and "0" gives n
            // == 0. A "-1" wraps to a huge value and fails the upper limit.
            usage = *end != '\0' || n == 0 || n > 15000;
            records = n;
        } else {
            // Also reached by --records as the last argument, where there is no value to read.
            usage = true;
        }
    }
    if (usage) {
        std::fprintf(stderr, "usage: %s <sample folder> [--small] [--records N (up to 15000)]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const Profile profile = small ? Profile::Small() : Profile::Full();
    ArchiveWriter writer;
    Timing timing;
    std::string why;
    if (!BuildArchive(profile, Sources{}, writer, timing, why)) {
        std::fprintf(stderr, "sample archive: %s\n", why.c_str());
        return 1;
    }
    // This has to run before RepeatRecords, whose copies raise the counts and could hide a
    // category that came out short. A surplus passes.
    for (const auto& [category, wanted] : profile.count) {
        if (writer.Count(category) < wanted) {
            std::fprintf(stderr, "sample archive: category %d holds %d samples, not %d\n", category,
                         writer.Count(category), wanted);
            return 1;
        }
    }
    if (records != 0) writer.RepeatRecords(records);
    // Checked after the repeating, since the copies get numbers of their own; the highest one must
    // stay below kInsertSampleNumber.
    if (writer.HighestNumber() >= kInsertSampleNumber) {
        std::fprintf(stderr, "sample archive: sample number %d reaches the numbers of inserted samples\n",
                     writer.HighestNumber());
        return 1;
    }
    // Passing ec keeps a file system error from throwing. It is not read afterwards, so the writes
    // below are what decides the result.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string block = (dir / (std::string(kBlockName) + kBlockSuffix)).string();
    // Kept in a local because the pointer handed to the write below points into this string.
    const std::string database = writer.Database();
    if (!kv::WriteFileReplacing(block, writer.Block()) ||
        !kv::WriteFileReplacing((dir / kSampleDatabaseName).string(),
                                {reinterpret_cast<const std::uint8_t*>(database.data()), database.size()})) {
        std::fprintf(stderr, "sample archive: cannot write into %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("sample archive: %zu records, %zu bytes; render %.1f s, encode %.1f s, check %.1f s\n",
                writer.Records().size(), writer.Block().size(), timing.renderSeconds, writer.EncodeSeconds(),
                writer.CheckSeconds());
    return 0;
}
