/*
 * Reads an audio CD, or an image of one, through libcdio. MediaPresent drives the state: it calls
 * Open when nothing is open and Close when the disc has gone, and the track queries and
 * ReadSectors work on what Open stored. The constructor opens nothing, so MediaPresent has to come
 * first. handles_, starts_ and discEnd_ are set together and cleared together.
 */
#include "platform/mci/CdDrive.h"

#include <cdio/cdio.h>
#include <cdio/mmc_hl_cmds.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace kv::mci {

namespace {

bool EndsWithCue(const std::string& path) {
    return path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".cue") == 0;
}

std::string DefaultSource() {
    if (const char* named = std::getenv("KV_CD_DEVICE"); named != nullptr && *named != '\0') return named;
    // libcdio allocates the returned name, so it is copied and then freed; without a drive the
    // source stays empty and Open fails.
    char* drive = cdio_get_default_device(nullptr);
    std::string source = drive != nullptr ? drive : "";
    cdio_free(drive);
    return source;
}

}  // namespace

// libcdio's handles: the source, and the error-correcting reader over it
// where the source allows one.
struct CdDrive::Handles {
    CdIo_t* cdio = nullptr;
    cdrom_drive_t* cdda = nullptr;
    cdrom_paranoia_t* paranoia = nullptr;
    int32_t next = -1;  // the sector the reader reads next

    // The paranoia reader sits on cdda, and cdda on cdio, so they go in that order; the close that
    // spares cdio keeps it from being freed twice.
    ~Handles() {
        if (paranoia != nullptr) cdio_paranoia_free(paranoia);
        if (cdda != nullptr) cdio_cddap_close_no_free_cdio(cdda);
        if (cdio != nullptr) cdio_destroy(cdio);
    }
};

CdDrive::CdDrive(std::string source) : source_(source.empty() ? DefaultSource() : std::move(source)) {
    // Judged from source_, not the argument, because KV_CD_DEVICE may name an image too.
    image_ = EndsWithCue(source_);
}

// Defined here, where Handles is a complete type, as unique_ptr needs for deleting it.
CdDrive::~CdDrive() = default;

bool CdDrive::Open() {
    if (source_.empty()) return false;
    if (image_ && !std::filesystem::exists(source_)) return false;
    // Results are gathered in locals and moved to the members at the end, so an early return frees
    // the handles and leaves the members untouched.
    auto handles = std::make_unique<Handles>();
    handles->cdio = image_ ? cdio_open_cue(source_.c_str()) : cdio_open(source_.c_str(), DRIVER_DEVICE);
    if (handles->cdio == nullptr) return false;
    const track_t first = cdio_get_first_track_num(handles->cdio);
    const track_t count = cdio_get_num_tracks(handles->cdio);
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0) return false;
    std::vector<int32_t> starts;
    // A disc may number its tracks from above 1: first 3 and count 2 store tracks 3 and 4, which
    // callers ask for as 1 and 2.
    for (track_t t = first; t < first + count; ++t) {
        const lsn_t lsn = cdio_get_track_lsn(handles->cdio, t);
        if (lsn == CDIO_INVALID_LSN) return false;
        starts.push_back(lsn);
    }
    const lsn_t end = cdio_get_disc_last_lsn(handles->cdio);
    if (end == CDIO_INVALID_LSN || end < starts.back()) return false;
    // The error-correcting reader wants a real drive; an image is read plainly.
    if (!image_) {
        handles->cdda = cdio_cddap_identify_cdio(handles->cdio, CDDA_MESSAGE_FORGETIT, nullptr);
        if (handles->cdda != nullptr && cdio_cddap_open(handles->cdda) == 0) {
            handles->paranoia = cdio_paranoia_init(handles->cdda);
            // NEVERSKIP is part of FULL, so the XOR removes it: the reader checks fully but may
            // give up on a bad spot.
            if (handles->paranoia != nullptr)
                cdio_paranoia_modeset(handles->paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
        }
    }
    handles_ = std::move(handles);
    starts_ = std::move(starts);
    discEnd_ = end;
    return true;
}

void CdDrive::Close() {
    handles_.reset();
    starts_.clear();
    discEnd_ = 0;
}

bool CdDrive::MediaPresent() {
    if (handles_) {
        // A drive that cannot tell (a negative answer) keeps its disc; a read then fails when it is gone.
        const bool gone = image_ ? !std::filesystem::exists(source_) : cdio_get_media_changed(handles_->cdio) > 0;
        if (!gone) return true;
        Close();
    }
    // Reached after a Close too, so a swapped disc is opened at once with its new tracks.
    return Open();
}

int32_t CdDrive::TrackStartSector(int track) const {
    if (track < 1 || track > TrackCount()) return -1;
    return starts_[std::size_t(track - 1)];
}

int64_t CdDrive::TrackStartMs(int track) const {
    const int32_t sector = TrackStartSector(track);
    return sector < 0 ? -1 : SectorsToMs(sector);
}

bool CdDrive::OpenTray() {
    if (image_) return false;
    Close();
    CdIo_t* cdio = cdio_open(source_.c_str(), DRIVER_DEVICE);
    if (cdio == nullptr) return false;
    // cdio_eject_media releases the handle whether or not it succeeds.
    return cdio_eject_media(&cdio) == DRIVER_OP_SUCCESS;
}

bool CdDrive::CloseTray() {
    if (image_) return false;
    Close();
    CdIo_t* cdio = cdio_open(source_.c_str(), DRIVER_DEVICE);
    if (cdio == nullptr) return false;
    const bool closed = mmc_close_tray(cdio) == DRIVER_OP_SUCCESS;
    // Unlike ejecting, closing the tray leaves the handle to be released here.
    cdio_destroy(cdio);
    return closed;
}

int CdDrive::ReadSectors(int32_t sector, std::span<std::int16_t> out) {
    if (!handles_ || sector < 0) return -1;
    const int32_t wanted = int32_t(out.size() / kSectorSamples);
    // With discEnd_ at 375, sector 360 and 30 wanted give 15, and sector 375 gives 0.
    const int32_t count = std::min(wanted, std::max(discEnd_ - sector, 0));
    if (count <= 0) return 0;
    if (handles_->paranoia != nullptr) {
        // Consecutive reads go on without a seek; next is -1 at first and after a failure, which
        // no accepted sector equals, so those reads seek.
        if (handles_->next != sector) cdio_paranoia_seek(handles_->paranoia, sector, SEEK_SET);
        for (int32_t i = 0; i < count; ++i) {
            // The buffer belongs to the reader and lasts until its next read, hence the copy.
            const int16_t* read = cdio_paranoia_read(handles_->paranoia, nullptr);
            if (read == nullptr) {
                handles_->next = -1;
                return -1;
            }
            std::memcpy(out.data() + std::size_t(i) * kSectorSamples, read, kSectorSamples * sizeof(int16_t));
        }
        handles_->next = sector + count;
        return count;
    }
    if (cdio_read_audio_sectors(handles_->cdio, out.data(), sector, uint32_t(count)) != DRIVER_OP_SUCCESS) return -1;
    return count;
}

}  // namespace kv::mci
