// Each shared library and module, as built, exports exactly the names on its
// export list: every listed C name is there, every C++ pattern matches, and
// nothing else of ours (the static components compiled in, the standard
// library's instantiations) is seen by the dynamic linker. The symbols are
// read from the file's dynamic symbol table, as the loader sees them.
#include <cxxabi.h>
#include <elf.h>
#include <fnmatch.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Library {
    std::string name;  // the deliverable
    std::string file;  // the built file
    std::string list;  // the resolved export list, empty when it has none
};

// googletest finds this by argument-dependent lookup, so it has to stay in Library's namespace.
void PrintTo(const Library& lib, std::ostream* os) { *os << lib.file; }

// A line reads name|file|list, so "a|b.so|c" gives those three fields. Lines with fewer than two
// bars are skipped; an empty list is kept, and SetUp then reports it. A manifest that can't be
// opened yields no libraries.
std::vector<Library> readManifest() {
    std::vector<Library> out;
    std::ifstream in(KV_EXPORTS_MANIFEST);
    std::string line;
    while (std::getline(in, line)) {
        const auto a = line.find('|');
        // With no first bar the search starts at npos and finds nothing; adding 1 to npos would
        // wrap to 0 and search the line again.
        const auto b = line.find('|', a == std::string::npos ? a : a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        out.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return out;
}

struct ExportList {
    std::set<std::string> cNames;
    std::vector<std::string> cxxPatterns;
};

// Sorts lines by prefix: "c foo" adds the exact name foo, "c++ ns::*" adds the pattern ns::*.
// Other lines are ignored, and an unreadable file gives an empty list, which SetUp refuses.
ExportList readList(const std::string& path) {
    ExportList out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("c++ ", 0) == 0)
            out.cxxPatterns.push_back(line.substr(4));
        else if (line.rfind("c ", 0) == 0)
            out.cNames.insert(line.substr(2));
    }
    return out;
}

// The defined global and weak names of an ELF file's dynamic symbol table.
// An empty error means the table was read.
std::vector<std::string> dynamicSymbols(const std::string& path, std::string& error) {
    // Opening at the end makes tellg give the size. A file that can't be opened leaves bytes
    // empty, and the header check below turns that into an error.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string bytes(in ? std::size_t(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    std::vector<std::string> out;
    // Subtracting, instead of adding offset and size, keeps huge values in a damaged header from
    // wrapping past the check.
    auto fits = [&](std::uint64_t offset, std::uint64_t size) {
        return offset <= bytes.size() && size <= bytes.size() - offset;
    };
    if (!fits(0, sizeof(Elf64_Ehdr)) || std::memcmp(bytes.data(), ELFMAG, SELFMAG) != 0 ||
        bytes[EI_CLASS] != ELFCLASS64) {
        error = "not a 64-bit ELF file";
        return out;
    }
    Elf64_Ehdr eh;
    std::memcpy(&eh, bytes.data(), sizeof eh);
    // section() steps by sizeof(Elf64_Shdr) and checks nothing itself, so the entry size and the
    // whole table are checked here, and its callers must keep the index below e_shnum.
    if (eh.e_shentsize != sizeof(Elf64_Shdr) || !fits(eh.e_shoff, std::uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr))) {
        error = "bad section table";
        return out;
    }
    auto section = [&](unsigned i) {
        Elf64_Shdr sh;
        std::memcpy(&sh, bytes.data() + eh.e_shoff + i * sizeof(Elf64_Shdr), sizeof sh);
        return sh;
    };
    for (unsigned i = 0; i < eh.e_shnum; ++i) {
        const Elf64_Shdr sh = section(i);
        if (sh.sh_type != SHT_DYNSYM) continue;
        if (sh.sh_link >= eh.e_shnum || !fits(sh.sh_offset, sh.sh_size)) {
            error = "bad dynamic symbol table";
            return out;
        }
        // A symbol table's sh_link is the index of the string table that holds its names.
        const Elf64_Shdr strtab = section(sh.sh_link);
        if (!fits(strtab.sh_offset, strtab.sh_size)) {
            error = "bad dynamic string table";
            return out;
        }
        const char* names = bytes.data() + strtab.sh_offset;
        // Entry 0 is ELF's reserved null symbol, so the walk starts at the second: at 24 bytes
        // each, a 72-byte table yields the entries at 24 and 48.
        for (std::uint64_t at = sizeof(Elf64_Sym); at + sizeof(Elf64_Sym) <= sh.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, bytes.data() + sh.sh_offset + at, sizeof sym);
            const int bind = ELF64_ST_BIND(sym.st_info);
            const int type = ELF64_ST_TYPE(sym.st_info);
            const int visibility = ELF64_ST_VISIBILITY(sym.st_other);
            // Undefined entries are imports, and local, hidden or internal ones can't be bound
            // from another object, so none of them counts as an export.
            if (sym.st_shndx == SHN_UNDEF || bind == STB_LOCAL || type == STT_SECTION || type == STT_FILE ||
                visibility == STV_HIDDEN || visibility == STV_INTERNAL)
                continue;
            if (sym.st_name >= strtab.sh_size) {
                error = "bad symbol name";
                return out;
            }
            // strnlen stops at the table's end, so a name without its terminator can't run on into
            // the bytes behind it.
            out.emplace_back(names + sym.st_name, strnlen(names + sym.st_name, strtab.sh_size - sym.st_name));
        }
        return out;
    }
    error = "no dynamic symbol table";
    return out;
}

// Answers the name unchanged when it can't be demangled. The demangler's text comes from malloc,
// hence free, which accepts null.
std::string demangled(const std::string& name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
    std::string out = status == 0 && text != nullptr ? text : name;
    std::free(text);
    return out;
}

bool isMangled(const std::string& name) { return name.rfind("_Z", 0) == 0; }

// The pattern has to cover the whole name; with no flags set, * matches slashes too.
bool matches(const std::string& pattern, const std::string& name) {
    return fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// Names the linker or a sanitizer runtime may add to any shared object.
bool isToolchainName(const std::string& name) {
    static const std::set<std::string> linker = {"_init", "_fini", "__bss_start", "_edata", "_end"};
    if (linker.count(name)) return true;
    for (const char* prefix : {"__asan_", "__ubsan_", "__lsan_", "__tsan_", "__sanitizer_", "__odr_asan"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

// Loads the list and the symbols of one library afresh for each test. The fatal assertions in
// SetUp keep the test body from running on an empty list or a half-read table.
class ExportedSymbols : public testing::TestWithParam<Library> {
protected:
    void SetUp() override {
        const Library& lib = GetParam();
        ASSERT_FALSE(lib.list.empty()) << lib.name << " has no export list (" << lib.name << ".exports)";
        list = readList(lib.list);
        ASSERT_FALSE(list.cNames.empty() && list.cxxPatterns.empty()) << lib.list << " lists nothing";
        std::string error;
        symbols = dynamicSymbols(lib.file, error);
        ASSERT_TRUE(error.empty()) << lib.file << ": " << error;
        for (const std::string& name : symbols)
            if (isMangled(name)) cxxNames.push_back(demangled(name));
    }

    ExportList list;
    std::vector<std::string> symbols;
    std::vector<std::string> cxxNames;  // the mangled ones, demangled
};

TEST_P(ExportedSymbols, NothingBeyondTheList) {
    for (const std::string& name : symbols) {
        if (isToolchainName(name) || list.cNames.count(name)) continue;
        bool listed = false;
        // Patterns apply to mangled names only; a plain C name passes just by its exact entry in
        // cNames.
        if (isMangled(name)) {
            const std::string plain = demangled(name);
            for (const std::string& p : list.cxxPatterns) listed = listed || matches(p, plain);
        }
        EXPECT_TRUE(listed) << GetParam().name << " exports " << name << " (" << demangled(name)
                            << "), which its export list does not name";
    }
}

TEST_P(ExportedSymbols, EveryListedNameIsExported) {
    const std::set<std::string> present(symbols.begin(), symbols.end());
    for (const std::string& name : list.cNames)
        EXPECT_TRUE(present.count(name)) << GetParam().name << " does not export " << name;
    // Only the demangled C++ names are tried, so a broad pattern such as * is not satisfied by an
    // exported C name.
    for (const std::string& pattern : list.cxxPatterns) {
        bool found = false;
        for (const std::string& name : cxxNames) found = found || matches(pattern, name);
        EXPECT_TRUE(found) << GetParam().name << ": the pattern '" << pattern << "' matches no exported name";
    }
}

// Test names may hold only letters, digits and underscores, so "a-b.so" becomes "a_b_so". Two
// libraries whose names end up equal would clash, since googletest requires unique names.
INSTANTIATE_TEST_SUITE_P(Libraries, ExportedSymbols, testing::ValuesIn(readManifest()),
                         [](const testing::TestParamInfo<Library>& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
