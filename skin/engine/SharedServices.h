#pragma once
// The shared service objects the skin engine's start-up works with: the tool
// box of path and text helpers, the text table, the persistence sets, the
// source master of the element pictures and the interface object through
// which elements reach the engine. Only what the start-up and the scene
// windows use is here.
//
// Skin paths use "\" as written in the skin; they become native paths (with
// each component matched without regard to case) only when a file is touched.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kv/skin/database.h"
#include "skin/engine/EngineTypes.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::skin {

class ZkAppMaster2;

// The existing file a skin path names (separators of either kind, case
// ignored per component), or nothing.
std::optional<std::filesystem::path> findSkinFile(const std::string& path);
// The native spelling of a skin path, whether or not the file exists.
std::filesystem::path nativeSkinPath(const std::string& path);
// False for a path named by the skin, relative to its folder, that would lead
// out of that folder (".." above it, or a drive).
bool staysInSkinFolder(const std::string& relative);

class ZkToolBox2 {
public:
    // The first path with a separator appended unless it ends in one, then the
    // second without a leading separator.
    static std::string AddPaths(const std::string& first, const std::string& second);
    static bool CheckFile(const std::string& path);
    // 1-based position of the last occurrence of part, case ignored; 0 if none.
    static int32_t FindLast(const std::string& text, const std::string& part);
    static std::string NormalizePath(const std::string& path);
    static std::string GetWindowsVersion();
};

class ZkInterface;

class ZkTextMaster : public TextKeyResolver {
public:
    void SetInterface(ZkInterface* i) { interface_ = i; }
    void SetToolObject(ZkToolBox2* t) { tools_ = t; }
    // -1 when the file is missing, else the number of texts read.
    int32_t ReadTexte(const std::string& path);
    std::string GetText(const std::string& key) override;
    void UnloadAll() override { texts_.clear(); }

private:
    ZkInterface* interface_ = nullptr;
    ZkToolBox2* tools_ = nullptr;
    NameIndex<std::string> texts_;
};

// The ten persistence sets of key/value texts.
class ZkPersistanceMaster2 {
public:
    static constexpr int32_t kSets = 10;
    // -1 when the file is missing, else 1.
    int32_t ReadIni(const std::string& path);
    // Written to a temporary file and renamed into place; false on failure.
    bool WriteIni(const std::filesystem::path& path) const;
    std::string Get(int32_t set, const std::string& key) const;
    void Set(int32_t set, const std::string& key, const std::string& value);

private:
    std::map<int32_t, std::vector<std::pair<std::string, std::string>>> sets_;
};

class ZkSourceMaster {
public:
    void SetInterface(ZkInterface* i) { interface_ = i; }
    void SetAppPath(const std::string& p) { appPath_ = p; }
    void SetPicPath(const std::string& p);
    const std::string& appPath() const { return appPath_; }
    const std::string& picPath() const { return picPath_; }
    bool NoLoadBreakEvents = false;
    // True when the graphics block "data00.bin" is in the folder.
    bool CheckBlockDatei(const std::string& folder);
    // Keeps the switch and the folder. The block's picture format belongs to
    // the image loader, which reads it when the pictures are loaded.
    void BMPBlockbearbeitung(bool present, const std::string& folder);
    bool blockPresent() const { return blockPresent_; }
    const std::string& blockFolder() const { return blockFolder_; }

private:
    ZkInterface* interface_ = nullptr;
    std::string appPath_, picPath_, blockFolder_;
    bool blockPresent_ = false;
};

class ZkInterface {
public:
    explicit ZkInterface(window::FontLibrary* fonts = nullptr) : fonts_(fonts) {}
    void SetAppMaster(ZkAppMaster2* engine) { engine_ = engine; }
    ZkAppMaster2* appMaster() const { return engine_; }

    std::string WindowsVersion;
    std::string appPath;
    std::string picPath;
    std::string GrafikPath;
    bool SPY = false;
    bool useNoSkin = false;
    bool useContextList = false;
    std::string NotSchrift;
    std::string contextBgColor;
    bool contextFontBold = false;
    bool contextFontItalic = false;
    std::string contextFontName;
    int32_t contextFontSize = 0;
    std::string contextForeColor;

    // The installed screen fonts, each under its own name.
    void FillFontCollection();
    const NameIndex<std::string>& fontCollection() const { return fontCollection_; }
    // Installed, and "test" at 10 points measures 1..100 by 1..50 pixels. The
    // verdict is remembered per name.
    bool CheckFont(const std::string& name);
    const std::string& workingFonts() const { return working_; }
    const std::string& failingFonts() const { return failing_; }

    // An element's command to the host, through the engine.
    void BefehlDown(const std::string& befehlName, const std::string& befehlvalue, const std::string& Elementname,
                    int32_t elementindex, int32_t scrollerValue);
    void ElementMouse_Down(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                           int32_t sceneIndex, int32_t elementindex);
    void ElementMouse_Up(int32_t Button, int32_t Shift, int32_t x, int32_t y, const std::string& scenename,
                         int32_t sceneIndex, int32_t elementindex);

private:
    window::FontLibrary* fonts_;
    ZkAppMaster2* engine_ = nullptr;
    NameIndex<std::string> fontCollection_;
    std::string working_, failing_;
};

}  // namespace kv::skin
