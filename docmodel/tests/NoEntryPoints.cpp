// A shared library that is no module: it lacks the entry points.
extern "C" int NotAModule() { return 42; }
