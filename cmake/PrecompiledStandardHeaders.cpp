// The holder of a precompiled header of standard headers (KV_CLANG_PCH,
// cmake/KvClangPch.cmake). The holder of the executables' header is an
// executable itself, so it needs a main.
int main() { return 0; }
