#pragma once
// Mixes saved on the old platform name their files with its paths: the step
// the mix load takes before the block folders are applied. Backslashes become
// slashes and drive letters go; a packed sound whose block has a folder keeps
// only its file name (the block folder is put in front by the path refresh);
// a wave file that is not where the mix says is looked for by its file name,
// ignoring case, in the given folders.
#include <string>
#include <string_view>
#include <vector>

#include "common/ModuleInterfaces.h"

namespace kv::bridge {

// "C:\Mix\Waves\a.wav" -> "/Mix/Waves/a.wav"; other paths keep their text
// with "\" as "/".
std::string TranslateOldPath(const std::string& stored);
// The text after the last "/" or "\".
std::string FileNamePart(const std::string& path);
// The first file in the folders whose name equals fileName ignoring case;
// "" when none.
std::string FindWaveByName(const std::string& fileName, const std::vector<std::string>& folders);
// The step over the sounds of the loaded song's clips.
void TranslateOldPaths(ILoaderTarget& doc, const std::vector<void*>& sounds, const std::vector<std::string>& folders);
// The folders a missing wave is looked for in: the user's MIXWAVES and
// WEBWAVES, then the folders of the user's own samples last set.
std::vector<std::string> UserWaveFolders();
// The user's sample folders, one a line (empty lines count for nothing).
void SetUserSampleFolders(std::string_view lines);

}  // namespace kv::bridge
