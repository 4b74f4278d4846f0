// Skin database: settings, resolution level, the XML-or-cache decision, the
// cache files and the copies into transfer records.
//
//   resolution levels      ChooseResolutionLevel, CalcCoordinate
//   ReadDataBase           ini, level, load, write
//   cache files            ReadApplicationRaw, ReadElementRaw, WriteRawFiles
//   transfer copies        GetApplication, GetScene, GetButton, GetBitmap
#include "kv/skin/database.h"

#include <cstdio>
#include <iostream>
#include <new>
#include <stdexcept>
#include <system_error>

#include "common/AtomicFile.h"
#include "common/CaseFolding.h"
#include "kv/skin/cache_files.h"
#include "kv/skin/record_fields.h"
#include "kv/skin/skin_paths.h"
#include "kv/xml/cp1252.h"

namespace kv::skin {
namespace fs = std::filesystem;
namespace {

// The cache is made again from the skin when it is lost: no syncs.
bool WriteCache(const fs::path& file, std::string_view bytes) {
    return WriteFileAtomically(file.string(), bytes, SavePolicy::Cache);
}

constexpr ScreenSize kDefaultScreen{1280, 960};  // the level skin coordinates are written for
constexpr int32_t kUnscaledFactor = 40;
constexpr const char* kUnscaledGraphics = "grafiki\\";
constexpr int kIniFields = 4;
constexpr const char* kStampFile = "cache.stamp";
constexpr const char* kWriteFailedFile = "write-failed";
constexpr std::uintmax_t kMaxStampBytes = 16u << 20;  // a line per source file
constexpr const char* kOutOfMemory = "Database Error: not enough memory to read the skin";

const std::array<ResolutionLevel, 6> kLevels = {{
    {640, 480, "Grafika\\kuvo.bmp", "640.xml", "640.raw", "grafika\\", 20},
    {800, 600, "Grafikc\\kuvo.bmp", "800.xml", "800.raw", "grafikc\\", 25},
    {1024, 768, "Grafike\\kuvo.bmp", "1024.xml", "1024.raw", "grafike\\", 32},
    {1152, 864, "Grafikg\\kuvo.bmp", "1152.xml", "1152.raw", "grafikg\\", 36},
    {1280, 960, "Grafiki\\kuvo.bmp", "1280.xml", "1280.raw", "grafiki\\", 40},
    {1600, 1200, "Grafikk\\kuvo.bmp", "1600.xml", "1600.raw", "grafikk\\", 50},
}};

// Fields of the application ini: a quoted field without its quotes, an
// unquoted one up to a comma or the line end, leading blanks skipped.
std::vector<std::string> ReadIniFields(std::string_view text, int wanted) {
    std::vector<std::string> fields;
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (static_cast<int>(fields.size()) < wanted && i < text.size()) {
        while (i < text.size() && isBlank(text[i])) ++i;
        std::string field;
        if (i < text.size() && text[i] == '"') {
            const auto close = text.find('"', i + 1);
            const auto stop = close == std::string_view::npos ? text.size() : close;
            field.assign(text.substr(i + 1, stop - i - 1));
            i = stop == text.size() ? stop : stop + 1;
            while (i < text.size() && isBlank(text[i])) ++i;
        } else {
            const auto stop = text.find_first_of(",\r\n", i);
            field.assign(text.substr(i, stop == std::string_view::npos ? std::string_view::npos : stop - i));
            while (!field.empty() && isBlank(field.back())) field.pop_back();
            i = stop == std::string_view::npos ? text.size() : stop;
        }
        // One delimiter ends the field: a comma, or a line end (CRLF or LF).
        if (i < text.size() && text[i] == ',')
            ++i;
        else if (i < text.size() && text[i] == '\r')
            i += (i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
        else if (i < text.size() && text[i] == '\n')
            ++i;
        fields.push_back(std::move(field));
    }
    return fields;
}

// The file-name part of a skin path, safe as a name inside the cache folder.
std::string CacheFileName(std::string_view skinPath) {
    const auto sep = skinPath.find_last_of("\\/");
    std::string name(sep == std::string_view::npos ? skinPath : skinPath.substr(sep + 1));
    if (name == "." || name == "..") name.clear();
    return name;
}

// The cache folder of one way of reading the skin: its files, the scale of
// its coordinates and the graphics folder in its paths (noResize reads the
// level's files unscaled with the 1280-pixel graphics).
std::string LevelKey(const ZkDataBaseSettings& s) {
    std::string graphics;
    for (char c : s.Grafikstring) {
        if (c == '\\' || c == '/') continue;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        graphics += plain ? c : '-';
    }
    return std::to_string(s.LevelWidth) + "-" + std::to_string(s.Factor) + "-" + graphics;
}

std::string Hex64(uint64_t v) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

}  // namespace

const std::array<ResolutionLevel, 6>& ResolutionLevels() { return kLevels; }

int ChooseResolutionLevel(int32_t forceResolution, ScreenSize screen, const std::function<bool(int)>& markerExists) {
    if (forceResolution != 0) {
        for (std::size_t k = 0; k < kLevels.size(); ++k)
            if (kLevels[k].width == forceResolution) return static_cast<int>(k) + 1;
        // A width that names no level: the screen decides, as without one.
    }
    const int32_t width = std::min(screen.width, kLevels.back().width);
    const int32_t height = std::min(screen.height, kLevels.back().heightBound);
    int widthLevel = static_cast<int>(kLevels.size()), heightLevel = widthLevel;
    for (int k = static_cast<int>(kLevels.size()); k >= 1; --k) {
        if (kLevels[k - 1].width >= width) widthLevel = k;
        if (kLevels[k - 1].heightBound >= height) heightLevel = k;
    }
    const int screenLevel = std::min(widthLevel, heightLevel);
    int level = screenLevel;
    for (int k = 1; k <= screenLevel; ++k)
        if (markerExists && markerExists(k)) level = k;
    return level;
}

ZkDataBaseMaster::ZkDataBaseMaster(DatabaseEnvironment env)
    : env_(std::move(env)), scenes_(1), bitmaps_(1), elements_(1), bitmapTemplates_(1), elementTemplates_(1) {}

void ZkDataBaseMaster::Message(const std::string& text) const {
    if (env_.showMessage)
        env_.showMessage(text);
    else
        std::cerr << text << '\n';
}

int32_t ZkDataBaseMaster::CalcCoordinate(int32_t koordinateValue, int32_t XResolution) const {
    int32_t factor = 0;
    if (XResolution == 0) {
        factor = settings_.Factor;
    } else {
        for (const ResolutionLevel& l : kLevels)
            if (l.width == XResolution) factor = l.factor;
    }
    return ScaleCoordinate(koordinateValue, factor).value_or(0);
}

void ZkDataBaseMaster::UnloadAll() {
    sceneNames_.Clear();
    elementNames_.Clear();
    bitmapNames_.Clear();
    persistence_.reset();
    if (texts_) texts_->UnloadAll();
    texts_.reset();
    scenes_.assign(1, {});
    elements_.assign(1, {});
    bitmaps_.assign(1, {});
    elementTemplates_.assign(1, {});
    bitmapTemplates_.assign(1, {});
}

// ---------------------------------------------------------------------------
// ReadDataBase

std::string ZkDataBaseMaster::ReadDataBase(const std::string& applikationspfad, const std::string& appIniPath,
                                           bool noResize, int32_t forceResolution, bool& UseOnlyRaw) {
    report_ = {};
    // A skin too large for the memory there is ends as a database error, not
    // the program: what was read is let go again.
    try {
        ReadDataBaseUnguarded(applikationspfad, appIniPath, noResize, forceResolution, UseOnlyRaw);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    } catch (const std::length_error&) {
        OutOfMemory();
    }
    return settings_.IniItem1;
}

void ZkDataBaseMaster::ReadDataBaseUnguarded(const std::string& applikationspfad, const std::string& appIniPath,
                                             bool noResize, int32_t forceResolution, bool& UseOnlyRaw) {
    // The folder usually comes straight from the file system (UTF-8); a
    // Windows-1252 text, which is rarely valid UTF-8, is converted.
    if (applikationspfad.empty())
        folder_ = env_.libraryFolder.empty() ? ProgramFolder() : env_.libraryFolder;
    else if (kv::xml::IsValidUtf8(applikationspfad))
        folder_ = fs::path(applikationspfad);
    else
        folder_ = fs::path(kv::xml::Cp1252ToUtf8(applikationspfad));
    ReadIni(appIniPath);
    ChooseLevel(noResize, forceResolution);
    const fs::path cacheRoot = env_.cacheRoot.empty() ? UserCacheFolder() / "skin" : env_.cacheRoot;
    cacheFolder_ =
        cacheRoot / Hex64(cache::Fnv1a64(fs::absolute(folder_).lexically_normal().string())) / LevelKey(settings_);
    if (LoadDatabaseFiles(UseOnlyRaw)) WriteRawFiles();
}

void ZkDataBaseMaster::OutOfMemory() {
    application_ = {};
    scenes_ = RecordTable<ZkSceneRecord>(1);
    elements_ = RecordTable<ZkElementRecord>(1);
    bitmaps_ = RecordTable<ZkBitmapRecord>(1);
    elementTemplates_ = RecordTable<ZkElementRecord>(1);
    bitmapTemplates_ = RecordTable<ZkBitmapRecord>(1);
    sceneNames_.Clear();
    elementNames_.Clear();
    bitmapNames_.Clear();
    errorFlag_ = true;
    Message(kOutOfMemory);
}

void ZkDataBaseMaster::ReadIni(const std::string& appIniPath) {
    const auto path = ResolveInside(folder_, appIniPath);
    if (!path || !IsFile(*path)) return;
    const auto print = cache::FingerprintOf(*path);
    if (print && print->size > kMaxIniBytes) {
        Message("Application ini too large: " + path->string() + " has " + std::to_string(print->size) +
                " bytes, at most " + std::to_string(kMaxIniBytes) + " are read");
        return;
    }
    const auto text = cache::ReadWholeFile(*path, kMaxIniBytes);
    if (!text) return;
    std::vector<std::string> f = ReadIniFields(*text, kIniFields);
    f.resize(kIniFields);
    settings_.IniItem1 = f[0];
    settings_.PicPath = NormalizePath(f[1]);
    settings_.AppXmlFile = NormalizePath(f[2]);
    settings_.FilePrefix = f[3];
}

void ZkDataBaseMaster::ChooseLevel(bool noResize, int32_t forceResolution) {
    const ScreenSize screen = env_.screenSize ? env_.screenSize() : kDefaultScreen;
    const int level = ChooseResolutionLevel(forceResolution, screen, [this](int k) {
        const auto marker = ResolveInside(folder_, AddPaths(settings_.PicPath, kLevels[k - 1].marker));
        return marker && IsFile(*marker);
    });
    const ResolutionLevel& l = kLevels[static_cast<std::size_t>(level - 1)];
    const std::string databasePath = settings_.AppXmlFile;
    settings_.AppRawFile = databasePath + settings_.FilePrefix + l.rawSuffix;
    settings_.AppXmlFile = databasePath + settings_.FilePrefix + l.xmlSuffix;
    settings_.Factor = l.factor;
    settings_.LevelWidth = l.width;
    settings_.Grafikstring = l.graphicsFolder;
    if (noResize) {
        settings_.Factor = kUnscaledFactor;
        settings_.Grafikstring = kUnscaledGraphics;
    }
}

namespace {

// Where the two RAW files of one load may come from: the per-user cache
// (known good through its stamp) or files shipped in the skin folder.
struct RawSources {
    std::optional<cache::Stamp> stamp;
    std::optional<std::string> cachedApplication;  // verified bytes
    std::optional<std::string> cachedElements;
    std::optional<fs::path> shippedApplication;
    std::optional<fs::path> shippedElements;
};

std::optional<fs::path> ExistingInside(const fs::path& root, const std::string& rel) {
    auto p = ResolveInside(root, rel);
    if (p && IsFile(*p)) return p;
    return std::nullopt;
}

}  // namespace

bool ZkDataBaseMaster::LoadDatabaseFiles(bool& useOnlyRaw) {
    bool parsed = false;
    std::map<std::string, cache::Fingerprint> prints;  // of the sources, taken before they are read
    auto fingerprint = [&prints](const fs::path& p) -> std::optional<cache::Fingerprint> {
        const auto fp = cache::FingerprintOf(p);
        if (fp) prints.emplace(p.string(), *fp);
        return fp;
    };

    RawSources raw;
    if (auto text = cache::ReadWholeFile(cacheFolder_ / kStampFile, kMaxStampBytes)) {
        raw.stamp = cache::ParseStamp(*text);
        if (raw.stamp && raw.stamp->version != env_.libraryVersion) raw.stamp.reset();
    }
    if (raw.stamp) {
        raw.cachedApplication = cache::ReadVerified(cacheFolder_, raw.stamp->applicationRaw);
        raw.cachedElements = cache::ReadVerified(cacheFolder_, raw.stamp->elementRaw);
    }
    raw.shippedApplication = ExistingInside(folder_, settings_.AppRawFile);

    // A source matches the cache when the stamp holds its size and time as now.
    auto sourceMatches = [&](const fs::path& src) {
        const auto fp = fingerprint(src);
        if (!raw.stamp || !fp) return false;
        const auto it = raw.stamp->sources.find(src.string());
        return it != raw.stamp->sources.end() && it->second == *fp;
    };
    auto missing = [this] {
        Message("DataBase is missing");
        errorFlag_ = true;
    };

    // ---- application record and scene table
    const auto appXml = ExistingInside(folder_, settings_.AppXmlFile);
    if (!appXml) useOnlyRaw = true;
    bool appUsable;
    if (appXml) {
        appUsable = raw.cachedApplication && sourceMatches(*appXml);
    } else {
        appUsable = raw.cachedApplication || raw.shippedApplication;
        if (!appUsable) missing();
    }
    enum class AppSource { Xml, Cache, Shipped, None } appSource = AppSource::None;
    if (appUsable || useOnlyRaw) {
        if (raw.cachedApplication && DecodeApplication(*raw.cachedApplication))
            appSource = AppSource::Cache;
        else if (raw.shippedApplication && (!appXml || useOnlyRaw) && ReadApplicationRaw(*raw.shippedApplication))
            appSource = AppSource::Shipped;
    }
    if (appSource == AppSource::None && appXml && !useOnlyRaw) {
        fingerprint(*appXml);
        ParseApplicationXml(*appXml);
        appSource = AppSource::Xml;
        parsed = true;
        report_.applicationFromXml = true;
    }
    report_.applicationFromRaw = appSource == AppSource::Cache || appSource == AppSource::Shipped;

    // ---- element and bitmap tables
    raw.shippedElements = ExistingInside(folder_, application_.RawPath);
    const bool haveCachedElements = raw.cachedElements.has_value();
    const bool haveAnyElements = haveCachedElements || raw.shippedElements.has_value();
    // The scenes' layer lists are made by the application reader and the
    // element reader together: a freshly parsed scene table needs the scene
    // files parsed too, or its lists would lack the elements' names.
    bool parseScenes = appSource == AppSource::Xml;
    for (int32_t i = 1; i <= GetSceneNumber() && !parseScenes; ++i) {
        bool pairApp = false;
        switch (appSource) {
            case AppSource::Cache:
                pairApp = haveCachedElements;
                break;
            case AppSource::Shipped:
                pairApp = raw.shippedElements.has_value();
                break;
            case AppSource::Xml:
            case AppSource::None:
                pairApp = haveAnyElements;
                break;
        }
        bool pairScene = false;
        if (pairApp || useOnlyRaw) {
            const auto sceneXml = ExistingInside(folder_, scenes_[static_cast<std::size_t>(i)].XMLpath);
            if (sceneXml) {
                pairScene = haveCachedElements && sourceMatches(*sceneXml);
            } else {
                pairScene = haveAnyElements;
                if (!pairScene) missing();
            }
        }
        if (!((pairApp || useOnlyRaw) && (pairScene || useOnlyRaw))) parseScenes = true;
    }

    if (!parseScenes) {
        bool read = false;
        if (haveCachedElements && appSource != AppSource::Shipped) read = DecodeElements(*raw.cachedElements);
        if (!read && raw.shippedElements) read = ReadElementRaw(*raw.shippedElements);
        if (read) {
            report_.elementsFromRaw = true;
        } else if (haveCachedElements && GetSceneNumber() > 0 && !useOnlyRaw) {
            parseScenes = true;  // a cache that does not read back is rebuilt
        } else {
            Message("Database Error");
            errorFlag_ = true;
        }
    }
    if (parseScenes && appSource != AppSource::Xml && appXml && !useOnlyRaw) {
        // A cached scene table already holds the names the element reader added
        // last time; reading the scene files onto it would add them twice.
        application_ = {};
        scenes_.assign(1, {});
        sceneNames_.Clear();
        fingerprint(*appXml);
        ParseApplicationXml(*appXml);
        report_.applicationFromXml = true;
        report_.applicationFromRaw = false;
    }
    if (parseScenes) {
        for (int32_t i = 1; i <= GetSceneNumber(); ++i)
            if (const auto p = ExistingInside(folder_, scenes_[static_cast<std::size_t>(i)].XMLpath)) fingerprint(*p);
        ParseSceneXmls();
        parsed = true;
        report_.scenesFromXml = true;
    }
    sourcePrints_ = std::move(prints);
    return parsed;
}

// ---------------------------------------------------------------------------
// cache files

std::optional<std::string> ZkDataBaseMaster::ReadShippedRaw(const fs::path& path) {
    const auto print = cache::FingerprintOf(path);
    if (print && print->size > kMaxRawFileBytes) {
        Message("RAW file too large: " + path.string() + " has " + std::to_string(print->size) + " bytes, at most " +
                std::to_string(kMaxRawFileBytes) + " are read");
        return std::nullopt;
    }
    return cache::ReadWholeFile(path, kMaxRawFileBytes);
}

bool ZkDataBaseMaster::ReadApplicationRaw(const fs::path& path) {
    const auto bytes = ReadShippedRaw(path);
    return bytes && DecodeApplication(*bytes);
}

bool ZkDataBaseMaster::ReadElementRaw(const fs::path& path) {
    const auto bytes = ReadShippedRaw(path);
    return bytes && DecodeElements(*bytes);
}

bool ZkDataBaseMaster::DecodeApplication(std::string_view bytes) {
    LibraryVersion version{};
    ZkApplicationRecord app;
    RecordTable<ZkSceneRecord> scenes;
    if (!DecodeApplicationRaw(bytes, version, app, scenes)) return false;
    application_ = std::move(app);
    scenes_ = std::move(scenes);
    for (int32_t i = 1; i <= GetSceneNumber(); ++i) sceneNames_.Add(scenes_[static_cast<std::size_t>(i)].name, i);
    return true;
}

bool ZkDataBaseMaster::DecodeElements(std::string_view bytes) {
    LibraryVersion version{};
    RecordTable<ZkElementRecord> elements;
    RecordTable<ZkBitmapRecord> bitmaps;
    if (!DecodeElementRaw(bytes, version, elements, bitmaps)) return false;
    elements_ = std::move(elements);
    bitmaps_ = std::move(bitmaps);
    RebuildButtonCollection();
    RebuildBitmapCollection();
    return true;
}

void ZkDataBaseMaster::RebuildButtonCollection() {
    elementNames_.Clear();
    for (int32_t i = 1; i <= GetButtonNumber(); ++i)
        elementNames_.Add(elements_[static_cast<std::size_t>(i)].buttonname, i);
}

void ZkDataBaseMaster::RebuildBitmapCollection() {
    bitmapNames_.Clear();
    for (int32_t i = 1; i <= GetBitmapNumber(); ++i) bitmapNames_.Add(bitmaps_[static_cast<std::size_t>(i)].name, i);
}

void ZkDataBaseMaster::WriteRawFiles() {
    const fs::path failedMarker =
        cacheFolder_.parent_path() / (cacheFolder_.filename().string() + "." + kWriteFailedFile);
    // What the cache would be made from; a failure is reported once for it.
    cache::Stamp stamp;
    stamp.version = env_.libraryVersion;
    stamp.sources = sourcePrints_;
    const std::string situation = cache::Serialize(stamp);
    auto reportOnce = [&] {
        const auto previous = cache::ReadWholeFile(failedMarker, kMaxStampBytes);
        if (previous && *previous == situation) return;
        Message("could not write RawFiles");
        std::error_code ec;
        fs::create_directories(failedMarker.parent_path(), ec);
        WriteFileAtomically(failedMarker.string(), situation, SavePolicy::Cache);
    };
    if (errorFlag_) return reportOnce();

    const auto appBytes = EncodeApplicationRaw(env_.libraryVersion, application_, scenes_);
    const auto elementBytes = EncodeElementRaw(env_.libraryVersion, elements_, bitmaps_);
    std::string appName = CacheFileName(settings_.AppRawFile);
    if (appName.empty()) appName = "application.raw";
    std::string elementName = CacheFileName(application_.RawPath);
    if (elementName.empty() || cp1252::EqualNoCase(elementName, appName)) elementName = "elements-" + appName;
    std::error_code ec;
    fs::create_directories(cacheFolder_, ec);
    bool ok = appBytes && elementBytes && !ec;
    // Writers killed half-way left their temporaries here.
    RemoveStaleTemporaries(cacheFolder_.string());
    RemoveStaleTemporaries(cacheFolder_.parent_path().string());
    // The old stamp goes first: whatever happens next, no half-replaced cache
    // is ever taken for a good one.
    fs::remove(cacheFolder_ / kStampFile, ec);
    ok = ok && !ec;
    ok = ok && WriteCache(cacheFolder_ / appName, *appBytes);
    ok = ok && WriteCache(cacheFolder_ / elementName, *elementBytes);
    if (ok) {
        stamp.applicationRaw = {appName, appBytes->size(), cache::Crc32(*appBytes)};
        stamp.elementRaw = {elementName, elementBytes->size(), cache::Crc32(*elementBytes)};
        ok = WriteCache(cacheFolder_ / kStampFile, cache::Serialize(stamp));
    }
    if (!ok) {
        // Without its stamp a cache file is never read; one written before the
        // failure would only lie there.
        fs::remove(cacheFolder_ / appName, ec);
        fs::remove(cacheFolder_ / elementName, ec);
        return reportOnce();
    }
    fs::remove(failedMarker, ec);
    report_.cacheWritten = true;
}

// ---------------------------------------------------------------------------
// transfer copies

std::string ZkDataBaseMaster::ResolveText(const std::string& key) const { return texts_->GetText(key); }

void ZkDataBaseMaster::GetApplication(ZkTransferApplication& out) const {
    const ZkApplicationRecord& r = application_;
    CopySharedFields(r, out);
    for (int32_t i = 1; i <= r.SPECIAL.Count(); ++i) out.AddSpecial(r.SPECIAL.GetName(i), r.SPECIAL.GetValue(i));
}

void ZkDataBaseMaster::GetScene(ZkTransferScene& out, int32_t index) const {
    if (index < 1 || index > GetSceneNumber()) return;
    const ZkSceneRecord& r = scenes_[static_cast<std::size_t>(index)];
    CopySharedFields(r, out);
    // Element templates put "DEFAULT" into the lists; no scene shows them.
    auto copyList = [](const TextList& l, auto&& add) {
        for (int32_t i = 1; i <= l.Count(); ++i)
            if (!cp1252::EqualNoCase(l.At(i), "DEFAULT")) add(l.At(i));
    };
    copyList(r.FIRSTELEMENTS, [&out](const std::string& n) { out.AddFirstElement(n); });
    copyList(r.SECONDELEMENTS, [&out](const std::string& n) { out.AddSecondElement(n); });
    copyList(r.LASTELEMENTS, [&out](const std::string& n) { out.AddLastElement(n); });
    for (int32_t i = 1; i <= r.SPECIAL.Count(); ++i) out.AddSpecial(r.SPECIAL.GetName(i), r.SPECIAL.GetValue(i));
}

void ZkDataBaseMaster::GetButton(ZkTransferbutton& out, int32_t index) const {
    if (index < 1 || index > GetButtonNumber()) return;
    const ZkElementRecord& r = elements_[static_cast<std::size_t>(index)];
    // The quick tip is a text key and arrives resolved; without a text table
    // the transfer object keeps the tip it held.
    std::string tip = texts_ ? ResolveText(r.QuickTip) : std::move(out.QuickTip);
    CopySharedFields(r, out);
    out.QuickTip = std::move(tip);
    for (int32_t i = 1; i <= r.SHORTCUT.Count(); ++i) out.AddShortCut(r.SHORTCUT.GetName(i), r.SHORTCUT.GetValue(i));
    for (int32_t i = 1; i <= r.SPECIAL.Count(); ++i) out.AddSpecial(r.SPECIAL.GetName(i), r.SPECIAL.GetValue(i));
}

void ZkDataBaseMaster::GetBitmap(ZkTransferBitmap& out, int32_t index) const {
    if (index < 1 || index > GetBitmapNumber()) return;
    const ZkBitmapRecord& r = bitmaps_[static_cast<std::size_t>(index)];
    std::string text = texts_ ? ResolveText(r.text) : std::move(out.text);  // as the quick tip
    CopySharedFields(r, out);
    out.text = std::move(text);
}

}  // namespace kv::skin
