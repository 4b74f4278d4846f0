/*
 * Turns a sound stored as one or two packed chunks of a block file into 16-bit samples, either on
 * the decoder thread through Request or on the caller's thread through DecodeNow. TakeParameters
 * first copies the stored parameters into fields and drops any earlier result. Both paths set the
 * frame count before the data pointer, and requested_ keeps a decode from being queued twice. When
 * the last use is released the samples go, and a later request decodes them again.
 */
#include "bridge/audio/PackedSampleData.h"

#include <cmath>
#include <memory>
#include <new>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/DecoderService.h"
#include "common/KvIds.h"

PackedSampleData::PackedSampleData() {
    params_.AddInt(KvId::UsedAsPad, 0, "Crap");
    params_.AddInt(KvId::ZRKLeftOffset, 0, "Left Offset in file");
    params_.AddInt(KvId::ZRKRightOffset, 0, "Right Offset in file");
    params_.AddInt(KvId::ZrkLeftLength, 0, "Size of left channel");
    params_.AddInt(KvId::ZrkRightLength, 0, "Size of right channel");
    params_.AddDouble(KvId::ZRKByteLength, 0.0, "Bar length of final data");
    params_.AddDouble(KvId::LoadZRK, 0.0, "Load zrk when this param is set", this);
    params_.AddText(KvId::ZRKFileName, "", "The name of the zrk file", this);
    params_.AddInt(KvId::VimbaBlockId, -1, "Id used for the type of path");
    params_.AddText(KvId::VimbaPath, "", "Constant part of path");
    params_.AddText(KvId::RelativePath, "", "Non Constant part of path");
}

// Cancel would not be enough here: a cancelled decode may still be running, and the worker uses
// busy_, which dies with this object.
PackedSampleData::~PackedSampleData() {
    // Afterwards the decoder holds nothing that points here.
    DecoderService::Instance().Forget(this);
    delete[] data_.exchange(nullptr);
}

int PackedSampleData::IntParam(const KVGUID& id) const {
    UNIPARAM v = UniInt(0);
    params_.Get(id, v);
    return v.iVal;
}

std::string PackedSampleData::TextParam(const KVGUID& id) const {
    UNIPARAM v = UniText(nullptr);
    params_.Get(id, v);
    return v.szVal != nullptr ? v.szVal : "";
}

void PackedSampleData::SetFileName(const char* name) {
    if (name == nullptr || *name == '\0') return;
    fileName_ = name;
    BlockFiles::Open(fileName_);
}

void PackedSampleData::DropData() {
    // Cancel first: once it returns, no decode of ours publishes any more.
    DecoderService::Instance().Cancel(this);
    delete[] data_.exchange(nullptr, std::memory_order_acq_rel);
    // Lets the next Request queue a decode again.
    requested_ = false;
}

void PackedSampleData::TakeParameters(double value) {
    if (value == 0) return;
    DropData();
    decodedFrames_ = 0;
    channels_ = 1;
    leftOffset_ = IntParam(KvId::ZRKLeftOffset);
    rightOffset_ = IntParam(KvId::ZRKRightOffset);
    leftSize_ = IntParam(KvId::ZrkLeftLength);
    if (leftSize_ <= 0) return;
    rightSize_ = IntParam(KvId::ZrkRightLength);
    if (rightSize_ != 0) channels_ = 2;
    // A name that is already set wins, whether from SetFileName or an earlier call; the relative
    // part comes before the constant one.
    if (fileName_.empty()) fileName_ = TextParam(KvId::RelativePath) + TextParam(KvId::VimbaPath);
    UNIPARAM length = UniDouble(0.0);
    params_.Get(KvId::ZRKByteLength, length);
    // A length that is no number, negative or beyond the limit gives no sound.
    const double d = length.dVal;
    // The range is checked before the cast, since converting a double that does not fit an int is
    // undefined. A length of 1000.7 gives 1000 frames, and -1 gives 0.
    frames_ = (std::isfinite(d) && d >= 0 && d <= kMaxFrames) ? static_cast<int>(d) : 0;
}

std::shared_ptr<BlockFile> PackedSampleData::BeginDecode() {
    changed_ = true;
    // The stored length stands in as the count until a finished decode replaces it with the real
    // one.
    decodedFrames_ = frames_;
    auto file = BlockFiles::Find(fileName_);
    if (!file) {
        channels_ = 1;
        decodedFrames_ = 0;
    }
    return file;
}

const std::int16_t* PackedSampleData::Request() {
    // requested_ stays true after the result is published, so only DropData or DecodeNow clears
    // it.
    if (requested_ || Data() != nullptr || !Decodable()) return Data();
    auto file = BeginDecode();
    if (!file) return nullptr;
    busy_ = false;
    DecoderService::Request r;
    r.chunks = {leftOffset_, leftSize_, rightOffset_, rightSize_};
    r.maxFrames = frames_;
    r.busy = &busy_;
    r.owner = this;
    r.file = std::move(file);
    // The frame count goes first: a reader that sees the data sees its count.
    r.publish = [this](std::unique_ptr<std::int16_t[]> out, int frames) {
        decodedFrames_.store(frames, std::memory_order_release);
        delete[] data_.exchange(out.release(), std::memory_order_acq_rel);
    };
    DecoderService::Instance().Queue(std::move(r));
    requested_ = true;
    return Data();
}

void PackedSampleData::DecodeNow() {
    if (Data() != nullptr) return;
    if (requested_) {
        // Take a queued decode back, or wait for a running one to publish.
        DecoderService::Instance().Withdraw(this);
        requested_ = false;
        // The running decode published while Withdraw waited, so its result is kept and requested_
        // goes back to the state Request leaves.
        if (Data() != nullptr) {
            requested_ = true;
            return;
        }
    }
    if (!Decodable()) return;
    auto file = BeginDecode();
    if (!file) return;
    // The frames the chunk really holds, at most the stored length: the same
    // as a decode on the decoder thread gives.
    DecodedSound sound = DecodeSoundFromBlock(*file, {leftOffset_, leftSize_, rightOffset_, rightSize_}, frames_);
    // Unlike the decoder thread, which publishes silence for a chunk it cannot decode, this path
    // leaves no data and a count of 0.
    if (!sound.samples) {
        channels_ = 1;
        decodedFrames_ = 0;
        return;
    }
    decodedFrames_ = sound.frames;
    data_.store(sound.samples.release(), std::memory_order_release);
}

// Meant for polling: the first call starts the decode, and the answer is 0 until samples are
// there.
int PackedSampleData::FramesAvailable() {
    Request();
    return Data() != nullptr ? DecodedFrames() : 0;
}

// Going from 2 uses to 1 keeps the samples, going from 1 to 0 drops them; the object itself stays.
void PackedSampleData::Release() {
    const int before = useCount_;
    useCount_ = before - 1;
    if (before >= 2) return;
    DropData();
}
