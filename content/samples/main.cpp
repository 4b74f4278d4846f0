// The sample archive generator: writes the block file and the sample
// database into the sample folder, after the check by numbers has passed on
// every decoded sample.
// Usage: kv_sample_archive <sample folder> [--small]
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "content/AppValues.h"
#include "content/samples/Generate.h"
#include "legacy/convert/MappedFile.h"

int main(int argc, char** argv) {
    using namespace kv::content;
    using namespace kv::content::samples;
    if (argc < 2 || (argc == 3 && std::strcmp(argv[2], "--small") != 0) || argc > 3) {
        std::fprintf(stderr, "usage: %s <sample folder> [--small]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const bool small = argc == 3;
    const Profile profile = small ? Profile::Small() : Profile::Full();
    ArchiveWriter writer;
    Timing timing;
    std::string why;
    if (!BuildArchive(profile, Sources{}, writer, timing, why)) {
        std::fprintf(stderr, "sample archive: %s\n", why.c_str());
        return 1;
    }
    for (const auto& [category, wanted] : profile.count) {
        if (writer.Count(category) < wanted) {
            std::fprintf(stderr, "sample archive: category %d holds %d samples, not %d\n", category,
                         writer.Count(category), wanted);
            return 1;
        }
    }
    if (writer.HighestNumber() >= kInsertSampleNumber) {
        std::fprintf(stderr, "sample archive: sample number %d reaches the numbers of inserted samples\n",
                     writer.HighestNumber());
        return 1;
    }
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const std::string block = (dir / (std::string(kBlockName) + kBlockSuffix)).string();
    const std::string database = writer.Database();
    if (!legacy::WriteFileReplacing(block, writer.Block()) ||
        !legacy::WriteFileReplacing((dir / kSampleDatabaseName).string(),
                                    {reinterpret_cast<const std::uint8_t*>(database.data()), database.size()})) {
        std::fprintf(stderr, "sample archive: cannot write into %s\n", dir.string().c_str());
        return 1;
    }
    std::printf("sample archive: %zu records, %zu bytes; render %.1f s, encode %.1f s, check %.1f s\n",
                writer.Records().size(), writer.Block().size(), timing.renderSeconds, writer.EncodeSeconds(),
                writer.CheckSeconds());
    return 0;
}
