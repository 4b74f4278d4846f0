/*
 * Builds a one-row scene by taking the full list of main dialog elements, keeping the two mix
 * dialogs under gallery names and dropping the rest.
 */
#include "content/skin/GalleryDialogs.h"

#include "content/skin/Builders.h"
#include "content/skin/MainDialogs.h"

namespace kv::content {

Scene GalleryDialogScene(int row) {
    Scene s;
    s.name = "GALLERY_DIALOGS";
    s.rootNode = "GALLERYSCENE";
    s.window = {0, row * 96, 1280, 96};
    s.windowName = s.name;
    s.elements.push_back(Surface(s.name + "_BACKGROUND", {0, 0, 1280, 96}, Look::Panel));
    // The list is a temporary that lives until the loop ends, so its elements can be renamed and
    // moved out.
    for (Element& e : MainDialogElements()) {
        if (e.name == "MA_UNIDLG_SAVEMIX")
            e.name = kGallerySaveMixDialog;
        else if (e.name == "MA_UNIDLG_LOADMIX")
            e.name = kGalleryLoadMixDialog;
        else
            continue;
        s.elements.push_back(std::move(e));
    }
    return s;
}

}  // namespace kv::content
