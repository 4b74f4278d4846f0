#include "gfx/waveform/Peakview.h"

#include "gfx/picturekit/PictureSurface.h"
#include "gfx/waveform/PeakviewText.h"
#include "gfx/waveform/WaveDensityPainter.h"
#include "gfx/waveform/WaveFile16.h"

extern "C" {

void WaveAnzeigeFarbig(const char* path, void* data, int32_t width, int32_t height, int32_t pitch, int32_t foreground,
                       int32_t zeroLine, int32_t background, float contrast) {
    kv::gfx::CallerPictureSurface target;
    if (!target.Set(data, width, height, pitch)) return;
    const auto wave = kv::gfx::WaveFile16::Read(path);
    if (!wave) return;
    const kv::gfx::WaveColors colors{uint32_t(foreground) & 0xFFFFFFu, uint32_t(zeroLine) & 0xFFFFFFu,
                                     uint32_t(background) & 0xFFFFFFu, contrast};
    kv::gfx::WaveDensityPainter(*wave, colors).Paint(target.View());
}

void WaveAnzeige(const char* path, void* data, int32_t width, int32_t height, int32_t pitch) {
    const kv::gfx::WaveColors d;
    WaveAnzeigeFarbig(path, data, width, height, pitch, int32_t(d.foreground), int32_t(d.zeroLine),
                      int32_t(d.background), d.contrast);
}

void TextAnzeige(const char* text, void* data, int32_t width, int32_t height, int32_t pitch) {
    kv::gfx::ProcessPeakviewText().Draw(text, data, width, height, pitch);
}
}
