#pragma once
// The sample database: every sample the pool offers (the shipped ones packed
// in the block file, the user's own wave files), found by display name, in
// three sorted orders; the lists of 3D objects, backgrounds and chord
// patterns; the saved list of the user's samples; the filling of the archive
// view with one category; unpacking and previews. Everything runs on the
// user-interface thread.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/state/SampleText.h"

namespace kv::shell {

class SkinEngine;
class SoundBridge;

struct SampleRecord {
    int32_t recordNo = 0;  // its own slot; 0: empty or removed
    int32_t sampleNumber = 0;
    std::string fileName;  // may carry "$" + harmony and "(L)"
    std::string title, titleTail;
    float storedLength = 0;   // beats (bars x 4)
    float archiveLength = 0;  // beats the clip takes in the archive view
    int16_t category = 0;
    int32_t blockOffset = 0;
    std::string path;      // the sample's own wave file; empty: packed
    std::string listPath;  // objects, backgrounds, chord patterns
    int16_t kind = 0;      // 10: the path took the rest of its line; 99: inserted
    int32_t blockLength = 0;
    int16_t spareNumber = 0;
    std::string spareText;
    std::string displayName;  // unique without regard to case; empty: not listed
    float archivePosition = 0;
    std::string harmony;
    int32_t stereoLeft = 0;  // 1: the next slot holds the right channel
};

struct SampleIndexEntry {
    int32_t recordNo = 0;
    float storedLength = 0;
    std::string displayName;
    std::string harmony;
};

// Plays a file as a preview; the stand-in plays nothing.
class PreviewPlayer {
public:
    virtual ~PreviewPlayer() = default;
    virtual void PlayerStart(const std::string& /*path*/) {}
    virtual void PlayerStop() {}
};

// Unpacks one packed sample (two blocks for stereo) into a WAV file of
// exactly outBytes sound bytes: 1 written, -1 a block is not a packed sample,
// -2 the target could not be written, 0 the unpacker is not there.
using SampleUnpacker =
    std::function<int32_t(const std::string& blockFile, int32_t offset1, int32_t size1, int32_t offset2, int32_t size2,
                          int32_t outBytes, const std::string& target)>;

// Where the database lives and writes.
struct SampleFolders {
    std::string sampleFolder;  // the shipped database and content, with a trailing "/"
    std::string blockFile;     // the packed samples; empty: blocks are not checked
    std::string dataFolder;    // the saved sample list (the user's data folder)
    std::string cacheFolder;   // unpacked previews
};

class allSamples {
public:
    static constexpr const char* kDatabaseName = "Vimba50d.inf";
    static constexpr const char* kUserListName = "d_Kuvo5.inf";
    static constexpr int32_t kTableStep = 500;
    static constexpr int32_t kBarFrames = 75600;
    static constexpr int32_t kMaxBars = 8191;
    static constexpr int32_t kUserCategory = 12;
    // Longest text item taken from a database line.
    static constexpr size_t kMaxTextItem = 1000;

    allSamples(SkinEngine& engine, SoundBridge& bridge) : engine_(engine), bridge_(bridge) {}

    SampleFolders folders;
    // What the database asks of the pool and the shell (the defaults do nothing).
    std::function<void()> refreshPool;               // the pool refills its category
    std::function<int32_t()> shownCategory;          // the pool's current category
    std::function<void(const std::string&)> report;  // a message box with this text key
    std::function<void(uint32_t ms)> sleep;          // waits for a locked file
    PreviewPlayer* player = nullptr;
    SampleUnpacker unpack;
    int32_t sampleWindow = 0;  // element SP_SAMPLE_WINDOW
    int32_t poolScene = 0;     // scene SAMPLEPOOL

    // ---- the table (slot 0 stays blank)
    std::vector<SampleRecord> RecordTable;
    int32_t recordCount = 0;  // slots used, removed ones included
    std::map<std::string, int32_t, FoldedLess> SampleNames;
    std::array<int32_t, 100> CategoryRecordCount{};
    std::vector<std::string> DatabaseHeader;  // position 0 empty
    std::vector<SampleIndexEntry> NameIndex, SizeIndex, HarmonyIndex;
    std::vector<SampleRecord> ObjectList, PatternList;  // slot 0 blank
    std::map<std::string, int32_t, FoldedLess> ObjectNames, PatternNames;
    int32_t LastSampleNumber = 0;
    // Archive layout (beats).
    int32_t BarWidth = 0, ArchiveWidth = 0;
    float ArchiveGap = 0, ArchiveEdge = 0;
    // Lines per category of the last fill, the made-up empty ones not counted.
    std::array<int32_t, 33> CategoryTrackCount{};
    // Records of the database file that were skipped as damaged.
    int32_t damagedCount = 0;
    int32_t firstDamagedLine = 0;

    // ---- start-up
    void ReadSampleDatabase();
    // The shipped database reads quoted items up to the next quote; the saved
    // list writes a quote inside an item twice and may hold line breaks there.
    enum class TextForm { Shipped, SavedList };
    // The records of a database text after its header, added to the table;
    // damaged ones are counted and skipped.
    void ReadDatabaseText(const std::string& text, TextForm form = TextForm::Shipped);
    void BuildIndexes();
    void ListObjectsAndBackgrounds();
    void ListChordPatterns();
    void ReadLayoutValues();
    // The slot of a display name; 0 when none.
    int32_t Find(const std::string& displayName) const;
    // The slot of a 3D object or background of ObjectList by display name; 0 when none.
    int32_t FindObject(const std::string& displayName) const;

    // ---- the saved sample list
    std::string UserListText() const;
    // Written through a synced temporary file renamed into place; false (the
    // old list kept) when it cannot be written.
    bool WriteUserList();

    // ---- sorts
    void SortByName();
    void SortBySize();
    void SortByHarmony();
    void SortGroupsByName(const std::string& mode);

    // ---- changes
    // The slot of the new user sample; 0 when the file is no 16-bit PCM
    // wave, is too short, or cannot be opened within the wait.
    int32_t InsertSample(const std::string& path, bool refresh, const std::string& displayName = {});
    // The listed user sample of that file, for a file written over: its
    // length read again from the file (and with refresh the sorts, the pool
    // and the saved list). 0 when no listed user sample has that file or the
    // file is no sample InsertSample would take.
    int32_t RelistSample(const std::string& path, bool refresh);
    // False when nothing changed (not a user sample, the file cannot be
    // inserted again, or the saved list cannot be written: then reported).
    bool RenameSample(const std::string& oldName, const std::string& newName);
    void DeleteSample(const std::string& name, bool refresh);
    // The user's samples of these names leave the pool and the saved list,
    // then the song's clips of them go; when the list cannot be written
    // nothing changes, the report says so and the answer is false.
    bool DeleteUserSamples(const std::vector<std::string>& names);
    // Sorting, the pool and the saved list after a change.
    void Refresh();

    // ---- unpacking and preview
    // The unpacker's answer (see SampleUnpacker); -3 when the slot holds no
    // packed sample or its size does not fit.
    int32_t DecompressSample(int32_t slot, const std::string& target);
    void PreviewSample(const std::string& name);

    // ---- the archive view
    void FillArchive(const std::string& sortMode, int32_t category);

private:
    // The length in beats of a wave InsertSample takes; false for any other file.
    bool MeasureSample(const std::string& path, float& beats) const;
    bool Register(std::map<std::string, int32_t, FoldedLess>& names, const std::string& key, int32_t slot,
                  std::string& displayName, int32_t& counter) const;
    // A display name in SampleNames: the title, else the title with the
    // smallest free " (n)".
    void RegisterSample(const std::string& key, int32_t slot, std::string& displayName);
    // Takes a display name out of SampleNames.
    void ForgetName(const std::string& displayName);
    void Count(int32_t category, int32_t delta);
    void Grow(std::vector<SampleRecord>& table, int32_t slot);
    void RemoveRecord(int32_t slot);
    void RestoreRecord(int32_t slot, const std::string& displayName);
    void Refresh(bool writeList);
    void CheckStereoPairs(const std::vector<bool>& pairBroken);
    void ListObjectFolder(const std::string& folder, int32_t category, int32_t& counter);
    template <class Order>
    void LayoutTracks(const std::vector<SampleRecord>& table, const std::vector<Order>& order, bool useOrder,
                      int32_t category);
    void EmitArchiveTrack(float& offset);
    void CreateArchiveClip(const SampleRecord& entry, int32_t kind, int32_t lengthInView, float offset);
    void AddIndexEntries(int32_t slot);

    SkinEngine& engine_;
    SoundBridge& bridge_;
    std::array<SampleRecord, 11> trackBuffer_{};
    // Per title of SampleNames: every " (n)" below it is taken.
    std::map<std::string, int32_t, FoldedLess> nextSuffix_;
};

}  // namespace kv::shell
