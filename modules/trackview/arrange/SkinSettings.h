#pragma once
// The look of one arranger view: every size, colour, alpha and file name the
// tracks, clips, markers, play line and background draw with, read from the
// arranger constants text, and the world sizes derived from the pixel sizes.
// One world unit along the time axis is one beat; a bar of four beats is
// barLengthPixel pixels long, and the same scale holds vertically.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "modules/trackview/arrange/SkinText.h"

namespace kv::trackview {

class CSkinSettings {
public:
    CSkinSettings();
    CSkinSettings(const CSkinSettings&) = delete;
    CSkinSettings& operator=(const CSkinSettings&) = delete;

    // Every setting back to its default; with recompute the derived sizes too.
    void SetDefaults(bool recompute);
    // Parses the text at path and reads every known key from it. False, with
    // every setting as it was, when the file cannot be read. The clip colours
    // are appended to the list.
    bool Load(const std::string& path, bool recompute);
    // The derived world sizes from the pixel sizes. A bar length that is not
    // a positive number leaves them as they were and answers false.
    bool ComputeDerived();

    // A file name of the text (a picture, a font) as a path to open:
    // backslashes become slashes, a relative path starts at the folder of the
    // loaded text, and a file that is not there under the exact name is
    // looked up again ignoring the case of each name along the path.
    std::string ResolvePath(const std::string& name) const;
    // ResolvePath of ressourcesFolder followed by the name.
    std::string ResourcePath(const std::string& name) const;

    // One "key = value" line per setting, then the clip colours and the
    // derived sizes: what the text made of the look.
    std::string Dump() const;

    // What Load noted about values it could not use (also written to stderr).
    const std::vector<std::string>& Notes() const { return notes_; }
    const CSkinText& Text() const { return *text_; }

    // Keys of the arrangement.
    std::string ressourcesFolder;
    float spaceLeftPixel = 0, spaceTopPixel = 0, lengthTicks = 0;
    float crossesSize = 0;
    int32_t crossesColourRgb = 0;
    float crossesColourAlpha = 0;
    std::string crossesTexture[9];
    float trackHeightPixel = 0, barLengthPixel = 0;
    bool trackShowNumber = false;
    std::string trackFont;

    // Keys of clips.
    float clipBorderWidth = 0, clipBigger4Grab = 0, clipTextDistanceLeft = 0, clipTextDistanceTop = 0;
    float clipMinDistance = 0, clipMarkFrameDistance = 0, clipGlowBorderX = 0, clipGlowBorderY = 0;
    float clipGlowAlpha = 0, clipMinLength = 0, clipHeightPixel = 0, clipFontHeightPixel = 0;
    float clipRollOverFactorMid = 0, clipRollOverFactorGlow = 0, clipMidAlpha = 0;
    int32_t clipMarkFrameRgb = 0;
    float clipMarkFrameAlpha = 0, clipGlowingTimeSecs = 0;
    bool clipAlwaysRenderGlow = false;
    std::string clipTextureMarkFrame, clipTextureLeft, clipTextureBack, clipTextureFront, clipTextureRight;
    std::string clipFont;
    float clipFontTopAlpha = 0, clipFontBottomAlpha = 0;
    // Clip colours by index, 0xRRGGBB.
    std::vector<int32_t> clipColours;

    // Keys of the screen and the camera.
    std::string markerPicture;
    int32_t markerColour = 0;
    float markerAlpha = 0;
    bool markerShowLines = false;
    int32_t markerLinesColour = 0;
    float markerLinesAlpha = 0;
    std::string playLineWaveTexture;
    float playLineColourAlpha = 0;
    bool playLineBlendedAdded = false;
    float playLineWaveWidth = 0, playLinePos = 0, playLinePosAsPartOfScreen = 0;
    bool playLineAnotherLineOnTop = false;
    int32_t playLineAnotherLineColourRgb = 0;
    float playLineAnotherLineAlpha = 0, playLineAnotherLineWidth = 0;
    std::string playLineBackAlphaBmp;
    int32_t playLineBackColourRgb = 0;
    float playLineBackWidth = 0;
    bool playLineBackJustOnTracks = false, playLineWaveExactlyInClips = false;
    float fadeOutSize = 0;
    int32_t fadeOutToRgb = 0;
    float scrollBorder = 0, quickTipDelaySecs = 0;
    std::string fadeOutTex, backPic;
    float backPicRepeatsX = 0, backPicRepeatsY = 0;
    float backGroundC[6] = {};
    float backAnimSpeed = 0;
    float cameraFriction = 0, cameraAcceleration = 0;

    // Never read from the text.
    float beatsPerBar = 4.0f;
    // Set by the track stack while its fly-in runs (a view state the look
    // carries for everything that draws with it).
    mutable bool transitionRunning = false;

    // Derived world sizes.
    float trackHeight = 0, clipHeight = 0, clipFontHeight = 0, leftSpace = 0, topSpace = 0;

private:
    void Note(std::string text);

    std::unique_ptr<CSkinText> text_;
    std::string textFolder_;
    std::vector<std::string> notes_;
};

}  // namespace kv::trackview
