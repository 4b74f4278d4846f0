// The exports of libkV_Tool.so.
#include <sys/statvfs.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kv/settings/UserFolders.h"
#include "platform/sound/CaptureDevice.h"
#include "tools/DisplayMode.h"
#include "tools/Downloader.h"
#include "tools/FileVersion.h"
#include "tools/MixerInput.h"
#include "tools/MixerVolume.h"
#include "tools/Mp3Files.h"
#include "tools/PackedToWav.h"
#include "tools/Pictures.h"
#include "tools/Recorder.h"
#include "tools/SystemUtilities.h"
#include "tools/WaveUtilities.h"
#include "tools/kV_Tool.h"

namespace {
// The delta stream's pairs and accumulator live as long as the library:
// a stream that does not start afresh goes on from the last one.
kv::tools::DeltaStream& StreamState() {
    // Built on the first AP2W call and kept from then on. Decode takes no lock on it, so calls
    // that use it must not overlap.
    static kv::tools::DeltaStream state;
    return state;
}

// The one recording input of the library, over the program's capture device.
// Destroyed when the library goes, which stops an input still open.
struct Input {
    // The order of these two members matters: the recorder is built from *device, so the device
    // must be created first, and since members are destroyed in reverse order it is still there
    // while the recorder shuts down.
    std::unique_ptr<kv::sound::CaptureDevice> device = kv::sound::DefaultCaptureDevice();
    kv::tools::Recorder recorder{*device};
};
// Whichever recording export comes first creates the input, even AGetInputError or AStopInput.
Input& TheInput() {
    static Input input;
    return input;
}

// Finished when the library goes, so no thread outlives it.
kv::tools::Downloader& TheDownloader() {
    static kv::tools::Downloader downloader;
    return downloader;
}

// The display-mode switch and the pictures live as long as the library.
kv::tools::DisplayModeSwitch& TheDisplay() {
    // The backend is declared before the switch that refers to it. Statics go in reverse order of
    // construction, so the backend outlives the switch.
    static kv::tools::DisplayBackend backend;
    static kv::tools::DisplayModeSwitch display(backend);
    return display;
}

// One set of slots serves all the picture exports, which is why a handle can be looked up later by
// APicturePixels.
kv::tools::PictureSlots& ThePictures() {
    static kv::tools::PictureSlots pictures;
    return pictures;
}

// The stand-in for the system's list of installed programs.
std::filesystem::path UninstallFolder() { return kv::settings::UserConfigFolder() / "Uninstall"; }

// There is one block stream for the whole library. AOpenMP3Block must succeed before AReadMenge
// can deliver, and opening another file replaces the current stream.
kv::tools::Mp3Blocks& TheBlocks() {
    static kv::tools::Mp3Blocks blocks;
    return blocks;
}
}  // namespace

extern "C" {

int32_t AMixerVol(int32_t* left, int32_t* right, int32_t flags) {
    // A null pointer counts as level 0, so a write with right null passes 0 for the last channel
    // instead of leaving it as it was.
    int32_t l = left != nullptr ? *left : 0, r = right != nullptr ? *right : 0;
    const std::unique_ptr<kv::tools::MixerDevice> mixer = kv::tools::OpenAlsaMixer();
    const int32_t result = kv::tools::MixerVolume(mixer.get(), l, r, flags);
    // Only a read reports back. By now l and r hold the levels or 32767 each, also when the result
    // is 1 for a mixer that could not be opened.
    if ((flags & 1) == 0) {
        if (left != nullptr) *left = l;
        if (right != nullptr) *right = r;
    }
    return result;
}

int32_t AGetDiskFreeSpace(const char* path) {
    struct statvfs fs {};
    if (path == nullptr || ::statvfs(path, &fs) != 0) return 0;
    // Space open to ordinary users, in units of 2^20 bytes: 2621440 blocks of 4096 bytes are
    // 10737418240 bytes, which gives 10240. Both factors are widened first so that the product is
    // formed in 64 bits.
    const unsigned long long megabytes =
        (static_cast<unsigned long long>(fs.f_bavail) * static_cast<unsigned long long>(fs.f_frsize)) >> 20;
    // Capped so that a huge volume does not turn into a negative number.
    return static_cast<int32_t>(std::min<unsigned long long>(megabytes, INT32_MAX));
}

int32_t ADecompress(const char* archive, int32_t leftOffset, int32_t leftSize, int32_t rightOffset, int32_t rightSize,
                    int32_t outBytes, const char* target) {
    // No target asks for nothing, which is done; an empty one cannot be written.
    if (target == nullptr) return kv::tools::kUnpacked;
    if (*target == '\0') return kv::tools::kNotWritten;
    // Checked after the target, so a call with both null answers kUnpacked, not kUnreadable.
    if (archive == nullptr) return kv::tools::kUnreadable;
    return kv::tools::UnpackToWav(archive, leftOffset, leftSize, rightOffset, rightSize, outBytes, target);
}

// The result depends on earlier calls, because the decoder's pairs and accumulator carry over
// unless the stream begins with 0xFF. Convert the streams of a series in their order.
int32_t AP2W(const char* streamPath, const char* wavPath) {
    if (streamPath == nullptr || wavPath == nullptr) return 0;
    return kv::tools::StreamToWav(StreamState(), streamPath, wavPath);
}

int32_t AStartInput() { return TheInput().recorder.StartInput(); }

int32_t AGetInputPeek() { return TheInput().recorder.Peak(); }

int32_t AStartRecord(const char* path, int32_t byteLimit) {
    // An empty path is refused here, before the recorder is touched.
    if (path == nullptr || *path == '\0') return -1;
    return TheInput().recorder.StartRecord(path, byteLimit);
}

int32_t AUpdateRecordTime(float lookBackSeconds) { return TheInput().recorder.UpdateRecordTime(lookBackSeconds); }

int32_t AUpdateRecord() { return AUpdateRecordTime(0.0f); }

int32_t AStopRecord() { return TheInput().recorder.StopRecord(); }

int32_t AStopInput() { return TheInput().recorder.StopInput(); }

// Returns the full length of the message even when the copy is cut, so a result of size or more
// tells the caller to retry with a larger buffer. A message of 20 characters with size 8 copies 7
// and a terminator and returns 20. A null buffer just asks for the length.
int32_t AGetInputError(char* buffer, int32_t size) {
    const std::string& error = TheInput().recorder.LastError();
    if (buffer != nullptr && size > 0) {
        // One byte is kept for the terminator; the test for size above 0 keeps this subtraction
        // from wrapping.
        const std::size_t n = std::min(error.size(), std::size_t(size) - 1);
        std::memcpy(buffer, error.data(), n);
        buffer[n] = '\0';
    }
    return int32_t(std::min<std::size_t>(error.size(), INT32_MAX));
}

int32_t AMixerInput(int32_t level, int32_t flags) {
    // Opened anew for each call and released on return. MixerInput handles a null device itself
    // and answers 0.
    const std::unique_ptr<kv::sound::MixerDevice> mixer = kv::sound::OpenAlsaMixer();
    return kv::tools::MixerInput(mixer.get(), level, flags);
}

int32_t ASelectInput(int32_t source) {
    const std::unique_ptr<kv::sound::MixerDevice> mixer = kv::sound::OpenAlsaMixer();
    return kv::tools::SelectInput(mixer.get(), source);
}

int32_t AMono2Stereo(const char* left, const char* right, const char* out) {
    // Inputs are checked before the output, so a call with everything null reports that it cannot
    // open.
    if (left == nullptr || right == nullptr) return kv::tools::kWaveCannotOpen;
    if (out == nullptr) return kv::tools::kWaveCannotCreate;
    return kv::tools::Mono2Stereo(left, right, out);
}

int32_t ARaw2Wav(const char* raw, const char* templateWav) {
    if (raw == nullptr || templateWav == nullptr) return kv::tools::kWaveCannotOpen;
    return kv::tools::Raw2Wav(raw, templateWav);
}

int32_t AReverse(const char* in, const char* out) {
    if (in == nullptr) return kv::tools::kWaveCannotOpen;
    if (out == nullptr) return kv::tools::kWaveCannotCreate;
    return kv::tools::Reverse(in, out);
}

int32_t APitchWaveFile(const char* in, const char* out, float factor) {
    if (in == nullptr) return kv::tools::kWaveCannotOpen;
    if (out == nullptr) return kv::tools::kWaveCannotCreate;
    return kv::tools::PitchWaveFile(in, out, factor);
}

// A null path answers 120, which a real file may give as well, so the result cannot serve as an
// error signal.
int32_t AGetBPM(const char* file) { return file == nullptr ? 120 : kv::tools::GetBpm(file); }

int32_t AMP3_to_WAV(const char* mp3, const char* wav) {
    if (mp3 == nullptr || wav == nullptr) return 0;
    return kv::tools::Mp3ToWav(mp3, wav);
}

// The last parameter has no effect. A kbps of 0 or less is turned into 192 by WavToMp3.
int32_t AWAV_to_MP3(const char* wav, const char* mp3, int32_t kbps, int32_t /*fallback*/) {
    if (wav == nullptr || mp3 == nullptr) return 0;
    return kv::tools::WavToMp3(wav, mp3, kbps);
}

// The block calls answer 0 for success and 1 for failure, the reverse of the two whole-file
// conversions above.
int32_t AOpenMP3Block(const char* mp3, int32_t skip) {
    if (mp3 == nullptr) return 1;
    return TheBlocks().Open(mp3, skip);
}

int32_t AReadMenge(const char* wav, int32_t bytes) {
    if (wav == nullptr) return 1;
    return TheBlocks().Read(wav, bytes);
}

int32_t ACloseMP3Block() {
    TheBlocks().Close();
    return 0;
}

int32_t AGetVersion(const char* path) { return path == nullptr ? 0 : kv::tools::FileVersion(path); }

// Goes through AGetDiskFreeSpace, so the unit and the cap are the same. An empty root gives 0, as
// a full drive does.
int32_t AGetSize(int32_t drive) {
    const std::string root = kv::tools::DriveRoot(drive);
    return root.empty() ? 0 : AGetDiskFreeSpace(root.c_str());
}

intptr_t AMemEx(void* a, void* b, int32_t length) {
    return kv::tools::SwapBlocks(static_cast<uint8_t*>(a), static_cast<uint8_t*>(b), length);
}

int32_t ATest2(int32_t /*ignored*/) { return 1; }

int32_t ABSTR(int32_t /*first*/, int32_t /*second*/, int32_t /*third*/) { return 1; }

int32_t ALameConvert() { return 1; }

// Forwards to ALameConvert, so a change to that answer changes this one too.
int32_t ATest() { return ALameConvert(); }

int32_t TestProgramm() {
    std::vector<uint8_t> block(64 * 1024);
    // The narrowing repeats the pattern every 256 bytes, so block[300] holds 44. The block is
    // freed on return and nothing of it reaches the caller.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i);
    return 0;
}

int32_t AGetDX() { return kv::tools::kGraphicsRuntimeVersion; }

int32_t AGetMutex(const char* name) {
    if (name == nullptr) return 0;
    return kv::tools::NamedLockHeld(kv::settings::UserRuntimeFolder().string(), name);
}

int32_t AExpandFileCopy(const char* source, const char* target) {
    if (source == nullptr || target == nullptr) return 1;
    return kv::tools::ExpandFileCopy(source, target);
}

int32_t ARegUnIn(const char* command, const char* displayName, const char* keyName) {
    if (command == nullptr || displayName == nullptr || keyName == nullptr) return 1;
    std::string why;
    // The folder must exist before the entry is written. A failure to make it is reported as a
    // plain 1, and the reason in why is dropped.
    if (!kv::settings::MakeUserFolder(UninstallFolder(), why)) return 1;
    // The order differs from the export's own: the key name comes first here, then the command and
    // the display name. All are strings, so the compiler would not notice a swap.
    return kv::tools::WriteUninstallEntry(UninstallFolder().string(), keyName, command, displayName);
}

int32_t ARegDelete(const char* keyName) {
    if (keyName == nullptr) return 1;
    return kv::tools::DeleteUninstallEntry(UninstallFolder().string(), keyName);
}

int32_t ADownload(const char* url, const char* target) {
    if (url == nullptr || target == nullptr) return 0;
    return TheDownloader().Start(url, target) ? 1 : 0;
}

int32_t ADownloadEnde() { return TheDownloader().Finish(); }

int32_t AScreenMode(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return TheDisplay().ScreenMode(width, height, bitsPerPixel);
}

int32_t AScreenMode98(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return TheDisplay().ScreenMode98(width, height, bitsPerPixel);
}

int32_t AScreenChange(int32_t width, int32_t height, int32_t bitsPerPixel) {
    return TheDisplay().ScreenChange(width, height, bitsPerPixel);
}

// Works on the same switch object as the three mode calls above, and so on the state they left.
int32_t AScreenExit() { return TheDisplay().ScreenExit(); }

int32_t ATempPic(int32_t width, int32_t height, int32_t slot) { return ThePictures().TempPic(width, height, slot); }

int32_t ARaw2MemBild(const char* path, int32_t width, int32_t height) {
    if (path == nullptr) return -1;
    return ThePictures().Raw2MemBild(path, width, height);
}

int32_t AStretch() { return ThePictures().Stretch(); }

const uint8_t* ALoadFile(const char* path) { return path == nullptr ? nullptr : ThePictures().LoadFile(path); }

// The pointer leads into the picture's own storage: the caller must not free it, nor use it once
// the picture is gone or its pixels are replaced. An unknown handle gives null and leaves the
// three outputs untouched; each output may be null.
uint8_t* APicturePixels(int32_t handle, int32_t* width, int32_t* height, int32_t* stride) {
    kv::tools::PictureSlots::Picture* p = ThePictures().Find(handle);
    if (p == nullptr) return nullptr;
    if (width != nullptr) *width = p->width;
    if (height != nullptr) *height = p->height;
    if (stride != nullptr) *stride = p->stride;
    return p->pixels.data();
}
}
