/*
 * Returns as one string the pattern text the reverb code writes from its default tables.
 */
#include <sstream>

#include "content/assets/assets.h"
#include "effects/dsp/ReverbTables.h"

namespace kv::content {

std::string ReverbPattern() {
    std::ostringstream out;
    kv::dsp::WriteReverbPattern(out, kv::dsp::DefaultReverbTables());
    return out.str();
}

}  // namespace kv::content
