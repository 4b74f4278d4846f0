// The web archive's offline page: the first page the pool's web archive
// panel shows, before (or instead of) the archive server's own.
#include <string>

#include "content/skin/MainDialogs.h"

namespace kv::content {

namespace {

std::string Escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '"') {
            out += "&quot;";
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string OfflinePage(const std::string& server) {
    // The look's graphite panel, its light text and its orange accent.
    std::string page = R"(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Web archive</title>
<style>
body { margin: 12px; background: #262829; color: #dce2e6; font-family: sans-serif; font-size: 13px; }
h1 { font-size: 18px; color: #ffa020; margin: 0 0 8px 0; }
p { margin: 0 0 8px 0; }
code { color: #a4acb4; }
a { color: #ffa020; }
</style>
</head>
<body>
<h1>Web archive</h1>
<p>The web archive is an online collection of loops and sounds. Its page opens here, inside the sample pool:
drag a sound from it onto a track and it is downloaded, listed under My sounds and placed as a clip.</p>
<p>The archive's server is a setting: the value <code>ArchiveServer</code> of the program's settings (set 2 of
<code>persist.ini</code> in your settings folder), for instance <code>archive.example.org</code>. Without one, this
page is all the panel shows.</p>
)";
    if (!server.empty()) {
        const std::string address =
            (server.find("://") == std::string::npos ? "http://" : "") + server + "/software/int/soundarchive.hbs";
        page += "<p><a href=\"" + Escaped(address) + "\">Open the online archive</a></p>\n";
    }
    page += "</body>\n</html>\n";
    return page;
}

}  // namespace kv::content
