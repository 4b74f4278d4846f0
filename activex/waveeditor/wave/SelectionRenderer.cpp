/*
 * Writes a selection to a file as 16-bit samples, with a WAV header if asked and with a fixed gain
 * or a curve applied. Whatever can be refused from the request alone is refused before the file is
 * opened. After that, blocks go from the reader through the curve to the AtomicFile. A short read,
 * a failed write or a failed commit ends in Abandon.
 */
#include "activex/waveeditor/wave/SelectionRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "activex/waveeditor/wave/WaveEditList.h"
#include "activex/waveeditor/wave/WaveReader.h"
#include "common/WavFile.h"

namespace kv::waveeditor {

namespace {

bool IsValidSelection(const CWaveEditList& list, const CSampleRange& sel) {
    // The end is exclusive, so the last frame to check is end - 1.
    return sel.IsRange() && list.IsValidPos(sel.start) && list.IsValidPos(sel.end - 1);
}

}  // namespace

bool RenderSelection(const CWaveEditList& list, const RenderRequest& request) {
    const CSampleRange& range = request.range;
    if (!IsValidSelection(list, range)) return false;
    const bool stereoOut = list.IsStereo() || request.forceStereo;
    const int channels = stereoOut ? 2 : 1;
    const std::int64_t frames = range.end - range.start;
    // Two bytes per sample: 1000 stereo frames make 4000 bytes.
    const std::uint64_t dataBytes = static_cast<std::uint64_t>(frames) * static_cast<std::uint64_t>(channels) * 2;
    // The header's sizes are 32-bit: a longer wave cannot be declared.
    if (request.writeHeader && dataBytes > WavWriter::kMaxDeclaredData) return false;

    AtomicFile file(request.file, request.policy);
    if (!file.Open()) return false;
    if (request.writeHeader) {
        unsigned char header[kWavHeaderBytes];
        PutWavHeader(header, channels, static_cast<std::uint32_t>(list.SampleRate()),
                     static_cast<std::uint32_t>(dataBytes));
        file.Write(header, sizeof header);
    }

    CWaveReader reader;
    reader.SetList(&list);
    reader.SetRange(range.start, range.end);
    // A curve replaces the fixed gain; the two are not multiplied.
    reader.SetGain(request.curve != nullptr ? 1.0f : request.gain);
    reader.Seek(range.start);

    std::array<std::int16_t, kRenderBlockFrames * 2> block{};
    // The curve sees the selection as 0 up to, but not including, 1: four frames get 0, 0.25, 0.5
    // and 0.75. x carries on across blocks.
    const double step = 1.0 / static_cast<double>(frames);
    double x = 0.0;
    for (std::int64_t done = 0; done < frames && !file.Failed();) {
        const std::int64_t n = std::min(frames - done, kRenderBlockFrames);
        const std::int64_t got = reader.Read(block.data(), n, request.forceStereo, true);
        // The header has already declared the full length, so a short file cannot be kept.
        if (got != n) {
            file.Abandon();
            return false;
        }
        if (request.curve != nullptr) {
            for (std::int64_t i = 0; i < n; ++i) {
                const double g = request.curve(x);
                for (int c = 0; c < channels; ++c) {
                    auto& s = block[static_cast<std::size_t>(i * channels + c)];
                    // Clamped before the cast, since converting a double outside the 16-bit range
                    // is undefined. A gain of 1.5 on 30000 gives 32767; 0.5 on -3 gives -1, cut
                    // towards zero.
                    s = static_cast<std::int16_t>(std::clamp(std::trunc(g * s), -32768.0, 32767.0));
                }
                x += step;
            }
        }
        file.Write(block.data(), static_cast<std::size_t>(n * channels) * sizeof(std::int16_t));
        done += n;
    }
    // The loop also ends on a write failure, and the last block's write has not been checked until
    // here.
    if (file.Failed()) {
        file.Abandon();
        return false;
    }
    const bool placed = request.asNew ? file.CommitAsNew() : file.Commit();
    if (!placed) file.Abandon();
    return placed;
}

}  // namespace kv::waveeditor
