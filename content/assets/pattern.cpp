#include <sstream>

#include "assets/assets.h"
#include "dsp/ReverbTables.h"

namespace kv::content {

std::string reverbPattern() {
    std::ostringstream out;
    kv::dsp::WriteReverbPattern(out, kv::dsp::DefaultReverbTables());
    return out.str();
}

}  // namespace kv::content
