#pragma once
// A file's version from the version note every deliverable of this project
// carries (an ELF note "kV", type 1, in the section ".note.kv.version"): the
// fixed version record with its signature and the version's four parts as
// two 32-bit halves, major.minor in the first and patch.build in the second.
#include <cstdint>
#include <span>
#include <string>

namespace kv::tools {

// The signature that opens the fixed version record.
inline constexpr std::uint32_t kFixedVersionSignature = 0xFEEF04BDu;

// major * 1000000 + minor * 1000 + build of the note in an ELF image; 0 when
// the image is no ELF file of this machine's byte order, has no note, or the
// note's record has another signature.
int32_t VersionOfImage(std::span<const std::uint8_t> image);
// The same for a file, reading only its headers and the note; 0 when it
// cannot be read.
int32_t FileVersion(const std::string& path);

}  // namespace kv::tools
