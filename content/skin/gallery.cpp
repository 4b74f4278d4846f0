// The gallery skin for tests: one scene per look, each element of that look
// in every state it has. It is never installed.
#include "skin/builders.h"

namespace kv::content {

std::vector<Scene> galleryScenes() { return {}; }

}  // namespace kv::content
