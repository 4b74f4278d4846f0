#pragma once
// Asks the window manager to activate a window the way a pager or task bar
// does, with no input to the program. Kept apart so that the X headers'
// macros stay out of the tests.

namespace kv::skin::test {

// display is the X Display*, window an X window id; false without either.
bool ActivateAsPager(void* display, unsigned long window);

}  // namespace kv::skin::test
