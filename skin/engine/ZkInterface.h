#pragma once
// The interface object every element shares: its channel back to the engine,
// and the font checks the start-up makes.
#include <cstdint>
#include <string>

#include "skin/engine/EngineTypes.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::skin {

class ZkAppMaster2;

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
