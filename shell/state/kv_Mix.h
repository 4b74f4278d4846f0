#pragma once
// The mix file: the shell's container around the song's engine data. A
// header with the format id and the offset of the engine data, the author
// and title the load dialog previews, persistence sets 5, 6 and 7 (the song's
// shell-side state) and the engine data as the bridge wrote it, with the
// imported waves appended by the wave embedding library.
//
// Layout (little-endian): id 3569 (16 bits) at 0; the engine data's offset
// 548 + L5 + L6 + L7 (32 bits) at 2; zeros to 16; at 16 a 500-byte area with
// author, 00 01 73 01, title, 00; L5 (32 bits), 4 zero bytes, set 5's text;
// likewise sets 6 and 7; N = engine bytes - 1 (32 bits), 4 zero bytes; the
// engine data. Texts are bytes, unconverted (Windows-1252).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/state/ImportList.h"
#include "shell/state/LateLibrary.h"

namespace kv::shell {

enum class MixStatus {
    Ok,
    EmptyPath,
    // Saving: the bridge left no engine data; the target is as it was.
    NoEngineData,
    // Saving: the mix could not be written; the target is as it was.
    WriteFailed,
    // Loading: the file cannot be read.
    CannotRead,
    // Loading: not this program's format, or lengths that do not fit the
    // file; nothing was changed.
    NotAMix,
    // Loading: the engine data could not be handed over; nothing was changed.
    WorkFileFailed,
    // Loading: the bridge refused the engine data (it holds a new, empty
    // song); the sets are as they were and no wave was extracted.
    EngineRefused,
    // Saving: the list of the embedded waves could not be stored in set 5;
    // the target is as it was.
    ImportsNotListed,
};

// What the dialogs show for a status.
const char* MixStatusText(MixStatus status);

// A record of the sample database as the container sees it.
struct MixSample {
    int32_t index = 0;  // 0: no record
    int16_t category = 0;
    std::string displayName, path;
};

// Everything the container uses of the rest of the program.
struct MixServices {
    // The bridge writes the song's engine data to the path / loads it from
    // there (false: the bridge refused it).
    std::function<void(const std::string& path, int32_t newMix)> saveMix;
    std::function<bool(const std::string& path)> loadMix;
    // The next imported sample's name into the text; the empty text after the last.
    std::function<void(std::string& name)> nextImportSample;
    std::function<void(const std::string& oldName, const std::string& newName)> replaceText;
    std::function<void(const std::string& name, const std::string& newPath)> replacePathForText;
    // The persistence master's raw set texts and values.
    std::function<std::string(int32_t set)> getSet;
    std::function<bool(int32_t set, const std::string& text)> setSet;
    std::function<std::string(int32_t set, const std::string& key)> getValue;
    std::function<void(int32_t set, const std::string& key, const std::string& value)> setValue;
    // The sample database: a record by display name, a file inserted as a
    // user sample (index 0 when it cannot be), the pool shown anew.
    std::function<MixSample(const std::string& name)> findSample;
    std::function<MixSample(const std::string& path)> insertSample;
    std::function<void()> changePool;
    // Whether the save embeds the imported waves (the save dialog's box).
    std::function<bool()> saveImports = [] { return false; };
};

class kv_Mix {
public:
    static constexpr int16_t kFormatId = 3569;
    static constexpr int16_t kOlderFormatId = 3568;
    static constexpr int32_t kAreaOffset = 16;
    static constexpr int32_t kAreaSize = 500;
    static constexpr int32_t kTextsMax = 494;
    static constexpr int32_t kHeaderSize = 548;
    // The category of the user's own wave files in the sample database.
    static constexpr int16_t kUserWaves = 12;

    // workFolder: where the engine data is written and read (the user's
    // cache folder); wavesFolder: where embedded waves are extracted. Both
    // without a trailing "/". The tools are bound by name on first call.
    kv_Mix(MixServices services, std::string workFolder, std::string wavesFolder, LateLibrary& mixpack,
           LateLibrary& songscrub);

    // Writes the mix through a temporary file beside the target, synced and
    // renamed over it: on any failure the old mix stays whole.
    MixStatus SaveFinalMix(const std::string& path, const std::string& autor, const std::string& Titel, int32_t newMix);
    // Checks the whole file before anything changes: the engine data is
    // handed to the bridge (unless noLoading) only when the id is this
    // program's and every length lies inside the file, and sets 5-7 are
    // replaced only when the bridge took it.
    MixStatus ReadPersistenz(const std::string& fileName, bool noLoading);

    // The signed 16-bit format id at the start of a file; -1 when the file
    // cannot be read or is shorter.
    static int32_t FormatIdOf(const std::string& path);
    // "-" when unreadable; see the load dialog's preview.
    static std::string ReadAutor(const std::string& fileName);
    static std::string ReadTitel(const std::string& mixfile);
    static std::string MixErkennung(const std::string& mixpfad);

    // The container's bytes (author and title cut to fit their area).
    static std::string BuildContainer(const std::string& author, const std::string& title, const std::string& set5,
                                      const std::string& set6, const std::string& set7, const std::string& engineData);
    struct Parsed {
        std::string set5, set6, set7, engineData;
    };
    // False for anything but a whole, consistent mix of this program.
    static bool ParseContainer(const std::string& bytes, Parsed& out);
    // The container up to the engine data, for engine data of that size.
    static std::string BuildHeader(const std::string& author, const std::string& title, const std::string& set5,
                                   const std::string& set6, const std::string& set7, uint64_t engineBytes);
    // Checks a container of fileSize bytes read through read (false when the
    // bytes cannot be read) and gives the sets and where the engine data lies.
    static bool ParseHead(const std::function<bool(uint64_t at, size_t size, std::string& out)>& read,
                          uint64_t fileSize, Parsed& out, uint64_t& dataAt, uint64_t& dataBytes);

private:
    std::vector<ImportEntry> EmbedWaves(const std::string& engineFile);
    // The list into set 5, plain when the store keeps it so, else escaped;
    // false when the store does not keep it.
    bool StoreImports(const std::vector<ImportEntry>& entries);
    void ExtractWaves(const std::string& engineFile);

    MixServices s_;
    std::string work_, waves_;
    LateLibrary& mixpack_;
    LateLibrary& songscrub_;
    std::string mix1_, mix5_, mix4_;
};

// Replaces path through an AtomicFile with head followed by sourceBytes of
// the open file sourceFd from sourceOffset (none for a negative sourceFd);
// with the cache policy (no syncs) for work files nothing depends on after a
// crash. False on any failure, with path untouched.
bool WriteReplacing(const std::string& path, const std::string& head, int sourceFd, uint64_t sourceOffset,
                    uint64_t sourceBytes, bool sync);

}  // namespace kv::shell
