#pragma once
// Files dropped on the arranger window from outside: the editing controller
// reports each one here, and the caller's flag tells the main program.
#include <cstdint>

// A file was dropped on the arranger at (x, y) of its window: the point is
// kept and the caller's flag raised.
void NoteExplorerDrop(std::int32_t x, std::int32_t y);
