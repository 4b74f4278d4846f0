// The host's calls on tag elements: each finds the element by its index and
// passes the call on; an index that names no element does nothing.
#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkSceneWindow.h"

namespace kv::skin {

// Copies the text of one element into another. Both indices must name an element, otherwise the
// tag keeps its text.
void ZkAppMaster2::Tag_Change_Text(int32_t tag_index, int32_t text_index) {
    ZkElement* tag = Element(tag_index);
    ZkElement* text = Element(text_index);
    if (tag && text) tag->Change_Text(text->GetTEText());
}

// Does the same as Tag_Change_Text with the text given by the host, so no second element is
// needed.
void ZkAppMaster2::Tag_Change_TextDirect(int32_t tag_index, const std::string& text) {
    if (ZkElement* e = Element(tag_index)) e->Change_Text(text);
}

void ZkAppMaster2::Tag_ChangeFontPath(int32_t index, const std::string& newPath) {
    if (ZkElement* e = Element(index)) e->ChangeFontPath(newPath);
}

void ZkAppMaster2::Tag_ChangeTagColor(int32_t index, int32_t Color) {
    if (ZkElement* e = Element(index)) e->ChangeTagColor(Color);
}

// The mode goes on unchecked; which modes exist is decided by the element.
void ZkAppMaster2::Tag_Distort(int32_t index, int32_t mode) {
    if (ZkElement* e = Element(index)) e->Distort(mode);
}

void ZkAppMaster2::Tag_Distort_Concave(int32_t index) {
    if (ZkElement* e = Element(index)) e->Distort_Concave();
}

void ZkAppMaster2::Tag_ClearTag(int32_t elementindex) {
    if (ZkElement* e = Element(elementindex)) e->Clear_Tag();
}

// The history belongs to the element. Nothing is kept here, so undo and redo of one tag leave the
// others alone.
void ZkAppMaster2::Tag_Undo(int32_t index) {
    if (ZkElement* e = Element(index)) e->Undo();
}

void ZkAppMaster2::Tag_Redo(int32_t index) {
    if (ZkElement* e = Element(index)) e->Redo();
}

void ZkAppMaster2::Tag_SetTempPath(int32_t elementindex, const std::string& tempPath) {
    if (ZkElement* e = Element(elementindex)) e->TagSetTempPath(tempPath);
}

void ZkAppMaster2::Tag_LoadBackgroundPicture(int32_t elementindex, const std::string& picturePath) {
    if (ZkElement* e = Element(elementindex)) e->LoadBGPicture(picturePath);
}

void ZkAppMaster2::Tag_ExportTagAsBmp(int32_t elementindex, const std::string& filepath) {
    if (ZkElement* e = Element(elementindex)) e->Tag_ExportTag(filepath);
}

// Height comes before width here, and the element takes them in the same order; swapping them
// would compile without a word, as both are int32_t.
void ZkAppMaster2::Tag_ExportMiniTagAsBMP(int32_t elementindex, int32_t height, int32_t width,
                                          const std::string& filepath) {
    if (ZkElement* e = Element(elementindex)) e->Tag_ExportMiniTag(height, width, filepath);
}

void ZkAppMaster2::Tag_SaveTag(int32_t elementindex, const std::string& TagSavePath, const std::string& TagID) {
    if (ZkElement* e = Element(elementindex)) e->SaveTag(TagSavePath, TagID);
}

// The only tag call here with an answer. An index without an element gives an empty text.
std::string ZkAppMaster2::Tag_LoadTag(int32_t elementindex, const std::string& TagLoadPath) {
    ZkElement* e = Element(elementindex);
    return e ? e->LoadTag(TagLoadPath) : std::string{};
}

// Draws nothing itself. The element only has to exist, the file and the four measures are not
// used, and the scene's window is marked for painting.
void ZkAppMaster2::Tag_Paint(int32_t elementindex, int32_t sceneindex, const std::string& /*tagFile*/, int32_t /*left*/,
                             int32_t /*top*/, int32_t /*width*/, int32_t /*height*/) {
    if (Element(elementindex) == nullptr) return;
    // The sign is tested before the cast, since a negative index would become a huge size_t. A
    // slot inside the range can still be empty and is tested last, when indexing it is allowed.
    if (sceneindex < 0 || static_cast<std::size_t>(sceneindex) >= SceneWindows.size() ||
        !SceneWindows[size_t(sceneindex)])
        return;
    // The request covers the scene window as a whole, not just the area of the tag.
    platform_.layer->Invalidate(SceneWindows[size_t(sceneindex)]->hwnd());
}

}  // namespace kv::skin
