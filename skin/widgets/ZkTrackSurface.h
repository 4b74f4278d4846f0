#pragma once
// The drum track (type keyword DRUMTRACK) and the track window (TRACKWINDOW):
// rectangles of a scene that the host fills with its own track display. They
// draw nothing. A direct push sends the element's command, then opens the
// element's context menu when a "CONTEXTMENU" special named one (a later
// special of that name replaces the menu). The track window also hands out
// the handle of its Passive picture, which every element showing the same
// file shares.
#include <cstdint>
#include <memory>
#include <string>

#include "skin/widgets/MusicWidget.h"

namespace kv::skin {

class ZkContextMenu;

class ZkTrackSurface : public MusicWidget {
public:
    explicit ZkTrackSurface(MusicWidgetKind kind);
    ~ZkTrackSurface() override;

    // Pushes on a hit (the command goes out first), then opens the menu at
    // the cursor; answers the strict inside test.
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;

    // ---- read by tests
    ZkContextMenu* Menu() const { return menu_.get(); }

protected:
    void TakeSpecial(ZkElementContext& context, const std::string& name, const std::string& value) override;
    // The menu and the common clean-up.
    void CleanUp();

private:
    std::unique_ptr<ZkContextMenu> menu_;
};

class ZkDrumTrack : public ZkTrackSurface {
public:
    ZkDrumTrack() : ZkTrackSurface(MusicWidgetKind::DrumTrack) {}
    void UnloadAll() override { CleanUp(); }
};

class ZkTrackwindow : public ZkTrackSurface {
public:
    ZkTrackwindow() : ZkTrackSurface(MusicWidgetKind::Trackwindow) {}
    // The engine's shutdown call does nothing here: the pictures stay until
    // the object goes, since a host may still read the shared picture.
    ~ZkTrackwindow() override { CleanUp(); }
    void UnloadAll() override {}
    // The handle of the Passive picture for "passive" (case ignored); 0 for
    // any other name or while that picture is not loaded.
    int32_t GetMemDC(const std::string& bitmapName) override;
};

}  // namespace kv::skin
