// One line per scene of the default skin; each scene lives in a file of its
// own in this folder.
#include "content/skin/scene.h"

namespace kv::content {

Scene mainScene();
Scene dialogBoxScene();
Scene impressumScene();

std::vector<Scene> allScenes() { return {mainScene(), dialogBoxScene(), impressumScene()}; }

}  // namespace kv::content
