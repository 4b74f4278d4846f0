// The skin engine's start-up and scene windows.
//
//   construction, flags, version
//   init and its private steps
//   records into tables
//   fonts and the context-menu look
//   scene windows and masks
//   show and placement
//   modal scenes and scene position
//   what the windows call
//   shutdown
#include "skin/engine/ZkAppMaster2.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <system_error>

#include "common/CaseFolding.h"
#include "kv/skin/cursor.h"
#include "kv/skin/skin_paths.h"
#include "skin/engine/CommandSplit.h"
#include "skin/engine/ZkCursor.h"

namespace kv::skin {
namespace fs = std::filesystem;
using window::kNoWindow;
using window::WindowId;

namespace {
// Upper bound for the numbered RegisterFont keys that ReadApplicationSpecials asks for, so the
// last key it can try is RegisterFont100.
constexpr int32_t kMaxFontSpecials = 100;
constexpr const char* kDuplicateKeyText = "This key is already associated with an element of this collection";
// Plain child indices have to stay below this value, because anything from here up is split by
// AttachChildScene and SetScene.
constexpr int32_t kNestedSceneCode = 1000;        // child indices from here carry their parent
// Division gives the parent and the remainder gives the child: 20005 / 10000 = 2 and 20005 % 10000
// = 5, so scene 5 hangs under scene 2.
constexpr int32_t kNestedSceneSplit = 10000;      // parent in the upper four digits, child in the lower four
// This is 16,777,216 pixels. At 15 twips per pixel that makes 251,658,240, and a right edge (left
// plus width, both at the limit) makes 503,316,480, still below the 32-bit maximum of
// 2,147,483,647.
constexpr int32_t kMaxSceneCoordinate = 1 << 24;  // far beyond any screen; in twips still within 32 bits

// Pads with zeros on the left but never cuts: 7 becomes "0007" and 12345 stays "12345". The
// longest 32-bit number with its sign takes 11 characters, so the buffer has room to spare.
std::string FourDigits(int32_t v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d", v);
    return buf;
}

// A whole number, or nothing when the text is not one.
std::optional<int32_t> WholeNumber(const std::string& text) {
    // Accepts spaces, one optional sign, digits and trailing spaces, and nothing else. " -12 "
    // gives -12, while "12pt", "1 2", "+" and an empty text give nothing.
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    // The number is later parsed from here, so the sign is part of it and the leading spaces are
    // not.
    const size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // No digit was passed, which covers an empty text, spaces alone and a sign without a number.
    if (i == digits) return std::nullopt;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i != text.size()) return std::nullopt;
    // The scan above has already checked the form, so strtol needs no end pointer and can't stop
    // early on a stray character.
    return static_cast<int32_t>(std::strtol(text.c_str() + start, nullptr, 10));
}

}  // namespace

// ---------------------------------------------------------------- construction, flags, version

ZkAppMaster2::ZkAppMaster2(SkinPlatform platform) : platform_(std::move(platform)) {
    // Checked before any member uses the layer, because later code dereferences it without asking
    // again. Throwing here means no half-built engine is left behind.
    if (platform_.layer == nullptr) throw std::invalid_argument("ZkAppMaster2 needs a window layer");
    // Only fields the caller left empty get a default, so a program can redirect any one of these
    // folders without naming the others. The defaults must be in place before the region library
    // and the spy marker are looked up below.
    if (platform_.libraryFolder.empty()) platform_.libraryFolder = ProgramFolder();
    if (platform_.maskCacheFolder.empty()) platform_.maskCacheFolder = UserCacheFolder() / "masks";
    if (platform_.graphicsBlockFolder.empty()) platform_.graphicsBlockFolder = UserCacheFolder() / "blocks";
    if (platform_.persistenceFolder.empty()) platform_.persistenceFolder = UserConfigFolder();
    if (platform_.regionLibrary.empty()) platform_.regionLibrary = DefaultRegionLibraryPath();
    // The result may be empty. That isn't an error yet: it matters only once a scene asks for a
    // mask, and init reports it then.
    regionLibrary_ = LoadRegionLibrary(platform_.regionLibrary);
    interface_ = std::make_unique<ZkInterface>(platform_.fonts);
    // The interface object gets a plain pointer back to the engine that owns it, so it must not be
    // used once the engine is destroyed.
    interface_->SetAppMaster(this);
    std::error_code ec;
    // A file or folder named "spy" in the library folder turns on logging and the diagnostic
    // messages. The error_code form keeps an unreadable folder from throwing; it then counts as no
    // marker.
    Spy = fs::exists(platform_.libraryFolder / "spy", ec);
    interface_->SPY = Spy;
    // The tables count from 1, like the indices in the database, and slot 0 stays an empty
    // placeholder. A table of size 1 therefore holds nothing, and the loops from 1 to Upper do no
    // work before init.
    SceneWindows.resize(1);
    FirstLists.resize(1);
    SecondLists.resize(1);
    LastLists.resize(1);
    ElementRecords.resize(1);
    BitmapRecords.resize(1);
    Elements.resize(1);
    ActiveElementLists.resize(1);
    SceneRecords.resize(1);
    sourceMaster_.SetInterface(interface_.get());
    // The screen's density never changes here: 96 pixels per inch.
    TwipsPerPixelX = kTwipsPerPixel;
    TwipsPerPixelY = kTwipsPerPixel;
    // The background window takes both twips factors in its constructor, so they have to be set
    // first.
    background_ = std::make_unique<Hintergrund>(*platform_.layer, TwipsPerPixelX, TwipsPerPixelY);
    // The skin's cursor shapes (hourglass, hand, none) show on the windows at once.
    window::WindowLayer* layer = platform_.layer;
    // The listener captures the layer pointer and not the engine. It is registered outside this
    // object, which is why the destructor has to take it back.
    SetCursorListener([layer](const CursorState& state) { ShowCursorOnLayer(*layer, state); });
}

// Does the teardown explicitly, while all members still exist, because elements and windows may
// call back into the engine as they unload. The members themselves are destroyed afterwards.
ZkAppMaster2::~ZkAppMaster2() {
    // Dropped first, so that a cursor change during the teardown no longer reaches the windows.
    SetCursorListener({});
    UnloadAll();
}

// Looks for each flag name anywhere in the text, ignoring case, so order and separators don't
// matter: "nosleep;NOINTRO" sets two flags and returns 2. A flag that isn't named keeps its
// current value, so repeated calls add up.
int32_t ZkAppMaster2::SetFlags(const std::string& flagString) {
    int32_t found = 0;
    if (cp1252::ContainsNoCase(flagString, "Nointro")) Nointro = true, ++found;
    if (cp1252::ContainsNoCase(flagString, "Grafikblockbearbeitung")) Grafikblockbearbeitung = true, ++found;
    if (cp1252::ContainsNoCase(flagString, "NoLoadBreakEvents")) sourceMaster_.NoLoadBreakEvents = true;
    if (cp1252::ContainsNoCase(flagString, "NoSleep")) NoSleep = true, ++found;
    if (cp1252::ContainsNoCase(flagString, "useRaw")) UseRaw = true, ++found;
    // useNoSkin and useContextList exclude each other, so setting one clears the other. When the
    // text names both, useContextList wins because it is tested later, though both are counted.
    if (cp1252::ContainsNoCase(flagString, "useNoSkin")) {
        interface_->useNoSkin = true;
        interface_->useContextList = false;
        ++found;
    }
    if (cp1252::ContainsNoCase(flagString, "useContextList")) {
        interface_->useContextList = true;
        interface_->useNoSkin = false;
        ++found;
    }
    return found;
}

std::string ZkAppMaster2::GetVersion() const {
    // Version 1.2.3 comes out as "0001_0002_0003". The fixed width makes such texts sort in
    // version order as long as each part stays below 10000.
    return FourDigits(kVersionMajor) + "_" + FourDigits(kVersionMinor) + "_" + FourDigits(kVersionRevision);
}

void ZkAppMaster2::Log(const std::string& line) {
    // Without the spy marker nothing is written, so callers can log freely without asking first.
    if (!Spy) return;
    // A log function supplied by the program replaces the file completely; the line is not written
    // twice.
    if (platform_.debugLog) {
        platform_.debugLog(line);
        return;
    }
    std::error_code ec;
    const fs::path folder = UserCacheFolder();
    fs::create_directories(folder, ec);
    // The stream is a temporary that closes at the end of the statement, so each line is handed to
    // the file before the next step runs. If the folder can't be created the stream fails to open
    // and the line is dropped without an exception.
    std::ofstream(folder / "vdebug.txt", std::ios::app) << "kVAutor: " << line << "\n";
}

void ZkAppMaster2::Message(const std::string& text) {
    if (platform_.messageBox)
        platform_.messageBox(text);
    else
        std::cerr << text << "\n";
}

// Sleeps and then lets the window layer handle what is waiting. Init calls this between its steps
// so that the windows keep reacting during a long start. A pause of 0 still pumps once.
int32_t ZkAppMaster2::Pause(int32_t ms) {
    window::Clock& clock = platform_.layer->GetClock();
    constexpr uint32_t kHalfPause = 10;
    // A negative value means the short standard pause: 10 ms before the pump and 10 ms after it.
    if (ms < 0) {
        clock.SleepMs(kHalfPause);
        platform_.layer->Pump();
        clock.SleepMs(kHalfPause);
    } else {
        clock.SleepMs(static_cast<uint32_t>(ms));
        platform_.layer->Pump();
    }
    return 0;
}

// ---------------------------------------------------------------- init and its private steps

int32_t ZkAppMaster2::init(const std::string& applikationsini, const std::string& appName,
                           const std::string& applikationpath, const std::string& iconPath, bool onblack,
                           const std::string& mainSceneName, bool noResize, int32_t forceResolution) {
    // Both belong to a single run. A missing region library noted by an earlier init must not make
    // this one fail.
    steps_.clear();
    regionLibraryMissing_ = false;
    // Window titles and typed text go through the system's character set: take
    // the user's. Numbers keep the C locale, as the skin files are written.
    std::setlocale(LC_CTYPE, "");
    // Comes first because the ini, the pictures, the texts, the fonts and the masks are all found
    // relative to ApplicationPath.
    SetApplicationPath(applikationpath);
    interface_->WindowsVersion = ZkToolBox2::GetWindowsVersion();
    Pause(-1);
    // This step creates database_. It has to succeed before the lines below, which use the
    // database without checking it.
    if (!CheckApplicationIni(applikationsini, noResize, forceResolution, UseRaw)) return kInitNoApplicationIni;
    Pause(-1);
    const std::string picPath = database_->GetPicPath();
    const std::string grafik = database_->GetGrafikstring();
    // The interface object gets complete paths, while the source master gets the application
    // folder and the picture folder separately.
    interface_->picPath = ZkToolBox2::AddPaths(ApplicationPath, picPath);
    interface_->GrafikPath = ZkToolBox2::AddPaths(ApplicationPath, ZkToolBox2::AddPaths(picPath, grafik));
    sourceMaster_.SetAppPath(ApplicationPath);
    sourceMaster_.SetPicPath(picPath);
    Pause(-1);
    // Needs the folder names from the database, and settles BlockFilePresent, which decides near
    // the end of init whether a new block is written.
    LoadGraphicsBlock();
    Pause(-1);
    // The list of installed fonts must be filled before CheckFont can answer. NotSchrift is
    // settled here because later steps fall back to it for the menu and quick tip fonts. Without
    // Arial it keeps the value it had.
    interface_->FillFontCollection();
    if (interface_->CheckFont("Arial")) interface_->NotSchrift = "Arial";
    if (!Nointro) {
        Log("startintro");
        ShowIntro();
    }

    Pause(-1);
    // Fills ApplicationRecord, from which LoadTexts and LoadPersistence take their paths and
    // CreateSceneWindows takes the quick tip settings, so it must run before all three.
    ReadApplicationSpecials();
    SkipChecked();
    Pause(-1);
    // The scene records must be loaded before CreateSceneWindows, which makes one window for each
    // of them.
    LoadScenes();
    SkipChecked();
    Pause(-1);
    LoadTexts();
    SkipChecked();
    Pause(-1);
    LoadPersistence();
    SkipChecked();
    Pause(-1);
    LoadButtons();
    SkipChecked();
    Pause(-1);
    LoadBitmaps();
    SkipChecked();
    Pause(-1);
    CreateSceneWindows();
    // Tested once after all windows exist, so a skin with ten masked scenes shows one message and
    // not ten. A skin without masks gets past this point even when the library is missing.
    if (regionLibraryMissing_) {
        Message("The region library is missing: " + platform_.regionLibrary.string());
        return kInitNoRegionLibrary;
    }
    SkipChecked();
    Pause(-1);
    CreateElements();
    SkipChecked();
    Pause(-1);
    BuildActiveElementLists();
    SkipChecked();

    Pause(-1);
    // On black the background window covers the whole screen and the scene floats in its middle.
    // Otherwise the background takes the place and size of the main scene.
    if (onblack) {
        OnBlack = true;
        const window::Size screen = platform_.layer->ScreenSize();
        background_->Init(false, 0, 0, screen.width * TwipsPerPixelX, screen.height * TwipsPerPixelY);
    } else {
        OnBlack = false;
        // Scene 1 is the main scene unless a name is given and found. The comparison ignores case,
        // and an unknown name falls back to scene 1.
        int32_t main = 1;
        if (!mainSceneName.empty()) {
            for (int32_t i = 1; i <= Upper(SceneWindows); ++i) {
                if (SceneRecords.size() > size_t(i) && SceneRecords[i] &&
                    cp1252::EqualNoCase(SceneRecords[i]->name, mainSceneName)) {
                    main = i;
                    break;
                }
            }
        }
        if (ZkSceneWindow* w = Window(main)) background_->Init(false, w->left(), w->top(), w->width(), w->height());
    }
    // A font that isn't installed is replaced in the record itself, so later readers of the record
    // get the substitute as well.
    if (!interface_->CheckFont(ApplicationRecord.quicktipFont)) ApplicationRecord.quicktipFont = interface_->NotSchrift;
    background_->LoadQuicktip(ApplicationRecord.quicktipFont, ApplicationRecord.quicktipfontsize,
                              ApplicationRecord.QuicktipBackColor, ApplicationRecord.QuicktipForeColor);
    Pause(-1);
    SkipChecked();
    background_->SetCaption(appName);
    // Borderless windows here have no system menu or frame style to strip:
    // the icon is all that is left to do.
    if (!iconPath.empty() && ZkToolBox2::CheckFile(ApplicationPath + iconPath))
        background_->SetIcon(ApplicationPath + iconPath);
    Pause(-1);
    // The pictures the start-up loaded become the block of the next start.
    if (Grafikblockbearbeitung && !BlockFilePresent && !sourceMaster_.BlockPictures().empty()) SaveGraphicsBlock();
    Pause(-1);
    SkipChecked();
    // A skin without scenes is reported only here, after all steps have run; the earlier returns
    // stand for a missing ini or region library.
    return GetSceneNumber() > 0 ? kInitDone : kInitNoScenes;
}

void ZkAppMaster2::SetApplicationPath(const std::string& applikationpath) {
    ApplicationPath = applikationpath.empty() ? platform_.libraryFolder.string() : applikationpath;
    // The path must end in a separator because other code simply appends file names to it:
    // "skins\demo" becomes "skins\demo\". A forward slash at the end is accepted as it is.
    if (ApplicationPath.empty() || (ApplicationPath.back() != '\\' && ApplicationPath.back() != '/'))
        ApplicationPath += '\\';
    interface_->appPath = ApplicationPath;
    Log("applicationpath: " + ApplicationPath);
}

bool ZkAppMaster2::CheckApplicationIni(const std::string& applikationsini, bool noResize, int32_t forceResolution,
                                       bool& useRaw) {
    // A missing ini is the one failure this step reports to init. The user sees a message only in
    // spy mode; otherwise the return code has to tell.
    if (!ZkToolBox2::CheckFile(ApplicationPath + applikationsini)) {
        if (Spy) Message("ApplicationIni not found: " + applikationsini);
        return false;
    }
    LoadDataBase(ApplicationPath, applikationsini, noResize, forceResolution, useRaw);
    return true;
}

void ZkAppMaster2::LoadDataBase(const std::string& applicationPath, const std::string& ini, bool noResize,
                                int32_t forceResolution, bool& useRaw) {
    // Works on a copy, so the functions filled in below stay out of platform_. Functions the
    // program supplied itself take precedence over these defaults.
    DatabaseEnvironment env = platform_.databaseEnvironment;
    if (!env.showMessage && platform_.messageBox) env.showMessage = platform_.messageBox;
    if (!env.screenSize) {
        window::WindowLayer* layer = platform_.layer;
        // The screen size is asked for at the time of each call and not stored here. The function
        // keeps the layer pointer, so the layer must outlive the database.
        env.screenSize = [layer] {
            const window::Size s = layer->ScreenSize();
            return ScreenSize{s.width, s.height};
        };
    }
    database_ = std::make_unique<ZkDataBaseMaster>(env);
    // The database reader gets forward slashes; ApplicationPath itself keeps its form.
    // "skins\demo\" is passed as "skins/demo/".
    std::string folder = applicationPath;
    for (char& c : folder)
        if (c == '\\') c = '/';
    // useRaw is a reference all the way from init, where it is the member UseRaw, so a change made
    // by the reader lands in the engine's own flag.
    database_->ReadDataBase(folder, ini, noResize, forceResolution, useRaw);
}

void ZkAppMaster2::LoadGraphicsBlock() {
    // Picture blocks are used only when SetFlags found Grafikblockbearbeitung. Otherwise the
    // source master is not told about blocks at all.
    if (!Grafikblockbearbeitung || !database_) return;
    Log("Startgrafikblock");
    const std::string folder = ZkToolBox2::AddPaths(
        ApplicationPath, ZkToolBox2::AddPaths(database_->GetPicPath(), database_->GetGrafikstring()));
    // The block is this program's own file in the user's cache folder; one
    // that is missing or malformed is as good as none and is written anew.
    std::optional<std::vector<GraphicsBlockPicture>> pictures = ReadGraphicsBlock(GraphicsBlockFile());
    // Counts as present only if the block could actually be read. When it is false, the source
    // master learns so in the next call, and init saves the pictures it loaded as a new block.
    BlockFilePresent = pictures.has_value();
    Log("blockbearbeitung Load");
    sourceMaster_.BMPBlockbearbeitung(BlockFilePresent, folder);
    if (pictures) sourceMaster_.SetBlockPictures(std::move(*pictures));
    Log("Endgrafikblock");
}

// ---------------------------------------------------------------- records into tables

int32_t ZkAppMaster2::LoadScenes() {
    Step("LoadScenes");
    // A missing database or a negative count is treated as no scenes. With three scenes the tables
    // get four slots, numbered 0 to 3.
    const int32_t n = database_ ? std::max(database_->GetSceneNumber(), 0) : 0;
    SceneRecords.clear();
    SceneRecords.resize(size_t(n) + 1);
    // Kept at the same length as SceneRecords, so one index is valid in both. Starting from fresh
    // states also drops every visible mark and parent of an earlier skin.
    SceneStates.assign(size_t(n) + 1, SceneState{});
    for (int32_t i = 1; i <= n; ++i) {
        SceneRecords[i] = std::make_unique<ZkTransferScene>();
        ZkTransferScene& r = *SceneRecords[i];
        database_->GetScene(r, i);
        // A skin number too large to scale arrives as written: twips and right
        // edges of it would not fit in 32 bits.
        for (int32_t* v : {&r.windowLeft, &r.windowTop, &r.windowWidth, &r.windowHeight})
            *v = std::clamp(*v, -kMaxSceneCoordinate, kMaxSceneCoordinate);
    }
    return n;
}

int32_t ZkAppMaster2::LoadTexts() {
    Step("LoadTexts");
    // A new object on each load, so texts of an earlier skin can't show through. It needs the
    // interface and tool objects before it reads the file.
    textMaster_ = std::make_shared<ZkTextMaster>();
    textMaster_->SetInterface(interface_.get());
    textMaster_->SetToolObject(&toolBox_);
    const std::string& rel = ApplicationRecord.TextPath;
    const int32_t result =
        StaysInSkinFolder(rel) ? textMaster_->ReadTexte(ZkToolBox2::AddPaths(ApplicationPath, rel)) : -1;
    // The database shares ownership of the text master and gets it even when no file could be
    // read; the result alone tells of the failure, with -1 for a path that leaves the skin folder.
    if (database_) database_->SetTextMaster(textMaster_);
    return result;
}

std::filesystem::path ZkAppMaster2::UserPersistencePath() const {
    // The skin chooses the name, but the folder is the one given by the platform settings. An
    // empty name, "." and ".." give an empty path, which both callers take to mean that there is
    // no user file.
    const std::string name = ZkToolBox2::FindFile(ApplicationRecord.PersistancePath);
    if (name.empty() || name == "." || name == "..") return {};
    return platform_.persistenceFolder / name;
}

// The user's copy wins; the skin's own file in the application folder gives
// the first run its settings.
int32_t ZkAppMaster2::LoadPersistence() {
    Step("LoadPersistence");
    std::string path = ApplicationRecord.PersistancePath;
    // A leading backslash would make the path look absolute; without it the path joins to the
    // application folder like any other.
    if (!path.empty() && path[0] == '\\') path.erase(0, 1);
    persistance_ = std::make_shared<ZkPersistanceMaster2>();
    const std::filesystem::path user = UserPersistencePath();
    int32_t result = -1;
    // A user file that exists but can't be read leaves the result negative, so the skin's own file
    // is tried just as on the first run. If that fails too, the negative result is returned and
    // the persistence object stays in place without settings.
    if (!user.empty() && IsFile(user)) result = persistance_->ReadIni(user.string());
    if (result < 0)
        result = StaysInSkinFolder(path) ? persistance_->ReadIni(ZkToolBox2::AddPaths(ApplicationPath, path)) : -1;
    if (database_) database_->SetPersistanceMaster(persistance_);
    return result;
}

int32_t ZkAppMaster2::PersistenzSchreiben() {
    const std::filesystem::path user = UserPersistencePath();
    // Returns 0 and writes nothing when there is no persistence object or no usable name. Writing
    // goes to the user's copy, so the file in the skin folder keeps its initial settings.
    if (!persistance_ || user.empty()) return 0;
    return persistance_->WriteIni(user);
}

int32_t ZkAppMaster2::LoadButtons() {
    Step("LoadButtons");
    const int32_t n = database_ ? std::max(database_->GetButtonNumber(), 0) : 0;
    ElementRecords.clear();
    // Sized once before the loop. The records are separate heap objects because
    // ElementRecordsByName keeps their plain addresses, which must not move.
    ElementRecords.resize(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
        ElementRecords[i] = std::make_unique<ZkTransferbutton>();
        database_->GetButton(*ElementRecords[i], i);
        const std::string& name = ElementRecords[i]->buttonname;
        // Two tables share the name as key: one leads to the record, the other to the index that
        // GetElement uses. A name that occurs twice is reported in spy mode only, and loading goes
        // on; the second record can still be reached by its index.
        const bool first = ElementRecordsByName.Add(name, ElementRecords[i].get());
        ElementIndexByName.Add(name, i);
        if (!first && interface_->SPY) Message(std::string(kDuplicateKeyText) + " " + name);
    }
    return n;
}

int32_t ZkAppMaster2::LoadBitmaps() {
    Step("LoadBitmaps");
    const int32_t n = database_ ? std::max(database_->GetBitmapNumber(), 0) : 0;
    BitmapRecords.clear();
    BitmapRecords.resize(size_t(n) + 1);
    for (int32_t i = 1; i <= n; ++i) {
        BitmapRecords[i] = std::make_unique<ZkTransferBitmap>();
        database_->GetBitmap(*BitmapRecords[i], i);
        // The name table keeps the plain address of a record owned by BitmapRecords, so both have
        // to be emptied together, as UnloadAll does.
        BitmapsByName.Add(BitmapRecords[i]->name, BitmapRecords[i].get());
    }
    return n;
}

// ---------------------------------------------------------------- fonts and the context-menu look

int32_t ZkAppMaster2::ReadApplicationSpecials() {
    Step("ReadApplicationSpecials");
    if (database_) database_->GetApplication(ApplicationRecord);
    // Asks for RegisterFont001, RegisterFont002 and so on, and stops at the first gap: with 001,
    // 002 and 004 present, only the first two are used.
    for (int32_t i = 1; i <= kMaxFontSpecials; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "RegisterFont%03d", i);
        const std::string value = ApplicationRecord.GetSpecialValue(key);
        if (value.empty()) break;
        // The same entry listed twice is kept once, so its file is registered, and later removed,
        // a single time.
        if (std::find(FontFiles.begin(), FontFiles.end(), value) == FontFiles.end()) FontFiles.push_back(value);
    }
    for (const std::string& entry : FontFiles) {
        // The entry comes from the skin, so a path that leads out of the skin folder is passed
        // over, while the remaining entries are still handled.
        if (!StaysInSkinFolder(entry)) continue;
        const auto file = FindSkinFile(ApplicationPath + entry);
        if (!file || platform_.fonts == nullptr) continue;
        // Only a font that was really added is remembered, because UnloadAll removes exactly the
        // fonts in RegisteredFonts.
        if (platform_.fonts->AddFontFile(file->string()) == 1) RegisteredFonts.push_back(entry);
    }
    // Fonts the skin brought are part of the installed fonts from now on.
    if (!RegisteredFonts.empty()) interface_->FillFontCollection();

    ZkInterface& i = *interface_;
    const std::string bg = ApplicationRecord.GetSpecialValue("contextBgColor");
    // Colours are kept as text in &H notation. Without an entry the menu background is white, and
    // further below its text colour is black.
    i.contextBgColor = bg.empty() ? "&HFFFFFF" : bg;
    // Only the word TRUE, in any case, switches the style on. Any other value leaves the current
    // setting as it is.
    if (cp1252::EqualNoCase(ApplicationRecord.GetSpecialValue("contextFontBold"), "TRUE")) i.contextFontBold = true;
    if (cp1252::EqualNoCase(ApplicationRecord.GetSpecialValue("contextFontItalic"), "TRUE")) i.contextFontItalic = true;
    const std::string fontName = ApplicationRecord.GetSpecialValue("contextFontName");
    if (!fontName.empty()) i.contextFontName = fontName;
    // The named font is used only if it is installed; otherwise the menu uses NotSchrift. The font
    // list was refilled above, so a font the skin brought along passes this check.
    if (fontName.empty() || !i.CheckFont(i.contextFontName)) i.contextFontName = i.NotSchrift;
    constexpr int32_t kDefaultMenuPoints = 10;
    i.contextFontSize = kDefaultMenuPoints;
    const std::string size = ApplicationRecord.GetSpecialValue("contextFontSize");
    if (!size.empty()) {
        // The size is scaled by the twips per pixel relative to the standard. The two are equal
        // here, so 12 stays 12. A text that isn't a whole number, such as "12pt", leaves the
        // default of 10.
        if (auto v = WholeNumber(size)) i.contextFontSize = RoundHalfEven(double(TwipsPerPixelY) * *v / kTwipsPerPixel);
    }
    const std::string fore = ApplicationRecord.GetSpecialValue("contextForeColor");
    i.contextForeColor = fore.empty() ? "&H000000" : fore;
    return 0;
}

// ---------------------------------------------------------------- scene windows and masks

int32_t ZkAppMaster2::CreateSceneWindows() {
    Step("CreateSceneWindows");
    // Window i belongs to record i, and GetSceneIndex finds the same number by name. The rest of
    // the engine relies on these three agreeing.
    const int32_t n = Upper(SceneRecords);
    for (int32_t i = 1; i <= n; ++i) {
        CreateSceneWindow(i);
        if (SceneRecords[i]) SceneIndexByName.Add(SceneRecords[i]->name, i);
    }
    InitBackgroundWindow();
    return n;
}

int32_t ZkAppMaster2::CreateSceneWindow(int32_t i) {
    // The tables only grow here, so creating scene 2 again doesn't disturb scene 5. For i = 3 they
    // need four slots.
    const size_t need = size_t(i) + 1;
    if (SceneWindows.size() < need) SceneWindows.resize(need);
    if (FirstLists.size() < need) FirstLists.resize(need);
    if (SecondLists.size() < need) SecondLists.resize(need);
    if (LastLists.size() < need) LastLists.resize(need);
    auto w = std::make_unique<ZkSceneWindow>(*platform_.layer, TwipsPerPixelX, TwipsPerPixelY);
    ZkSceneWindow& win = *w;
    // The table takes ownership, replacing and destroying any earlier window at this index. The
    // reference win stays valid because the window lives on the heap and only its pointer moves.
    SceneWindows[i] = std::move(w);
    win.SetInterface(interface_.get());
    FirstLists[i].clear();
    SecondLists[i].clear();
    LastLists[i].clear();
    win.SetApplicationMaster(this);
    // Without a record the window still exists at its index, but with no position, name or mask.
    ZkTransferScene* rec = SceneRecords.size() > size_t(i) ? SceneRecords[i].get() : nullptr;
    if (rec == nullptr) return i;
    // Records hold pixels and windows take twips: 100 pixels become 1500 twips at 15 per pixel.
    // The size must be set before the mask below, which is fitted to the window as it then stands.
    win.SetLeft(rec->windowLeft * TwipsPerPixelX);
    win.SetTop(rec->windowTop * TwipsPerPixelY);
    win.SetWidth(rec->windowWidth * TwipsPerPixelX);
    win.SetHeight(rec->windowHeight * TwipsPerPixelY);
    win.SetIndex(rec->name, i);
    if (!rec->windowMask.empty()) {
        // Positions count from 1 and 0 means not found: in "main.bmp" the dot is at 5, so the name
        // is cut to 4 characters, "main". The extension goes because ResolveSceneMask works from
        // the bare name.
        if (const int32_t at = ZkToolBox2::FindLast(rec->windowMask, ".bmp"); at > 0)
            rec->windowMask.resize(size_t(at) - 1);
        if (const int32_t at = ZkToolBox2::FindLast(rec->windowMask, ".msk"); at > 0)
            rec->windowMask.resize(size_t(at) - 1);
        const std::string picPath = database_ ? database_->GetPicPath() : std::string{};
        const std::string grafik = database_ ? database_->GetGrafikstring() : std::string{};
        // The relative part is kept on its own because StaysInSkinFolder has to judge it before
        // the joined path is used.
        const std::string rel = ZkToolBox2::AddPaths(ZkToolBox2::AddPaths(picPath, grafik), rec->windowMask);
        const std::string base = ZkToolBox2::AddPaths(ApplicationPath, rel);
        // The layer reports the window's size in pixels, which is the unit the mask is built in.
        const gfx2d::Rect r = platform_.layer->GetRect(win.hwnd());
        // Only noted here, and only when a scene really has a mask; init turns it into a single
        // message once all windows are made.
        if (!regionLibrary_) regionLibraryMissing_ = true;
        // Starts without a shape. If the path leaves the skin folder or no mask can be resolved,
        // the window keeps its rectangular form and the log names the path.
        SceneMaskResult mask;
        if (StaysInSkinFolder(rel))
            mask = ResolveSceneMask(base, r.Width(), r.Height(), platform_.maskCacheFolder, regionLibrary_);
        if (mask.shape)
            platform_.layer->SetShape(win.hwnd(), std::move(*mask.shape));
        else
            Log("no Mask found: " + base);
    }
    // A scene window stays hidden after creation until ShowSceneWindow brings it up with its
    // pictures loaded.
    win.SetVisible(false);
    // PARENT set to FALSE makes the scene a window of its own. ShowSceneWindow then neither places
    // it nor gives it a parent, and it loads quick tips for itself in addition to those of the
    // background window.
    if (cp1252::EqualNoCase(rec->GetSpecialValue("PARENT"), "FALSE")) {
        win.Free = true;
        if (!interface_->CheckFont(ApplicationRecord.quicktipFont))
            ApplicationRecord.quicktipFont = interface_->NotSchrift;
        win.LoadQuicktip(ApplicationRecord.quicktipFont, ApplicationRecord.quicktipfontsize,
                         ApplicationRecord.QuicktipBackColor, ApplicationRecord.QuicktipForeColor);
    }
    if (cp1252::EqualNoCase(rec->GetSpecialValue("AlwaysOnTop"), "true")) {
        win.alwaysOnTop = true;
        win.BGHwnd = background_->hWnd();
        // A free window is kept above the program's windows by the window
        // system's stacking hints, so it never has to raise (and with that
        // activate) itself.
        if (win.Free) {
            platform_.layer->SetAlwaysOnTop(win.hwnd(), true);
            platform_.layer->SetOwner(win.hwnd(), background_->hWnd());
        }
    }
    // A freely movable scene is not put back to its recorded place when it is shown as a child
    // again, so it stays where it was moved.
    if (cp1252::EqualNoCase(rec->GetSpecialValue("FREEMOVEABLE"), "true")) {
        win.freeMoveable = true;
        win.BGHwnd = background_->hWnd();
    }
    return i;
}

void ZkAppMaster2::InitBackgroundWindow() { background_->SetApplicationMaster(this); }

namespace {
// A window of the layer as the region library's target.
class LayerRegionTarget : public gfx2d::RegionTarget {
public:
    // Borrows the layer by reference, so the target must not outlive it; ApplyWindowMask keeps it
    // just for the length of one call.
    LayerRegionTarget(window::WindowLayer& layer, WindowId id) : layer_(layer), id_(id) {}
    bool ApplyRegion(gfx2d::Region region, bool) override {
        // The window may have been destroyed in the meantime. False tells the library that nothing
        // was applied.
        if (!layer_.Exists(id_)) return false;
        layer_.SetShape(id_, region);
        return true;
    }
    gfx2d::Rect RegionLimit() const override {
        // The region is given in the window's own coordinates, so the limit starts at 0,0: a
        // window of 640 by 480 at 300,200 gives 0,0 to 640,480.
        const gfx2d::Rect r = layer_.GetRect(id_);
        return gfx2d::Rect::FromSize(0, 0, r.Width(), r.Height());
    }

private:
    window::WindowLayer& layer_;
    WindowId id_;
};
}  // namespace

void ZkAppMaster2::ApplyWindowMask(WindowId hwnd, const std::string& regionFile, int32_t widthTwips,
                                   int32_t heightTwips) {
    // A mask file that can't be found, or a missing library, leaves the window with the shape it
    // has.
    const auto file = FindSkinFile(regionFile);
    if (!file || !regionLibrary_) return;
    // The library works in pixels: 9600 twips at 15 per pixel are 640.
    const int32_t w = RoundHalfEven(double(widthTwips) / TwipsPerPixelX);
    const int32_t h = RoundHalfEven(double(heightTwips) / TwipsPerPixelY);
    LayerRegionTarget target(*platform_.layer, hwnd);
    regionLibrary_.apply(&target, file->string(), w, h);
}

ZkSceneWindow* ZkAppMaster2::Window(int32_t index) const {
    // Returns null for 0, negative and too large indices and for empty slots, so callers can pass
    // on any index and need to test only the pointer. The engine keeps ownership.
    return index >= 1 && size_t(index) < SceneWindows.size() ? SceneWindows[size_t(index)].get() : nullptr;
}

ZkElement* ZkAppMaster2::Element(int32_t index) const {
    // Follows the same rule as Window; after UnloadAll the table is empty and every index gives
    // null.
    return index >= 1 && size_t(index) < Elements.size() ? Elements[size_t(index)].get() : nullptr;
}

// ---------------------------------------------------------------- show and placement

void ZkAppMaster2::SetScene(int32_t parentindex, const std::vector<int32_t>& childIndices) {
    // Must come first, because it resets all scene states, including the visible marks set in the
    // next lines.
    HideAllScenes();
    if (parentindex >= 0 && size_t(parentindex) < SceneStates.size()) SceneStates[parentindex].visible = true;
    for (int32_t c : childIndices)
        if (c != 0) AttachChildScene(c, parentindex);
    // Reads the visible marks and parents set above, so it has to follow the attaching of the
    // children.
    ShowSceneWindow(parentindex);
    // The children lie in the order given, the last on top: a scene shown
    // over another (the pool over a generator) is not hidden beneath it for
    // coming earlier in the skin's list. Free windows keep their own stacking.
    for (int32_t c : childIndices) {
        // Reduces a combined code to its child index as AttachChildScene does: 20005 becomes 5.
        if (c >= kNestedSceneCode) c %= kNestedSceneSplit;
        // A child without a parent window isn't part of the stack being arranged here, so it isn't
        // raised.
        if (c <= 0 || size_t(c) >= SceneStates.size() || SceneStates[c].parentHwnd == kNoWindow) continue;
        if (ZkSceneWindow* w = Window(c); w != nullptr && !w->Free) platform_.layer->Raise(w->hwnd());
    }
}

void ZkAppMaster2::AttachChildScene(int32_t c, int32_t p) {
    // A combined code names its own parent and overrides the one passed in: with p = 1, code 20005
    // puts scene 5 under scene 2, while a plain 5 goes under scene 1.
    if (c >= kNestedSceneCode) {
        p = c / kNestedSceneSplit;
        c = c % kNestedSceneSplit;
    }
    if (c < 0 || size_t(c) >= SceneStates.size()) return;
    SceneStates[c].visible = true;
    SceneStates[c].parentIndex = p;
    // Keeps the parent's window as well as its index, so ShowSceneWindow needs no second lookup. A
    // parent without a window gives kNoWindow.
    SceneStates[c].parentHwnd = Window(p) ? Window(p)->hwnd() : kNoWindow;
}

void ZkAppMaster2::HideAllScenes() {
    // Clears the marks and parents of all scenes, so anything that should be visible afterwards
    // has to be marked again.
    for (SceneState& s : SceneStates) s = SceneState{};
    VisibleScenes.clear();
    for (int32_t i = 1; i <= Upper(SceneWindows); ++i) {
        ZkSceneWindow* w = Window(i);
        if (w == nullptr) continue;
        w->SetVisible(false);
        w->UnloadPictureBoxes();
        // Detached from its old parent too, since the next arrangement may place the scene under a
        // different one.
        platform_.layer->SetParent(w->hwnd(), kNoWindow);
        w->parent_Hwnd = kNoWindow;
    }
    CloseOpenLists(false);
}

// Places and shows the marked scenes first and the main scene p last. The scene states must
// already be set, as SetScene does. All sizes are compared in twips, so the screen size is
// converted at the start.
void ZkAppMaster2::ShowSceneWindow(int32_t p) {
    ZkSceneWindow* main = Window(p);
    window::WindowLayer& layer = *platform_.layer;
    const window::Size screen = layer.ScreenSize();
    const int32_t screenW = screen.width * TwipsPerPixelX, screenH = screen.height * TwipsPerPixelY;
    VisibleScenes.clear();
    MainSceneIndex = p;
    if (OnBlack && main) {
        // A scene 800 pixels wide on a 1920 pixel screen gives (28800 - 12000) / 2 = 8400 twips,
        // which GetCenterX returns as 560 pixels.
        CenterOffsetX = RoundHalfEven((screenW - main->width()) / 2.0);
        CenterOffsetY = RoundHalfEven((screenH - main->height()) / 2.0);
    }
    // The main scene heads the list even if it has no window; users of the list look each entry up
    // through Window and pass over a null.
    VisibleScenes.push_back(p);
    for (int32_t i = 1; i <= Upper(SceneStates); ++i) {
        if (i == p) continue;
        ZkSceneWindow* w = Window(i);
        if (w == nullptr) continue;
        // Scenes that aren't part of the new arrangement also give back their pictures, so that
        // only visible ones hold them.
        if (!SceneStates[i].visible) {
            w->SetVisible(false);
            w->UnloadPictureBoxes();
            continue;
        }
        VisibleScenes.push_back(i);
        // A free window keeps its place on the screen and has no parent; it is only made visible
        // and given its pictures.
        if (!w->Free) {
            const ZkTransferScene* rec = SceneRecords[i].get();
            if (!w->freeMoveable && rec)
                layer.SetRect(w->hwnd(), gfx2d::Rect::FromSize(rec->windowLeft, rec->windowTop, rec->windowWidth,
                                                               rec->windowHeight));
            const WindowId parent = SceneStates[i].parentHwnd;
            // A parent window that no longer exists is not handed to the layer. The child then
            // keeps the parent it has.
            if (parent == kNoWindow || layer.Exists(parent)) layer.SetParent(w->hwnd(), parent);
            w->parent_Hwnd = parent;
        }
        w->SetVisible(true);
        w->LoadPictureBoxes();
    }
    // Without a main window the children are already shown; only the stored rectangles are brought
    // up to date, and the background is left as it is.
    if (main == nullptr) {
        UpdateSceneRect(-1);
        return;
    }
    // Runs once in the life of the engine: it centres the main scene and sets two one-time marks,
    // one to move the background there and one to lay out all scenes a second time.
    if (!FirstShowDone) {
        main->SetLeft(RoundHalfEven((screenW - main->width()) / 2.0));
        main->SetTop(RoundHalfEven((screenH - main->height()) / 2.0));
        FirstShowDone = MoveBackgroundPending = RelayoutPending = true;
    }
    const ZkTransferScene* rec = SceneRecords[p].get();
    // On black the background fills the screen, so the scene itself is shifted by the centre
    // offset: a recorded left of 0 becomes 560 in the example above.
    if (OnBlack) {
        if (rec)
            layer.SetRect(main->hwnd(),
                          gfx2d::Rect::FromSize(rec->windowLeft + RoundHalfEven(double(CenterOffsetX) / TwipsPerPixelX),
                                                rec->windowTop + RoundHalfEven(double(CenterOffsetY) / TwipsPerPixelY),
                                                rec->windowWidth, rec->windowHeight));
    } else {
        // The centred position passes from the scene to the background window. The scene then goes
        // to 0,0, because from here on it is a child placed inside the background.
        if (MoveBackgroundPending) {
            background_->Move(main->left(), main->top(), background_->Width(), background_->Height());
            main->SetLeft(0);
            main->SetTop(0);
            MoveBackgroundPending = false;
        }
        // Keeps the background where it is, even if the user has moved it, and fits its size to
        // the scene now shown.
        background_->Move(background_->Left(), background_->Top(), main->width(), main->height());
        if (rec)
            layer.SetRect(main->hwnd(),
                          gfx2d::Rect::FromSize(rec->windowLeft, rec->windowTop, rec->windowWidth, rec->windowHeight));
    }
    // The scene is placed and attached before it becomes visible, and the background follows last,
    // so that the content is there when the window appears.
    layer.SetParent(main->hwnd(), background_->hWnd());
    main->parent_Hwnd = background_->hWnd();
    main->SetVisible(true);
    main->LoadPictureBoxes();
    background_->SetVisible(true);
    // AttachSceneWindows calls this method again, but clears the mark beforehand, so the second
    // pass skips this block and the recursion ends after one level.
    if (RelayoutPending) {
        AttachSceneWindows(p);
        RelayoutPending = false;
        layer.Invalidate(background_->hWnd());
    }
    UpdateSceneRect(-1);
    FocusModalScene();
}

void ZkAppMaster2::FocusModalScene() {
    // With no modal scene the index is 0 and Window gives null. A dialog that isn't shown doesn't
    // get the focus; ShowSceneWindow tries again after each change of scene.
    ZkSceneWindow* w = Window(modalScene_);
    if (w != nullptr && platform_.layer->IsShown(w->hwnd())) platform_.layer->SetFocus(w->hwnd());
}

void ZkAppMaster2::AttachSceneWindows(int32_t p) {
    RelayoutPending = false;
    // ShowSceneWindow empties and refills VisibleScenes, so the scenes shown so far are held in a
    // copy. They are detached first and get their parents back when the scene is shown again.
    const std::vector<int32_t> shown = VisibleScenes;
    for (int32_t s : shown)
        if (s != p)
            if (ZkSceneWindow* w = Window(s)) platform_.layer->SetParent(w->hwnd(), kNoWindow);
    ShowSceneWindow(p);
}

void ZkAppMaster2::UpdateSceneRect(int32_t s) {
    // -1 stands for all visible scenes. In either case the background follows, as the scenes lie
    // inside it.
    if (s == -1) {
        for (int32_t v : VisibleScenes)
            if (ZkSceneWindow* w = Window(v)) w->UpdateRect();
    } else if (ZkSceneWindow* w = Window(s)) {
        w->UpdateRect();
    }
    background_->UpdateRect();
}

// No density (0 twips per pixel) gives no offset rather than a division by zero.
int32_t ZkAppMaster2::GetCenterX() const {
    return TwipsPerPixelX == 0 ? 0 : RoundHalfEven(double(CenterOffsetX) / TwipsPerPixelX);
}
int32_t ZkAppMaster2::GetCenterY() const {
    return TwipsPerPixelY == 0 ? 0 : RoundHalfEven(double(CenterOffsetY) / TwipsPerPixelY);
}

int32_t ZkAppMaster2::GetSceneIndex(const std::string& scenename) const {
    // An unnamed scene gives 0, which is no valid scene index.
    return scenename.empty() ? 0 : SceneIndexByName.Get(scenename);
}

WindowId ZkAppMaster2::GetSceneWindowHwnd(int32_t index) const {
    // Index 0 means the background window here, unlike in Window, where it gives null.
    if (index == 0) return background_->hWnd();
    const ZkSceneWindow* w = Window(index);
    return w ? w->hwnd() : kNoWindow;
}

int32_t ZkAppMaster2::Intern_CreateShapeBox(int32_t sceneIndex, ZkElement* parentobject) {
    ZkSceneWindow* w = Window(sceneIndex);
    return w ? w->CreateShapeBox(parentobject) : 0;
}

// ---------------------------------------------------------------- modal scenes and scene position

int32_t ZkAppMaster2::Scene_SetSceneModal(int32_t sceneIndex) {
    // Every scene but the dialog is marked as not allowed to send, so input elsewhere has no
    // effect until Scene_ResetSceneModal.
    for (int32_t i = 1; i <= Upper(SceneWindows); ++i) {
        ZkSceneWindow* w = Window(i);
        if (w == nullptr) continue;
        // The dialog itself is always let through, even when an earlier modal
        // call blocked it: otherwise its answers could never arrive.
        w->ichDarfNichtSenden = i != sceneIndex;
    }
    // Remembered so that ShowSceneWindow can give the dialog the focus again after the scenes are
    // rearranged.
    modalScene_ = Window(sceneIndex) != nullptr ? sceneIndex : 0;
    FocusModalScene();
    return 0;
}

int32_t ZkAppMaster2::Scene_ResetSceneModal() {
    // Releases all windows, whichever scene was modal. Calls don't nest: one reset ends any number
    // of earlier modal calls.
    for (int32_t i = 1; i <= Upper(SceneWindows); ++i)
        if (ZkSceneWindow* w = Window(i)) w->ichDarfNichtSenden = false;
    modalScene_ = 0;
    return 0;
}

int32_t ZkAppMaster2::Scene_StartFrame(int32_t sceneIndex, int32_t framstartX, int32_t framestartY, int32_t LockLeft,
                                       int32_t LockRight, int32_t LockTop, int32_t LockBottom) {
    if (ZkSceneWindow* w = Window(sceneIndex))
        w->StartFrame(framstartX, framestartY, LockLeft, LockRight, LockTop, LockBottom);
    return 0;
}

int32_t ZkAppMaster2::Scene_StartFrame2(int32_t sceneIndex, int32_t framstartX, int32_t framestartY, int32_t LockLeft,
                                        int32_t LockRight, int32_t LockTop, int32_t LockBottom, int32_t constWidth,
                                        int32_t constHeight) {
    if (ZkSceneWindow* w = Window(sceneIndex))
        w->StartFrame(framstartX, framestartY, LockLeft, LockRight, LockTop, LockBottom, constWidth, constHeight);
    return 0;
}

int32_t ZkAppMaster2::Scene_StopFrame(int32_t sceneIndex, int32_t& frameLeft, int32_t& frameTop, int32_t& frameRight,
                                      int32_t& frameBottom) {
    // The four results are written only if the scene has a window; otherwise the caller's values
    // stay as they were.
    if (ZkSceneWindow* w = Window(sceneIndex)) w->HideFrame(frameLeft, frameTop, frameRight, frameBottom);
    return 0;
}

int32_t ZkAppMaster2::Scene_ResetScenePos(int32_t sceneIndex) {
    ZkSceneWindow* w = Window(sceneIndex);
    if (w == nullptr) return 0;
    // A window can exist without a record. One is added then, so that the placement below always
    // has something to read.
    if (SceneRecords.size() <= size_t(sceneIndex)) SceneRecords.resize(size_t(sceneIndex) + 1);
    if (!SceneRecords[sceneIndex]) SceneRecords[sceneIndex] = std::make_unique<ZkTransferScene>();
    const ZkTransferScene& rec = *SceneRecords[sceneIndex];
    // A free scene is a window of its own on the screen, while its record
    // places it in the skin's area; on black that area is centred.
    const bool centred = w->Free && OnBlack;
    // With a centre offset of 560, a recorded left of 40 puts a free scene at 600 on the screen.
    // Other scenes are placed relative to their parent and need no offset.
    const int32_t dx = centred ? GetCenterX() : 0, dy = centred ? GetCenterY() : 0;
    platform_.layer->SetRect(
        w->hwnd(), gfx2d::Rect::FromSize(rec.windowLeft + dx, rec.windowTop + dy, rec.windowWidth, rec.windowHeight));
    platform_.layer->Raise(w->hwnd(), false);
    return 0;
}

int32_t ZkAppMaster2::Scene_ShowSceneOnTop(int32_t, bool) { return 0; }

int32_t ZkAppMaster2::ActivateDragDrop(int32_t elementindex, bool dragdrop) {
    if (ZkElement* e = Element(elementindex)) e->ActivateDragDrop(dragdrop);
    return 0;
}

// ---------------------------------------------------------------- what the windows call

std::string ZkAppMaster2::GetKonstante(const std::string& key) {
    // Gives an empty text before LoadTexts has run and again after UnloadAll.
    return textMaster_ ? textMaster_->GetText(key) : std::string{};
}

ZkElement* ZkAppMaster2::GetElement(const std::string& name) const {
    // The name is checked first, so an unknown one gives null and not whatever index the table
    // would return. A known name can also give null while its element isn't created.
    if (name.empty() || !ElementIndexByName.Has(name)) return nullptr;
    return Element(ElementIndexByName.Get(name));
}

// A key held down keeps quick tips away; every key restarts their delay.
int32_t ZkAppMaster2::KeyDown(int32_t KeyCode, int32_t Shift) {
    quicktipLock = true;
    lastInputTime = Now();
    Quicktip_Control();
    // The host hears of the key last, when the engine's own state is up to date. Without a host,
    // as after UnloadAll, the key is dropped.
    if (host_) host_->KeyDownEvent(KeyCode, Shift);
    return 0;
}

int32_t ZkAppMaster2::KeyUp(int32_t KeyCode, int32_t Shift) {
    quicktipLock = false;
    lastInputTime = Now();
    Quicktip_Control();
    if (host_) host_->KeyUpEvent(KeyCode, Shift);
    return 0;
}

int32_t ZkAppMaster2::SendMatrixBefehl(const std::string& Elementname, int32_t elementindex, int32_t MatrixelementX,
                                       int32_t MatrixelementY, int32_t ElementStatus) {
    // The missing last value tells the host that no shortcut caused this event;
    // SendMatrixBefehlEvent is the counterpart that passes one.
    if (host_)
        host_->MatrixEvent(Elementname, elementindex, MatrixelementX, MatrixelementY, ElementStatus, std::nullopt);
    return 0;
}

int32_t ZkAppMaster2::SendMatrixBefehlEvent(const std::string& Elementname, int32_t elementindex,
                                            int32_t MatrixelementX, int32_t MatrixelementY, int32_t ElementStatus,
                                            int32_t ShortcutEvent) {
    if (host_)
        host_->MatrixEvent(Elementname, elementindex, MatrixelementX, MatrixelementY, ElementStatus, ShortcutEvent);
    return 0;
}

int32_t ZkAppMaster2::SendMausDown(int16_t b, int16_t s, float x, float y, const std::string& n, int32_t i) {
    // Mouse messages are passed on unchanged. The 0 returned is the same with or without a host,
    // so it says nothing about delivery.
    if (host_) host_->MausDown(b, s, x, y, n, i);
    return 0;
}
int32_t ZkAppMaster2::SendMausUp(int16_t b, int16_t s, float x, float y, const std::string& n, int32_t i) {
    if (host_) host_->MausUp(b, s, x, y, n, i);
    return 0;
}
int32_t ZkAppMaster2::SendMausMove(int16_t b, int16_t s, float x, float y, const std::string& n, int32_t i) {
    if (host_) host_->MausMove(b, s, x, y, n, i);
    return 0;
}

void ZkAppMaster2::OLEDragDrop(ZkDropData& data, int32_t& Effect, int16_t b, int16_t s, float x, float y,
                               const std::string& n, int32_t i) {
    // Effect is a reference, so the host's answer goes straight back to the caller; without a host
    // it keeps the value it came with.
    if (host_) host_->OLEDragDropEvent(data, Effect, b, s, x, y, n, i);
}

void ZkAppMaster2::OLEDragOver(ZkDropData& data, int32_t& Effect, int16_t b, int16_t s, float x, float y, int16_t State,
                               const std::string& n, int32_t i) {
    if (host_) host_->OLEDragOverEvent(data, Effect, b, s, x, y, State, n, i);
}

void ZkAppMaster2::Universalereignis(const std::string& EventName, std::vector<ZkValue>& values) {
    if (!host_) return;
    // An empty value marks the first one the caller left out: the host gets
    // exactly the values before it, and what it changes of them comes back.
    const auto missing = std::find_if(values.begin(), values.end(),
                                      [](const ZkValue& v) { return std::holds_alternative<std::monostate>(v); });
    if (missing == values.end()) {
        host_->Universalereignis(EventName, values);
        return;
    }
    // From the values 1, "a", empty, 5 the host gets the first two. Their changed contents are
    // moved back below, while the empty value and the 5 stay as they were.
    std::vector<ZkValue> given(values.begin(), missing);
    host_->Universalereignis(EventName, given);
    std::move(given.begin(), given.end(), values.begin());
}

void ZkAppMaster2::SendShortcut(int32_t elementindex, std::string message, int32_t Button, int32_t Shift, int32_t x,
                                int32_t y) {
    if (ZkElement* e = Element(elementindex)) e->ShortcutEvent(message, Button, Shift, x, y);
}

int32_t ZkAppMaster2::SetShortcut(int32_t sceneIndex, int32_t elementindex, const std::string& message, int16_t key,
                                  int16_t Shift) {
    if (sceneIndex >= 1 && size_t(sceneIndex) < SceneWindows.size() && SceneWindows[size_t(sceneIndex)])
        SceneWindows[size_t(sceneIndex)]->AddShortcutTarget(elementindex, message, key, Shift);
    return 0;
}

void ZkAppMaster2::ElementMausUp(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                                 int32_t sceneIndex, int32_t) {
    // The engine handles the event first. The window is looked up only afterwards, because
    // handling it may have taken the scene down.
    MausUp(Button, Shift, x, y, scenename, sceneIndex);
    ZkSceneWindow* w = Window(sceneIndex);
    if (w && w->SendMausEvents) SendMausUp(int16_t(Button), int16_t(Shift), float(x), float(y), scenename, sceneIndex);
}

void ZkAppMaster2::SendBefehl(const std::string& befehlName, const std::string& befehlvalue,
                              const std::string& Elementname, int32_t elementindex, const std::string& scrollerValue) {
    // The pairs are the call's own: a host that answers with further commands
    // (nested SendBefehl) leaves the remaining pairs as they were.
    const auto pairs = SplitCommand(befehlName, befehlvalue);
    // An empty scroller value is passed as no value at all, so the host can tell a command without
    // a scroller from one that has it.
    const std::optional<std::string> scroller =
        scrollerValue.empty() ? std::nullopt : std::optional<std::string>(scrollerValue);
    // host_ is tested again for each pair, because a command may make the host call UnloadAll,
    // which clears the pointer while this loop is still running.
    for (const auto& [name, value] : pairs)
        if (host_) host_->ZkBefehl(name, value, Elementname, elementindex, scroller);
}

// ---------------------------------------------------------------- shutdown

// Takes the skin down in a fixed order: what refers to other objects goes
// before what it refers to. Each step copes with what is already gone, so
// the call is safe before init, twice in a row, and from inside an element's
// own event. The service objects that elements, windows and the host may
// still hold pointers to (the interface object, the background window, the
// source master) are emptied rather than destroyed.
void ZkAppMaster2::UnloadAll() {
    if (introWindow_ != window::kNoWindow) platform_.layer->Destroy(introWindow_);
    introWindow_ = window::kNoWindow;
    introScreen_ = gfx2d::Surface();
    // 1, 2. Fonts the start-up registered, then the running effects.
    if (platform_.fonts)
        for (const std::string& f : RegisteredFonts)
            if (auto file = FindSkinFile(ApplicationPath + f)) platform_.fonts->RemoveFontFile(file->string());
    // Cleared after the fonts were removed, since their names were needed for that. A second call
    // then finds nothing left to remove.
    FontFiles.clear();
    RegisteredFonts.clear();
    for (WorkCollection* c : {&resizerColl, &pressColl, &animColl, &pushColl, &playControlColl}) c->Clear();
    AnimationOnElements.Clear();
    AnimationOffElements.Clear();
    // 3. The scenes' element lists and the open lists.
    FirstLists.clear();
    SecondLists.clear();
    LastLists.clear();
    openListColl.Clear();
    // 4. The wheel slot.
    UnhookMouseWheel();
    // 5, 6. Pictures, then every window out of sight.
    sourceMaster_.DeLoadAll();
    // Has to run while the scene windows still exist, because it hides each one, releases its
    // pictures and detaches it.
    HideAllScenes();
    if (background_) background_->SetVisible(false);
    // 7. The elements, each asked to let go first. An element's UnloadAll may
    // call back into the engine, so the table is re-read every time.
    for (size_t i = 1; i < Elements.size(); ++i) {
        // Slot 0 and elements already gone are empty.
        if (!Elements[i]) continue;
        Elements[i]->UnloadAll();
        // The element's own UnloadAll may have shortened the table, so the index is checked again
        // before the slot is touched.
        if (i < Elements.size()) Elements[i].reset();
    }
    Elements.clear();
    elementClasses_.clear();
    // 8 - 10. Window drags, the database and the element records.
    dragSceneColl.Clear();
    // Only the database's share of the text and persistence objects ends here. The engine holds
    // its own, so both are still valid when they are unloaded below.
    database_.reset();
    ElementRecords.clear();
    // 11. Texts, persistence sets, source pictures; the interface object
    // forgets the host, the wheel and any pending dialog.
    if (textMaster_) textMaster_->UnloadAll();
    textMaster_.reset();
    if (persistance_) persistance_->UnloadAll();
    persistance_.reset();
    sourceMaster_.UnloadAll();
    if (interface_) {
        interface_->SetComObject(nullptr);
        interface_->findDialogName.clear();
        interface_->MouseWheelElement = 0;
        interface_->WheelHookWindow = window::kNoWindow;
    }
    // This table holds plain addresses of the element records freed above, so it must not keep its
    // entries.
    ElementRecordsByName.Clear();
    // 12 - 14. Bitmap records, the name tables and the remaining collections.
    BitmapRecords.clear();
    BitmapsByName.Clear();
    ElementIndexByName.Clear();
    playingColl.Clear();
    FadingElements.Clear();
    scrollControlColl.Clear();
    matrixColl.Clear();
    ActiveElementLists.clear();
    ComboBoxes.clear();
    BarRulers.clear();
    DrumMatrices.clear();
    holdColl.Clear();
    // 15. The host hears nothing more.
    host_ = nullptr;
    // 16. Scene and application records.
    SceneRecords.clear();
    SceneStates.clear();
    // A fresh record keeps paths, quick tip settings and special values of this skin from showing
    // up in the next one.
    ApplicationRecord = ZkTransferApplication{};
    // 17, 18. The background window lets go of the engine; the scene windows
    // go.
    if (background_) background_->UnloadAll();
    // Each window is asked to let go before any is destroyed, so a window still finds the others
    // in the table while it unloads. Empty slots, slot 0 among them, are passed over.
    for (size_t i = 0; i < SceneWindows.size(); ++i)
        if (SceneWindows[i]) SceneWindows[i]->UnloadAll();
    SceneWindows.clear();
    // 19. The scene names and the shown scenes.
    SceneIndexByName.Clear();
    VisibleScenes.clear();
    if (cursorObject_) cursorObject_->UnloadAll();
    cursorObject_.reset();
}

}  // namespace kv::skin
