#pragma once
// An OpenGL (compatibility profile) context without any display: an EGL
// surfaceless context drawing into a framebuffer object of a given size
// (RGBA, 24-bit depth), with read-back. Tests draw with it, and so do module
// windows that have no display.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kv::window {

class OffscreenGlContext {
public:
    // Made current on success; check ok() (error() says what failed).
    OffscreenGlContext(int width, int height);
    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool MakeCurrent();
    // The framebuffer's pixels, RGBA, rows from the bottom.
    std::vector<uint8_t> ReadRgba() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    int width_ = 0, height_ = 0;
    bool ok_ = false;
    std::string error_;
};

}  // namespace kv::window
