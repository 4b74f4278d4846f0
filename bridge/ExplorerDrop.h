#pragma once
// Files dropped on the arranger window from outside: the editing controller
// reports each one here, and the caller's flag tells the main program.
#include <cstdint>
#include <string>

// A file was dropped on the arranger at (x, y) of its window: it waits for
// the caller, and the caller's flag is raised.
void NoteExplorerDrop(const std::string& file, std::int32_t x, std::int32_t y);
