#pragma once
// The gallery's file dialog scene: copies of the main scene's save-mix and
// load-mix dialog elements (their titles, filters and extra controls), so that
// the chooser can be shown on the gallery skin.
#include "content/skin/Scene.h"

namespace kv::content {

inline constexpr const char* kGallerySaveMixDialog = "GALLERY_DIALOGS_SAVEMIX";
inline constexpr const char* kGalleryLoadMixDialog = "GALLERY_DIALOGS_LOADMIX";

// The scene at that row of the gallery.
Scene GalleryDialogScene(int row);

}  // namespace kv::content
