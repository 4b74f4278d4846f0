#pragma once
// Paths and files as the mix file tools use them: folder and name parts that
// split at either slash, the running program's folder. Files are written
// through common/AtomicFile.h.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::mixtools {

// The folder of the running executable, without a trailing "/"; empty when
// it cannot be had.
std::string ProgramFolder();

// The text before the last "/" or "\", or the whole path when it has
// neither; "/" for a name directly under the root.
std::string FolderPart(std::string_view path);
// The text after the last "/" or "\", or the whole path when it has neither.
std::string_view NamePart(std::string_view path);

bool EndsWith(std::string_view text, std::string_view ending);
// stat() follows links: a link to a file is a file.
bool IsRegularFile(const std::string& path);
// Both paths name one existing file (same device and inode).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace kv::mixtools
