#pragma once
// The video export's compressor list and media export class, each made by
// the one factory of its library in the program folder, and its progress box.
#include <string>

#include "shell/scenes/ProgressForm.h"
#include "shell/scenes/video/kv_VideoExport.h"

namespace kv::shell {

void BindVideoExport(kv_VideoExport& video, const std::string& programFolder, ProgressForm& progress);

}  // namespace kv::shell
