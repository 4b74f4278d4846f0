// The bridge client's calls for the arranger scene.
#include "bridge/Soundgate.h"
#include "shell/state/kv_Soundgate.h"

namespace kv::shell {

int32_t kv_Soundgate::R_ExportAudioMix(const std::string& path) {
    // Unlike the plain wrappers the result counts: an export that could not
    // be started must not look like a written file.
    return Pass<decltype(&::ExportAudioMix)>("ExportAudioMix", int32_t{-1}, path.c_str());
}

int32_t kv_Soundgate::R_CompressedAudioExport(const std::string& path, const std::string& codec) {
    return Pass<decltype(&::CompressedAudioExport)>("CompressedAudioExport", int32_t{-1}, path.c_str(), codec.c_str());
}

int32_t kv_Soundgate::GetMasterVolume(double& left, double& right) {
    left = right = 0;
    return R_GetMasterVolume(&left, &right);
}

}  // namespace kv::shell
