#pragma once
// A library whose exports are bound by name on first use: each lookup that
// fails is tried again at the next call (the library may appear later, or a
// missing export fails quietly every time), and an address once found is kept
// for the rest of the run. The library is opened by absolute path only, never
// through the system's search, so nothing of the same name elsewhere is
// picked up. Tests put a table of their own in its place.
#include <functional>
#include <string>
#include <unordered_map>

namespace kv::shell {

class LateLibrary {
public:
    // Answers an export's address, or null while it cannot be found.
    using Lookup = std::function<void*(const std::string& name)>;

    // Opens the library at that absolute path when an export is first asked for.
    explicit LateLibrary(std::string absolutePath);
    // A table in place of the library (a missing name is a hole).
    explicit LateLibrary(Lookup table);
    ~LateLibrary();
    LateLibrary(const LateLibrary&) = delete;
    LateLibrary& operator=(const LateLibrary&) = delete;

    // The export's address, null when the library or the export is missing.
    void* Find(const std::string& name);
    template <class Fn>
    Fn Bind(const std::string& name) {
        return reinterpret_cast<Fn>(Find(name));
    }

    const std::string& Path() const { return path_; }
    // Why the last lookup failed (empty after a success).
    const std::string& Error() const { return error_; }
    // Whether the library itself was opened (always true for a table).
    bool Opened() const { return handle_ != nullptr || static_cast<bool>(table_); }

private:
    std::string path_;
    Lookup table_;
    void* handle_ = nullptr;
    std::string error_;
    std::unordered_map<std::string, void*> bound_;
};

}  // namespace kv::shell
