#pragma once
// The skin database: reads the skin of one resolution level from its XML
// files, or from the RAW record cache when that is known to be in step with
// them, and hands its records out as transfer records.
//
// The cache lives in the per-user cache folder, never in the skin folder,
// which may be read-only. Its validity (the library version, each source
// file's size and time, each cache file's size and checksum) is kept in a
// sidecar file that is written last, so a half-written, stale or damaged cache
// is never read: the skin is parsed again and the cache rebuilt.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "kv/skin/cache_files.h"
#include "kv/skin/limits.h"
#include "kv/skin/raw_format.h"
#include "kv/skin/records.h"
#include "kv/skin/text_rules.h"
#include "kv/skin/transfer.h"

namespace kv::xml {
class Document;
}

namespace kv::skin {

// What the database needs of the text table: a key's display text, or the key
// itself when the table lacks it.
class TextKeyResolver {
public:
    virtual ~TextKeyResolver() = default;
    virtual std::string GetText(const std::string& key) = 0;
    virtual void UnloadAll() {}
};

struct ScreenSize {
    int32_t width = 0;
    int32_t height = 0;
};

// Everything the database takes from its surroundings, so tests can supply it.
struct DatabaseEnvironment {
    // A plain message with an OK button. Unset: the text goes to stderr.
    std::function<void(const std::string&)> showMessage;
    // The screen in pixels. Unset: the 1280 x 960 level the skin is written for.
    std::function<ScreenSize()> screenSize;
    // Root of the RAW caches. Empty: the per-user cache folder.
    std::filesystem::path cacheRoot;
    // Folder used when ReadDataBase gets no application path. Empty: the
    // program's folder.
    std::filesystem::path libraryFolder;
    LibraryVersion libraryVersion = kLibraryVersion;
};

struct ZkDataBaseSettings {
    std::string AppXmlFile;
    std::string AppRawFile;
    std::string PicPath;
    std::string IniItem1;
    std::string FilePrefix;
    int32_t Factor = 0;
    int32_t LevelWidth = 0;
    std::string Grafikstring;
};

// One installed screen-width version of a skin.
struct ResolutionLevel {
    int32_t width;
    int32_t heightBound;
    const char* marker;  // below the picture path
    const char* xmlSuffix;
    const char* rawSuffix;
    const char* graphicsFolder;
    int32_t factor;
};
const std::array<ResolutionLevel, 6>& ResolutionLevels();
// 1..6, or 0 when forceResolution names no level. markerExists(level) says
// whether that level's marker file is installed.
int ChooseResolutionLevel(int32_t forceResolution, ScreenSize screen, const std::function<bool(int)>& markerExists);

// How the last ReadDataBase went, for callers that report and for tests.
struct LoadReport {
    bool applicationFromXml = false;
    bool scenesFromXml = false;
    bool applicationFromRaw = false;
    bool elementsFromRaw = false;
    bool cacheWritten = false;
    int32_t sceneFilesRead = 0;  // distinct scene XML files parsed
};

class ZkDataBaseMaster {
public:
    explicit ZkDataBaseMaster(DatabaseEnvironment env = {});

    // ---- loading
    std::string ReadDataBase(const std::string& applikationspfad, const std::string& appIniPath, bool noResize,
                             int32_t forceResolution, bool& UseOnlyRaw);
    std::string GetPicPath() const { return settings_.PicPath; }
    std::string GetGrafikstring() const { return settings_.Grafikstring; }
    int32_t CalcCoordinate(int32_t koordinateValue, int32_t XResolution = 0) const;
    void SetPersistanceMaster(std::shared_ptr<void> persistence) { persistence_ = std::move(persistence); }
    void UnloadAll();

    // ---- records
    void SetTextMaster(std::shared_ptr<TextKeyResolver> texts) { texts_ = std::move(texts); }
    int32_t GetSceneNumber() const { return CountOf(scenes_); }
    int32_t GetButtonNumber() const { return CountOf(elements_); }
    int32_t GetBitmapNumber() const { return CountOf(bitmaps_); }
    void GetApplication(ZkTransferApplication& out) const;
    void GetScene(ZkTransferScene& out, int32_t index) const;
    void GetButton(ZkTransferbutton& out, int32_t index) const;
    void GetBitmap(ZkTransferBitmap& out, int32_t index) const;

    // ---- inspection
    const ZkDataBaseSettings& Settings() const { return settings_; }
    const ZkApplicationRecord& Application() const { return application_; }
    const RecordTable<ZkSceneRecord>& Scenes() const { return scenes_; }
    const RecordTable<ZkElementRecord>& Elements() const { return elements_; }
    const RecordTable<ZkBitmapRecord>& Bitmaps() const { return bitmaps_; }
    const RecordTable<ZkElementRecord>& ElementTemplates() const { return elementTemplates_; }
    const RecordTable<ZkBitmapRecord>& BitmapTemplates() const { return bitmapTemplates_; }
    const NameCollection& SceneNames() const { return sceneNames_; }
    const NameCollection& ElementNames() const { return elementNames_; }
    const NameCollection& BitmapNames() const { return bitmapNames_; }
    bool DatabaseError() const { return errorFlag_; }
    const std::filesystem::path& DatabaseFolder() const { return folder_; }
    const std::filesystem::path& CacheFolder() const { return cacheFolder_; }
    const LoadReport& LastLoad() const { return report_; }

private:
    template <typename R>
    static int32_t CountOf(const RecordTable<R>& t) {
        return t.empty() ? 0 : static_cast<int32_t>(t.size()) - 1;
    }
    void Message(const std::string& text) const;
    std::string ResolveText(const std::string& key) const;

    // ReadDataBase steps.
    void ReadIni(const std::string& appIniPath);
    void ChooseLevel(bool noResize, int32_t forceResolution);
    bool LoadDatabaseFiles(bool& useOnlyRaw);
    void WriteRawFiles();

    // Application XML and scene XML readers.
    int32_t ParseApplicationXml(const std::filesystem::path& xmlPath);
    void ParseSceneXmls();
    class SceneFile;
    // Loads an XML file of the skin; a failure, and every text too long to be
    // cached, is reported once.
    bool LoadXml(kv::xml::Document& doc, const std::filesystem::path& path, const std::string& shownPath);
    void ParseSceneFile(SceneFile& file);
    void ParseBitmapNodes(SceneFile& file, RecordTable<ZkBitmapRecord>& records, int32_t& count,
                          const std::string& tag);
    void ParseElementNodes(SceneFile& file, RecordTable<ZkElementRecord>& records, int32_t& count,
                           const std::string& tag);

    void ReadDataBaseUnguarded(const std::string& applikationspfad, const std::string& appIniPath, bool noResize,
                               int32_t forceResolution, bool& UseOnlyRaw);
    void OutOfMemory();

    // RAW cache.
    std::optional<std::string> ReadShippedRaw(const std::filesystem::path& path);
    bool ReadApplicationRaw(const std::filesystem::path& path);
    bool ReadElementRaw(const std::filesystem::path& path);
    bool DecodeApplication(std::string_view bytes);
    bool DecodeElements(std::string_view bytes);
    void RebuildButtonCollection();
    void RebuildBitmapCollection();

    DatabaseEnvironment env_;
    bool errorFlag_ = false;
    // Records made so far by this read of the scene files; the read stops as
    // soon as either passes the record limit, not after the whole skin.
    std::size_t elementsParsed_ = 0, bitmapsParsed_ = 0;
    ZkDataBaseSettings settings_;
    ZkApplicationRecord application_;
    RecordTable<ZkSceneRecord> scenes_;
    NameCollection sceneNames_;
    std::filesystem::path folder_;
    RecordTable<ZkBitmapRecord> bitmaps_;
    RecordTable<ZkElementRecord> elements_;
    RecordTable<ZkBitmapRecord> bitmapTemplates_;
    RecordTable<ZkElementRecord> elementTemplates_;
    NameCollection bitmapNames_;
    NameCollection elementNames_;
    std::shared_ptr<void> persistence_;
    std::shared_ptr<TextKeyResolver> texts_;

    std::filesystem::path cacheFolder_;
    LoadReport report_;
    // Size and time of each source file, taken before it was read: the cache is
    // stamped with these, so an edit made while parsing makes it stale.
    std::map<std::string, cache::Fingerprint> sourcePrints_;
};

}  // namespace kv::skin
