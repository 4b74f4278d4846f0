// The skin library holds no code of its own: its components (skin/engine and
// the element families) are linked into it whole. A shared library needs at
// least one source of its own.
namespace kv::skin::library {}  // namespace kv::skin::library
