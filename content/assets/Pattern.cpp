/*
 * Returns the default reverb tables as text, collected in memory from the DSP code's writer.
 */
#include <sstream>

#include "content/assets/Assets.h"
#include "effects/dsp/ReverbTables.h"

namespace kv::content {

std::string ReverbPattern() {
    std::ostringstream out;
    kv::dsp::WriteReverbPattern(out, kv::dsp::DefaultReverbTables());
    return out.str();
}

}  // namespace kv::content
