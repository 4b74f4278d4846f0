#include "kv/skin/cache_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace kv::skin::cache {
namespace fs = std::filesystem;
namespace {

constexpr const char* kStampMagic = "kv-skin-raw-cache";
constexpr int kStampFormat = 1;

std::array<uint32_t, 256> makeCrcTable() {
  constexpr uint32_t kPolynomial = 0xEDB88320u;  // reflected IEEE 802.3
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

std::optional<Fingerprint> fingerprintOf(const fs::path& p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec)) return std::nullopt;
  const auto size = fs::file_size(p, ec);
  if (ec) return std::nullopt;
  const auto time = fs::last_write_time(p, ec);
  if (ec) return std::nullopt;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
  return Fingerprint{size, static_cast<int64_t>(ns)};
}

uint32_t crc32(std::string_view bytes) {
  static const std::array<uint32_t, 256> table = makeCrcTable();
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<unsigned char>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

uint64_t fnv1a64(std::string_view bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (char ch : bytes) {
    h ^= static_cast<unsigned char>(ch);
    h *= 0x100000001b3ull;
  }
  return h;
}

std::optional<std::string> readWholeFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool writeFileAtomically(const fs::path& p, std::string_view bytes) {
  fs::path tmp = p;
  tmp += ".tmp" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && std::rename(tmp.c_str(), p.c_str()) == 0) return true;
  std::error_code ec;
  fs::remove(tmp, ec);
  return false;
}

std::string serialize(const Stamp& s) {
  std::ostringstream o;
  o << kStampMagic << ' ' << kStampFormat << '\n';
  o << "library " << s.version[0] << ' ' << s.version[1] << ' ' << s.version[2] << '\n';
  auto entry = [&o](const char* key, const CacheFileEntry& e) {
    char crc[9];
    std::snprintf(crc, sizeof crc, "%08" PRIx32, e.crc);
    o << key << ' ' << e.size << ' ' << crc << ' ' << e.fileName << '\n';
  };
  entry("application", s.applicationRaw);
  entry("elements", s.elementRaw);
  for (const auto& [path, fp] : s.sources) o << "source " << fp.size << ' ' << fp.mtimeNs << ' ' << path << '\n';
  o << "end\n";
  return o.str();
}

std::optional<Stamp> parseStamp(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::string line;
  Stamp s;
  int have = 0;
  bool ended = false;
  if (!std::getline(in, line) || line != std::string(kStampMagic) + ' ' + std::to_string(kStampFormat))
    return std::nullopt;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string key;
    l >> key;
    if (key == "library") {
      l >> s.version[0] >> s.version[1] >> s.version[2];
      have |= 1;
    } else if (key == "application" || key == "elements") {
      CacheFileEntry& e = key == "application" ? s.applicationRaw : s.elementRaw;
      std::string crc;
      l >> e.size >> crc;
      l.get();
      std::getline(l, e.fileName);
      if (crc.size() != 8 || crc.find_first_not_of("0123456789abcdef") != std::string::npos) return std::nullopt;
      e.crc = static_cast<uint32_t>(std::stoul(crc, nullptr, 16));
      have |= key == "application" ? 2 : 4;
    } else if (key == "source") {
      Fingerprint fp;
      std::string path;
      l >> fp.size >> fp.mtimeNs;
      l.get();
      std::getline(l, path);
      if (path.empty()) return std::nullopt;
      s.sources[path] = fp;
    } else if (key == "end") {
      ended = true;
      break;
    } else {
      return std::nullopt;
    }
    if (l.fail() && !l.eof()) return std::nullopt;
  }
  if (!ended || have != 7) return std::nullopt;
  return s;
}

std::optional<std::string> readVerified(const fs::path& folder, const CacheFileEntry& entry) {
  if (entry.fileName.empty()) return std::nullopt;
  auto bytes = readWholeFile(folder / entry.fileName);
  if (!bytes || bytes->size() != entry.size || crc32(*bytes) != entry.crc) return std::nullopt;
  return bytes;
}

}  // namespace kv::skin::cache
