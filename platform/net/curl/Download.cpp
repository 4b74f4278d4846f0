/*
 * Streams one web address straight into a newly made file. Download builds a name from the
 * address, creates the file and lets libcurl call Write for each chunk. Write notes in the shared
 * Sink why it stopped, and Download turns those flags and libcurl's result into one status. On any
 * failure the file is removed, and savedPath is left alone.
 */
#include <curl/curl.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <mutex>

#include "platform/net/curl/Transfers.h"

namespace kv::net::transfer {
namespace {

// The last path part of the address, made safe for a file name.
void NameParts(const std::string& url, std::string& stem, std::string& extension) {
    std::string path = url.substr(0, url.find_first_of("?#"));
    const size_t scheme = path.find("://");
    path = scheme == std::string::npos ? path : path.substr(scheme + 3);
    const size_t slash = path.find('/');
    std::string last = slash == std::string::npos ? std::string() : path.substr(path.rfind('/') + 1);
    std::string safe;
    for (char c : last)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.') safe += c;
    while (!safe.empty() && safe.front() == '.') safe.erase(0, 1);
    // An extension has at most six characters with its dot; a longer tail such as ".backup" stays
    // in the stem.
    const size_t dot = safe.rfind('.');
    if (dot != std::string::npos && safe.size() - dot <= 6) {
        extension = safe.substr(dot);
        safe.resize(dot);
    }
    // A name with nothing left becomes "download". With the cut at 80 the full name is at most 80
    // + 7 + 6 = 93 characters.
    stem = safe.empty() ? "download" : safe.substr(0, 80);
}

struct Sink {
    int fd = -1;
    uint64_t written = 0, cap = 0;
    bool tooLarge = false, writeFailed = false;
};

size_t Write(char* data, size_t size, size_t count, void* user) {
    Sink& sink = *static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Tested before writing, so the file never grows past the cap. With a cap of 10 and 8 written,
    // 2 more bytes pass and 3 end the transfer.
    if (sink.written + bytes > sink.cap) {
        sink.tooLarge = true;
        return 0;  // ends the transfer
    }
    size_t done = 0;
    // write may take only part of the data, so the rest is offered again.
    while (done < bytes) {
        const ssize_t n = ::write(sink.fd, data + done, bytes - done);
        if (n <= 0) {
            sink.writeFailed = true;
            return 0;
        }
        done += static_cast<size_t>(n);
    }
    sink.written += bytes;
    return bytes;
}

}  // namespace

DownloadStatus Download(const std::string& url, const std::string& folder, std::string& savedPath,
                        const DownloadLimits& limits) {
    if (!IsWebAddress(url)) return DownloadStatus::Refused;
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    std::string stem, extension;
    NameParts(url, stem, extension);
    // mkstemps replaces the X's in place and needs to be told how many characters follow them.
    std::string path = folder + "/" + stem + "_XXXXXX" + extension;
    Sink sink;
    sink.cap = limits.maxBytes;
    // A fresh file every time: nothing of the program or the user is overwritten.
    sink.fd = ::mkstemps(path.data(), static_cast<int>(extension.size()));
    if (sink.fd < 0) return DownloadStatus::CannotWrite;

    CURL* curl = curl_easy_init();
    // Stays as it is when no handle can be made, so that case ends as Failed.
    CURLcode result = CURLE_FAILED_INIT;
    if (curl) {
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        // Without this, a server's error page would be saved as the file.
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.timeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectTimeoutSeconds);
        // Ends the transfer early when the server announces its size; Write covers answers of
        // unannounced length.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Write);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        result = curl_easy_perform(curl);
        curl_easy_cleanup(curl);
    }
    // Both run whatever happened before, since a disk error may only show here and the descriptor
    // must be closed.
    const bool synced = ::fsync(sink.fd) == 0;
    const bool closed = ::close(sink.fd) == 0;
    DownloadStatus status = DownloadStatus::Ok;
    // The flags come before the plain result because libcurl reports any stop by Write as the same
    // write error.
    if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        status = DownloadStatus::TooLarge;
    else if (sink.writeFailed || !synced || !closed)
        status = DownloadStatus::CannotWrite;
    else if (result != CURLE_OK)
        status = DownloadStatus::Failed;
    if (status != DownloadStatus::Ok) {
        ::unlink(path.c_str());
        return status;
    }
    savedPath = path;
    return status;
}

}  // namespace kv::net::transfer
