#pragma once
// Downloads of dropped links: http and https only (also after redirects),
// with a time limit and a size cap, each into a fresh file of its own in the
// given folder (never over an existing file).
#include <cstdint>
#include <string>

namespace kv::net {

struct DownloadLimits {
    long timeoutSeconds = 60;
    long connectTimeoutSeconds = 15;
    uint64_t maxBytes = 256ull << 20;
};

enum class DownloadStatus {
    Ok,
    // Not an http or https address, or one with blanks or control characters.
    Refused,
    // The server or the network failed, or the time ran out.
    Failed,
    // The answer was larger than the cap.
    TooLarge,
    // The file could not be made or written.
    CannotWrite,
};

// Whether the text is an http or https address the downloader takes.
bool IsWebAddress(const std::string& url);

// The file's name is made from the address's last path part (letters,
// digits, '-', '_' and '.' kept) with a unique part before its extension.
// savedPath gets the file's path on success; nothing stays behind otherwise.
DownloadStatus Download(const std::string& url, const std::string& folder, std::string& savedPath,
                        const DownloadLimits& limits = {});

}  // namespace kv::net
