// The leak checker's list for programs that start the software GL driver and
// SDL: the Mesa driver and SDL keep allocations for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa.so\nleak:libgallium\nleak:libLLVM\nleak:dri.so\nleak:libEGL_mesa.so\nleak:libglapi.so\n"
           "leak:libX11.so\nleak:libdbus\nleak:libSDL2\n";
}
