#pragma once
// The sample pool's surface (type keyword SAMPLEPOOL): draws nothing itself.
// It loads pictures for the host (its Passive picture, numbered icons
// "icon01", "icon02", ... and backgrounds "bg01", ..., each numbered without
// gaps) and hands out a picture's handle in the skin's surface table and its
// starting row, so the host copies from it with its own blits; it owns up to
// three context menus that the host opens at the cursor; a push sends its
// command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/widgets/MusicWidget.h"

namespace kv::skin {

class ZkContextMenu;

class ZkSamplePool : public MusicWidget {
public:
    static constexpr int32_t kMenus = 3;
    // Icons and backgrounds are looked for up to this number.
    static constexpr int32_t kMostPictures = 1000;

    ZkSamplePool();
    ~ZkSamplePool() override;

    void CreateElement(ZkElementContext& context) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void UnloadAll() override;

    // The handle of the named picture in the source master's table: "passive"
    // is the Passive picture, a name holding "icon" an icon by its key, else a
    // name holding "BG" a background (case ignored). 0 when there is none or
    // it is not loaded. A handle, never an address: the host reads the
    // pixels through the source master.
    int32_t GetMemDC(const std::string& bitmapName) override;
    // The row at which that picture starts behind its handle; 0 when none.
    int32_t GetMemDCHeight(const std::string& bitmapName) override;
    // Opens menu 2 for 2, menu 3 for 3, menu 1 for any other number, at the
    // cursor; answers the menu's answer (0 for a slot without a menu).
    int32_t OpenContextmenu(int32_t number) override;
    void CallContextmenu(int32_t menu) override { OpenContextmenu(menu); }

    // ---- read by tests
    int32_t IconCount() const { return int32_t(icons_.size()); }
    int32_t BackgroundCount() const { return int32_t(backgrounds_.size()); }
    // Menu slot 1..3 (null when the skin gave none).
    ZkContextMenu* Menu(int32_t slot) const;

protected:
    void TakeSpecial(ZkElementContext& context, const std::string& name, const std::string& value) override;

private:
    struct Picture {
        std::string bitmapName;
        std::unique_ptr<ZkBitmap> bitmap;  // null when the skin has no such picture record
    };
    // The icons or backgrounds of the keys prefix + 01, 02, ... up to the first gap.
    void ReadPictures(ZkElementContext& c, const std::string& prefix, std::vector<Picture>& into);
    const ZkBitmap* Find(const std::string& bitmapName) const;

    std::vector<Picture> icons_, backgrounds_;
    std::unique_ptr<ZkContextMenu> menus_[kMenus];
};

// The key of picture i: the prefix and the number with at least two digits.
std::string SamplePoolPictureKey(const std::string& prefix, int32_t i);

}  // namespace kv::skin
