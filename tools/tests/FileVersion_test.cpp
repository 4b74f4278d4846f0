// The version note read back from ELF images made here and from files.
#include "tools/FileVersion.h"

#include <elf.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first whatever the host's byte order: 0x12345678 goes in as 78 56 34 12.
void PutU32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A note "name" of type with a record of signature and the two halves.
Bytes VersionNote(const std::string& name, uint32_t type, uint32_t signature, uint32_t high, uint32_t low) {
    Bytes note;
    // The name size counts the closing zero but not the padding, so "kV" gives 3.
    PutU32(note, uint32_t(name.size() + 1));
    // The size of the record must match the four 32-bit words pushed after the name; a fifth word
    // would need 20 here.
    PutU32(note, 16);
    PutU32(note, type);
    note.insert(note.end(), name.begin(), name.end());
    // The record has to start on a multiple of four. With "kV" the header and name take 12 + 3 =
    // 15 bytes, so one padding byte follows; "GNU" ends at 16 and needs none.
    note.push_back(0);
    while (note.size() % 4 != 0) note.push_back(0);
    PutU32(note, signature);
    PutU32(note, 0x00010000);
    PutU32(note, high);
    PutU32(note, low);
    return note;
}

template <typename T>
void Append(Bytes& b, const T& value) {
    // Copies the object as it lies in memory, so the headers take the host's byte order. That
    // agrees with the ELFDATA2LSB mark in ElfImage on a little-endian host.
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    b.insert(b.end(), p, p + sizeof value);
}

// An ELF image with a section table of three: the empty one, the section
// names, and a note section of that name holding note.
template <typename Ehdr, typename Shdr>
Bytes ElfImage(unsigned char elfClass, const std::string& section, const Bytes& note) {
    // The length of 11 is given because the literal begins with a zero and would otherwise end
    // there. It also puts the section's name at offset 11, which sh_name below relies on.
    const std::string names = std::string("\0.shstrtab\0", 11) + section + '\0';
    // The parts lie back to back without gaps. For Elf64 with the default section and a "kV" note:
    // names at 64, note at 64 + 28 = 92, table at 92 + 32 = 124.
    const size_t namesAt = sizeof(Ehdr), noteAt = namesAt + names.size(), tableAt = noteAt + note.size();
    Ehdr h{};
    std::memcpy(h.e_ident, ELFMAG, SELFMAG);
    h.e_ident[EI_CLASS] = elfClass;
    h.e_ident[EI_DATA] = ELFDATA2LSB;
    h.e_ident[EI_VERSION] = EV_CURRENT;
    h.e_type = ET_DYN;
    h.e_version = EV_CURRENT;
    h.e_ehsize = sizeof(Ehdr);
    h.e_shoff = tableAt;
    h.e_shentsize = sizeof(Shdr);
    h.e_shnum = 3;
    h.e_shstrndx = 1;
    Bytes image;
    Append(image, h);
    image.insert(image.end(), names.begin(), names.end());
    image.insert(image.end(), note.begin(), note.end());
    Shdr none{}, text{}, notes{};
    text.sh_name = 1;
    text.sh_type = SHT_STRTAB;
    text.sh_offset = namesAt;
    text.sh_size = names.size();
    notes.sh_name = 11;
    notes.sh_type = SHT_NOTE;
    notes.sh_offset = noteAt;
    notes.sh_size = note.size();
    // The order of these three is fixed by e_shstrndx = 1, which must find the names in the second
    // entry.
    Append(image, none);
    Append(image, text);
    Append(image, notes);
    return image;
}

Bytes Elf64(const Bytes& note, const std::string& section = ".note.kv.version") {
    return ElfImage<Elf64_Ehdr, Elf64_Shdr>(ELFCLASS64, section, note);
}

TEST(FileVersion, ReadsTheNoteOfAnImage) {
    // Each half packs two 16-bit parts, the upper one first. The expected number is first *
    // 1000000 + second * 1000 + fourth, here 5000000 + 2000 + 17; the third part does not count.
    const Bytes v5 = VersionNote("kV", 1, kv::tools::kFixedVersionSignature, 5 << 16 | 2, 0 << 16 | 17);
    Bytes foreignFirst = VersionNote("GNU", 3, 0x12345678, 0, 0);
    foreignFirst.insert(foreignFirst.end(), v5.begin(), v5.end());
    // Only the mark changes while the fields stay little-endian, so the expected 0 depends on the
    // mark alone.
    Bytes bigEndian = Elf64(v5);
    bigEndian[EI_DATA] = ELFDATA2MSB;
    Bytes cutTable = Elf64(v5);
    // The last section header, the note's, loses its end while e_shnum still promises three.
    cutTable.resize(cutTable.size() - 10);
    Bytes claimsMore = Elf64(v5);
    // The 28 is the length of the names block, 11 + 16 + 1, and must follow any change to the
    // default section name.
    claimsMore[sizeof(Elf64_Ehdr) + 28] = 99;  // the note's name size, past the section
    const struct {
        const char* what;
        Bytes image;
        int32_t version;
    } cases[] = {
        {"5.2.0.17", Elf64(v5), 5002017},
        {"patch part left out", Elf64(VersionNote("kV", 1, kv::tools::kFixedVersionSignature, 1 << 16, 7 << 16 | 3)),
         1000003},
        {"32-bit file", ElfImage<Elf32_Ehdr, Elf32_Shdr>(ELFCLASS32, ".note.kv.version", v5), 5002017},
        {"after another note", Elf64(foreignFirst), 5002017},
        {"other signature", Elf64(VersionNote("kV", 1, 0xFEEF04BC, 5 << 16, 0)), 0},
        {"other note type", Elf64(VersionNote("kV", 2, kv::tools::kFixedVersionSignature, 5 << 16, 0)), 0},
        {"other section", Elf64(v5, ".note.other"), 0},
        {"other byte order", bigEndian, 0},
        {"section table cut", cutTable, 0},
        {"note claims more than its section", claimsMore, 0},
        {"no ELF file", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}, 0},
        {"empty", Bytes{}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::tools::VersionOfImage(c.image), c.version) << c.what;
}

TEST(FileVersion, ReadsFilesByTheirHeaders) {
    kv::test::TempFolder temp{"kv-version"};
    const std::string file = temp.File("lib.so");
    ASSERT_TRUE(kv::test::WriteFileBytes(
        file, Elf64(VersionNote("kV", 1, kv::tools::kFixedVersionSignature, 3 << 16 | 40, 9 << 16 | 500))));
    EXPECT_EQ(kv::tools::FileVersion(file), 3040500);
    EXPECT_EQ(kv::tools::FileVersion(temp.File("missing")), 0);
    // A folder exists but holds no image, and it gives 0 just as a missing file does.
    EXPECT_EQ(kv::tools::FileVersion(temp.Path().string()), 0);
}

}  // namespace
