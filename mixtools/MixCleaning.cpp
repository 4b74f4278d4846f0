#include "mixtools/MixCleaning.h"

#include <climits>
#include <vector>

#include "common/AtomicFile.h"
#include "common/FileKind.h"
#include "common/KvFile.h"
#include "mixtools/ChunkCleaner.h"
#include "mixtools/FileSupport.h"

namespace kv::mixtools {

namespace {
constexpr std::string_view kMixEnding = ".mix";

std::vector<unsigned char> ReadWholeFile(const std::string& path) {
    CKvFile file;
    file.Open(path.c_str(), KV_OPEN_READ | KV_OPEN_SHARE_READ, 0);
    std::vector<unsigned char> bytes;
    unsigned char block[64 * 1024];
    for (;;) {
        const int got = file.Read(block, static_cast<int>(sizeof block));
        if (got > 0) bytes.insert(bytes.end(), block, block + got);
        if (got < static_cast<int>(sizeof block)) break;
    }
    file.Close();
    return bytes;
}
}  // namespace

bool CleanMixFile(const char* source, const char* target, const char* logFolder, std::int32_t logSwitch,
                  const std::string& programFolder) {
    // The source: a path not starting at the root lies in the program's folder.
    if (source == nullptr || *source == '\0') return false;
    std::string sourcePath = source;
    if (sourcePath.front() != '/') {
        if (programFolder.empty()) return false;
        if (sourcePath.front() == '\\') sourcePath.erase(0, 1);
        sourcePath = programFolder + "/" + sourcePath;
    }
    if (!IsRegularFile(sourcePath) || !EndsWith(sourcePath, kMixEnding)) return false;
    const std::string baseName(NamePart(sourcePath).substr(0, NamePart(sourcePath).size() - kMixEnding.size()));

    std::string targetPath;
    if (target != nullptr) {
        targetPath = target;
        if (!EndsWith(targetPath, kMixEnding) || !IsDirectory(FolderPart(targetPath))) return false;
    } else {
        targetPath = sourcePath.substr(0, sourcePath.size() - kMixEnding.size()) + "_corr.mix";
    }
    // Writing the target would destroy the source it is read from.
    if (SameFile(sourcePath, targetPath)) return false;

    std::string folder;
    if (logFolder == nullptr || *logFolder == '\0') {
        // An empty text is never looked at; with the log on it means the
        // source's folder, as no folder does.
        folder = FolderPart(sourcePath);
    } else {
        folder = logFolder;
        if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
        if (!IsDirectory(folder)) return false;
    }
    const std::string logPath = folder + (folder == "/" ? "" : "/") + baseName + ".txt";

    CChunkCleaner cleaner(logSwitch == -1 ? logPath.c_str() : nullptr);
    const std::vector<unsigned char> image = ReadWholeFile(sourcePath);
    // A damaged or cut source would lose every chunk after the damage: the
    // clean fails and the caller keeps the source.
    const bool complete = DumpChunks(image.data(), image.size(), cleaner) == 1 && cleaner.LoopRead();
    if (!complete) {
        cleaner.CloseLog();
        return false;
    }
    if (logSwitch == -1) cleaner.ListUnused();

    AtomicFile out(targetPath, SavePolicy::UserWork);
    if (!out.Open() || !cleaner.WriteCorrected(out) || !out.Commit()) throw CKvSystemException(out.Error());
    cleaner.CloseLog();
    return true;
}

}  // namespace kv::mixtools
