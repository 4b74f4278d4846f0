#pragma once
// One page of the web archive laid out (HTML and CSS) and drawn into a
// surface: text in the font library's fonts, boxes, borders and pictures
// through Cairo. The page asks for its pictures by address; the owner
// fetches them and hands them in, and the page lays itself out again.
// User-interface thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx2d/Surface.h"

namespace kv::window {
class FontLibrary;
}

namespace kv::shell {

class PageView {
public:
    // Pictures a page may ask for; the rest are left out.
    static constexpr std::size_t kMostImages = 64;

    explicit PageView(window::FontLibrary& fonts);
    ~PageView();
    PageView(const PageView&) = delete;
    PageView& operator=(const PageView&) = delete;

    // A new page from its text, links resolved against base; laid out at
    // the last width.
    void Load(const std::string& html, const std::string& base);
    const std::string& Base() const { return base_; }
    const std::string& Title() const { return title_; }
    // The pictures the page asks for, whole addresses in page order.
    const std::vector<std::string>& ImageAddresses() const { return imageAddresses_; }
    // A fetched picture for an address; the page is laid out again.
    void SetImage(const std::string& address, gfx2d::Surface picture);

    void Layout(int32_t width, int32_t height);
    int32_t Height() const;
    // The page with its top at -scrollY on dst (a 32-bit surface).
    void Draw(const gfx2d::SurfaceView& dst, int32_t scrollY);
    // The link's whole address under a point of the page (scroll added in);
    // empty when no link lies there.
    std::string LinkAt(int32_t x, int32_t y) const;

    struct Container;

private:
    window::FontLibrary& fonts_;
    std::unique_ptr<Container> container_;
    std::string base_;
    std::string title_;
    std::vector<std::string> imageAddresses_;
    int32_t width_ = 0;
    int32_t height_ = 0;
};

}  // namespace kv::shell
