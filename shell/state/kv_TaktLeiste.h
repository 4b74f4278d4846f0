#pragma once
// A bar ruler: a row of skin text cells above a song view showing bar
// numbers, the bar at the play position and the bars of the loop range in
// three colours; a click on it gives a play position, a dragged frame a loop
// range. It knows nothing of scenes or the audio side: the ruler glue lays it
// out, hands its state from scene to scene and sends loop ranges on.
// Bars count from 1 (at most 1000); cells from 1.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/state/SkinEngine.h"

namespace kv::shell {

class kv_TaktLeiste {
public:
    static constexpr int32_t kPassive = 0, kPlay = 1, kLoop = 2;
    static constexpr int32_t kMaxBar = 1000;

    std::string loopColor, passiveColor, playColor;
    int32_t loopStart = 0, loopEnd = 0;

    int32_t GetTaktAnzahl() const { return static_cast<int32_t>(status_.size()) - 1; }
    int32_t GetTaktstatus(int32_t index) const;
    void SetTaktstatus(int32_t index, int32_t taktstatus);
    int32_t GetLoopStart() const { return loopStart; }
    void SetLoopStart(int32_t v) { loopStart = v; }
    int32_t GetLoopEnd() const { return loopEnd; }
    void SetLoopEnd(int32_t v) { loopEnd = v; }
    const std::string& GetLastSceneID() const { return lastScene_; }
    void SetLastSceneID(const std::string& id) { lastScene_ = id; }

    // Stores the colours and recolours every cell by its status (nothing drawn).
    void SetColors(const std::string& PassiveColor, const std::string& ActiveColor, const std::string& LoopColor);
    // Lays out the ruler; top and height are not used.
    void init(int32_t visibleelemente, int32_t elemente, int32_t left, int32_t top, int32_t elementWidth,
              int32_t elementHeight, int32_t Elementnameoffset, int32_t leisteOffset);
    // A click (a frame narrower than a fifth of a cell) or a frame: answers the
    // play position afterwards. The caller's coordinates come back ordered.
    int32_t FrameCheck(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom, int32_t& scrollPosDown,
                       int32_t& scrollPosUp);
    // Draws the changed cells into "<scene prefix>TAKT_nn" (an empty prefix:
    // the one used last, which the caller's text then receives).
    void upDate(SkinEngine& engine, std::string& sceneIdentification, bool Paintforceflag);

    int32_t PlayPos() const { return playPos_; }
    // The old play bar goes back to loop or passive, the new one is marked.
    void PlayPos(int32_t vData);
    int32_t ScrollPos() const { return scrollPos_; }
    void ScrollPos(int32_t vData) { scrollPos_ = vData; }

    // Bars first..last back to passive; both arguments become 0.
    void ResetLoop(int32_t& first, int32_t& last);
    void MarkLoopBars(int32_t& first, int32_t& last);
    int32_t BarAtX(int32_t& x) const;
    static void OrderPair(int32_t& a, int32_t& b);

    // The cell's element name without the scene prefix, e.g. "TAKT_01".
    std::string CellName(int32_t cell) const;
    // How many cells the ruler shows.
    int32_t CellCount() const { return static_cast<int32_t>(cells_.size()) - 1; }

private:
    struct Cell {
        int32_t bar = 0, left = 0, right = 0, status = 0;
        std::string name, colour;
    };
    const std::string& ColourOf(int32_t status) const;

    int32_t nameOffset_ = 0;
    int32_t lastPlay_ = 0;
    std::string lastScene_;
    int32_t rulerLeft_ = 0, rulerRight_ = 0;
    std::vector<int32_t> status_ = std::vector<int32_t>(1, 0);
    std::vector<Cell> cells_ = std::vector<Cell>(1);
    int32_t scrollPos_ = 0, playPos_ = 0;
    int32_t elementWidth_ = 0, rulerOffset_ = 0;
};

}  // namespace kv::shell
