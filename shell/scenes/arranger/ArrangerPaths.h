#pragma once
// Path pieces the arranger's dialogs take apart: a path's folder runs to its
// last separator ('/' or '\'), whatever the file name repeats earlier.
#include <string>

#include "common/CaseFolding.h"

namespace kv::shell {

// The text up to and including the last separator ("" without one).
std::string FolderPart(const std::string& path);
// The text after the last separator.
std::string FileNamePart(const std::string& path);
// A file name (UTF-8, as the file system and the file chooser give it) as a
// text of the skin, which holds Windows-1252: converted once, here. Bytes
// that are no UTF-8 are taken as they are.
std::string FileNameAsSkinText(const std::string& fileName);
// The part of a path below a folder (with or without its trailing '/'): what
// a user typed into a dialog showing that folder. A path outside the folder
// stays whole.
std::string TypedBelow(const std::string& path, const std::string& folder);
// The folder with a trailing '/' (an empty text stays empty).
std::string WithSeparator(const std::string& folder);
// Extensions compare by the ASCII rule.
using ascii::EndsWithNoCase;
// folder + base + extension, or the first of base_1, base_2, ... that names
// no existing file, so nothing already there is overwritten.
std::string FreeFileName(const std::string& folder, const std::string& base, const std::string& extension);

}  // namespace kv::shell
