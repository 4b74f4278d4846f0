// Scene and window members of the engine, scene geometry and the engine's
// answers to questions about scenes, elements and the skin.
#include "skin/engine/ZkAppMaster2.h"

namespace kv::skin {
namespace {
// Twips to pixels, halves to the even neighbour; no density gives 0.
int32_t ToPixels(int32_t twips, int32_t twipsPerPixel) {
    // The cast makes this a real division, so the fraction survives for the rounding: at 20 twips
    // a pixel, 30 twips are 1.5 and give 2, and 50 are 2.5 and also give 2.
    return twipsPerPixel == 0 ? 0 : RoundHalfEven(double(twips) / twipsPerPixel);
}
}  // namespace

// True suppresses the tips, whatever the parameter's name suggests.
int32_t ZkAppMaster2::LockQuicktips(bool showquicktips) {
    quicktipsSuppressed = showquicktips;
    return 0;
}

// An index without an element answers an empty string; the matrix members below answer 0 in that
// case.
std::string ZkAppMaster2::GetEQValue(int32_t band, int32_t elementindex) {
    ZkElement* e = Element(elementindex);
    return e ? e->GetEQBandValue(band) : std::string{};
}

int32_t ZkAppMaster2::SetDrumMatrixElement(int32_t elementindex, int32_t x, int32_t y, int32_t status) {
    ZkElement* e = Element(elementindex);
    return e ? e->SetMatrixElement(x, y, status) : 0;
}

int32_t ZkAppMaster2::GetDrumMatrixElement(int32_t elementindex, int32_t x, int32_t y) {
    ZkElement* e = Element(elementindex);
    return e ? e->GetMatrixElement(x, y) : 0;
}

// The conversion belongs to the database, so without one the answer is 0 and not the value passed
// in.
int32_t ZkAppMaster2::CalcKoordinate(int32_t koordinateValue, int32_t XResolution) {
    return database_ ? database_->CalcCoordinate(koordinateValue, XResolution) : 0;
}

// The Scene_ members ask the scene's window for its present geometry, while GetSceneLeft and
// GetSceneTop read the scene's record, so the two families can differ. A missing window gives 0.
int32_t ZkAppMaster2::Scene_GetSceneLeft(int32_t sceneIndex) const {
    const ZkSceneWindow* w = Window(sceneIndex);
    return w ? w->left() : 0;
}

int32_t ZkAppMaster2::Scene_GetSceneTop(int32_t sceneIndex) const {
    const ZkSceneWindow* w = Window(sceneIndex);
    return w ? w->top() : 0;
}

int32_t ZkAppMaster2::Scene_GetSceneWidth(int32_t sceneIndex) const {
    const ZkSceneWindow* w = Window(sceneIndex);
    return w ? w->width() : 0;
}

int32_t ZkAppMaster2::Scene_GetSceneHeight(int32_t sceneIndex) const {
    const ZkSceneWindow* w = Window(sceneIndex);
    return w ? w->height() : 0;
}

int32_t ZkAppMaster2::GetSceneLeft(int32_t sceneIndex) const {
    // Index 0 is the background window, whose position is kept in twips and has to be converted; a
    // record's position is returned as it stands.
    if (sceneIndex == 0) return background_ ? ToPixels(background_->Left(), TwipsPerPixelX) : 0;
    // The sign is tested first, because a negative index turns into a huge number once cast to
    // size_t. A slot in range may still hold no record.
    if (sceneIndex < 0 || size_t(sceneIndex) >= SceneRecords.size() || !SceneRecords[size_t(sceneIndex)]) return 0;
    return SceneRecords[size_t(sceneIndex)]->windowLeft;
}

int32_t ZkAppMaster2::GetSceneTop(int32_t sceneIndex) const {
    // Same split as in GetSceneLeft, but with the vertical density.
    if (sceneIndex == 0) return background_ ? ToPixels(background_->Top(), TwipsPerPixelY) : 0;
    if (sceneIndex < 0 || size_t(sceneIndex) >= SceneRecords.size() || !SceneRecords[size_t(sceneIndex)]) return 0;
    return SceneRecords[size_t(sceneIndex)]->windowTop;
}

std::string ZkAppMaster2::GetPicturePath() const { return database_ ? database_->GetPicPath() : std::string{}; }

std::string ZkAppMaster2::GetGrafikStr() const { return database_ ? database_->GetGrafikstring() : std::string{}; }

int32_t ZkAppMaster2::SetAlwaysOnTopState(int32_t sceneIndex, bool alwaysOnTop) {
    ZkSceneWindow* w = Window(sceneIndex);
    // Only a free scene's window can be put on top; -1 tells the caller that nothing was changed,
    // 1 that the state was set.
    if (w == nullptr || !w->Free) return -1;
    w->alwaysOnTop = alwaysOnTop;
    // The window system keeps it above the program's windows without the
    // window raising (and so activating) itself.
    platform_.layer->SetAlwaysOnTop(w->hwnd(), alwaysOnTop);
    // Owner and BGHwnd are set only when switching on; switching off leaves them as they are.
    if (alwaysOnTop) {
        w->BGHwnd = background_->hWnd();
        platform_.layer->SetOwner(w->hwnd(), background_->hWnd());
    }
    return 1;
}

// The sense flips here: enabling the tips means taking their lock off.
int32_t ZkAppMaster2::Enable_QuicktipsIntern(bool State) { return State ? QuicktipLockOff() : QuicktipLockOn(); }

}  // namespace kv::skin
