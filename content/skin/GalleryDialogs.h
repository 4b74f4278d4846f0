#pragma once
// The gallery's file dialog scene: a copy of the main scene's save-mix dialog
// element (its title, filter and extra controls), so that the chooser can be
// shown on the gallery skin.
#include "content/skin/Scene.h"

namespace kv::content {

inline constexpr const char* kGallerySaveMixDialog = "GALLERY_DIALOGS_SAVEMIX";

// The scene at that row of the gallery.
Scene GalleryDialogScene(int row);

}  // namespace kv::content
