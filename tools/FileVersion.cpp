/*
 * Reads a version number out of a note section in an ELF file and answers 0 when there is none to
 * be read. The two public functions differ only in their source, memory or a stream, which each
 * wraps in a ReadAt callback that refuses ranges outside it. VersionOf checks the identification
 * bytes and picks the 32- or 64-bit layout, VersionOfElf finds the section by name, and
 * VersionInNotes decodes the record.
 */
#include "tools/FileVersion.h"

#include <elf.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <functional>
#include <vector>

namespace kv::tools {

namespace {

// Reads size bytes at offset into out; false when the source ends first.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& out)>;

constexpr char kSectionName[] = ".note.kv.version";
constexpr char kNoteName[] = "kV";
constexpr std::uint32_t kNoteType = 1;
// Far more than any of our files has; a header claiming more is not believed.
constexpr std::size_t kMostSectionHeaders = 1 << 16;
constexpr std::size_t kMostNamesBytes = 1 << 20;
constexpr std::size_t kMostNoteBytes = 1 << 12;

// Copies because the offset may not be aligned for T. There is no bounds check, so the caller must
// know that sizeof(T) bytes lie at the offset.
template <typename T>
T Load(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) { return Load<std::uint32_t>(b, at); }

// The version in the notes of one section's bytes, 0 when none is ours.
int32_t VersionInNotes(const std::vector<std::uint8_t>& notes) {
    std::size_t at = 0;
    // A note starts with three 32-bit words, name size, descriptor size and type, which make the
    // 12 bytes.
    while (at + 12 <= notes.size()) {
        const std::uint64_t nameSize = U32(notes, at), descSize = U32(notes, at + 4);
        const std::uint32_t type = U32(notes, at + 8);
        // Name and descriptor are each padded to 4 bytes: a name size of 3 takes 4, so the
        // descriptor starts 16 bytes after the note. The sizes are held in 64 bits so that these
        // sums can't wrap.
        const std::uint64_t nameAt = at + 12, descAt = nameAt + ((nameSize + 3) & ~std::uint64_t(3));
        const std::uint64_t next = descAt + ((descSize + 3) & ~std::uint64_t(3));
        if (next > notes.size()) return 0;
        if (type == kNoteType && nameSize == sizeof kNoteName &&
            std::memcmp(notes.data() + nameAt, kNoteName, sizeof kNoteName) == 0) {
            // The last word read lies at bytes 12 to 15 of the descriptor, hence the least size of
            // 16.
            if (descSize < 16 || U32(notes, descAt) != kFixedVersionSignature) return 0;
            const std::uint32_t high = U32(notes, descAt + 8), low = U32(notes, descAt + 12);
            // With high 0x00010002 and low 0x00030004 this gives 1000000 + 2000 + 4 = 1002004; the
            // upper half of low takes no part.
            return int32_t((high >> 16) * 1000000 + (high & 0xFFFF) * 1000 + (low & 0xFFFF));
        }
        at = std::size_t(next);
    }
    return 0;
}

// Walks the section headers of an ELF file of either class for our note's section.
template <typename Ehdr, typename Shdr>
int32_t VersionOfElf(const ReadAt& read) {
    std::vector<std::uint8_t> bytes;
    if (!read(0, sizeof(Ehdr), bytes)) return 0;
    const Ehdr header = Load<Ehdr>(bytes, 0);
    // These checks let section() index the table freely: entries have the expected size, and the
    // name table's index lies inside it.
    if (header.e_shentsize != sizeof(Shdr) || header.e_shnum == 0 || header.e_shnum > kMostSectionHeaders ||
        header.e_shstrndx >= header.e_shnum)
        return 0;
    std::vector<std::uint8_t> table;
    if (!read(header.e_shoff, std::size_t(header.e_shnum) * sizeof(Shdr), table)) return 0;
    auto section = [&](std::size_t i) { return Load<Shdr>(table, i * sizeof(Shdr)); };
    const Shdr names = section(header.e_shstrndx);
    if (names.sh_size > kMostNamesBytes) return 0;
    std::vector<std::uint8_t> text;
    if (!read(names.sh_offset, std::size_t(names.sh_size), text)) return 0;
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        const Shdr s = section(i);
        // A NOBITS section takes up no bytes in the file, so its offset leads to nothing that
        // could be read.
        if (s.sh_name >= text.size() || s.sh_type == SHT_NOBITS) continue;
        const std::size_t left = text.size() - s.sh_name;
        // The length is compared as well, so a longer name that begins with the same text is
        // passed over.
        if (::strnlen(reinterpret_cast<const char*>(text.data() + s.sh_name), left) != sizeof kSectionName - 1 ||
            std::memcmp(text.data() + s.sh_name, kSectionName, sizeof kSectionName - 1) != 0)
            continue;
        std::vector<std::uint8_t> notes;
        // A larger section is read only up to the limit, and a record lying beyond it is not
        // found.
        if (!read(s.sh_offset, std::size_t(std::min<std::uint64_t>(s.sh_size, kMostNoteBytes)), notes)) return 0;
        return VersionInNotes(notes);
    }
    return 0;
}

int32_t VersionOf(const ReadAt& read) {
    std::vector<std::uint8_t> ident;
    if (!read(0, EI_NIDENT, ident) || std::memcmp(ident.data(), ELFMAG, SELFMAG) != 0) return 0;
    // The record's numbers are read in this machine's byte order.
    const bool little = std::endian::native == std::endian::little;
    if (ident[EI_DATA] != (little ? ELFDATA2LSB : ELFDATA2MSB)) return 0;
    if (ident[EI_CLASS] == ELFCLASS64) return VersionOfElf<Elf64_Ehdr, Elf64_Shdr>(read);
    if (ident[EI_CLASS] == ELFCLASS32) return VersionOfElf<Elf32_Ehdr, Elf32_Shdr>(read);
    return 0;
}

}  // namespace

int32_t VersionOfImage(std::span<const std::uint8_t> image) {
    return VersionOf([image](std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& out) {
        // The size is compared with what remains after offset, since offset + size could wrap
        // around.
        if (offset > image.size() || size > image.size() - offset) return false;
        out.assign(image.begin() + std::ptrdiff_t(offset), image.begin() + std::ptrdiff_t(offset + size));
        return true;
    });
}

int32_t FileVersion(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0) return 0;
    const auto length = std::uint64_t(end);
    return VersionOf([&in, length](std::uint64_t offset, std::size_t size, std::vector<std::uint8_t>& out) {
        if (offset > length || size > length - offset) return false;
        out.resize(size);
        // A failed read leaves error bits set, and seekg does nothing on a failed stream, so they
        // are cleared before each read.
        in.clear();
        in.seekg(std::streamoff(offset));
        return size == 0 || bool(in.read(reinterpret_cast<char*>(out.data()), std::streamsize(size)));
    });
}

}  // namespace kv::tools
