#pragma once
// The media export class as the video export scene sees it: the encoder's
// profiles (video and audio ones, each writing its own container), the
// conversion of an interleaved AVI file into a profile's file, and its
// cancelling.
#include <cstdint>
#include <string>

class IClsWMExport {
public:
    virtual ~IClsWMExport() = default;
    // Makes the encoder and reads its profiles; always false.
    virtual bool InitEncoder() = 0;
    // The highest profile index (-1: none).
    virtual std::int32_t GetExportProfileCount() = 0;
    // Profile index's name, type ("VIDEO", "AUDIO") and description.
    virtual void EnumAudioVideoProfiles(std::int32_t index, std::string& name, std::string& type,
                                        std::string& description) = 0;
    // "Profile Not Found" for a name no profile has.
    virtual std::string GetProfileDescriptionbyName(const std::string& name) = 0;
    // Sets up the conversion of input into output with the profile; the
    // output's extension becomes the profile's container's. False when the
    // profile is unknown or the files cannot be used.
    virtual bool ConfigEncoder(std::string& inputFile, std::string& outputFile, std::string& profileName) = 0;
    // Runs the conversion; returns when it has finished or was aborted. The
    // pump (see SetPump) runs between its steps, so the caller's buttons,
    // EncoderAbort among them, are heard meanwhile.
    virtual void EncoderStart() = 0;
    // What runs between the conversion's steps (null: nothing); false from it
    // ends the conversion as EncoderAbort does.
    virtual void SetPump(bool (*pump)(void* context), void* context) = 0;
    // Whether the last conversion wrote its whole file.
    virtual bool Finished() const = 0;
    // Ends a running conversion early; nothing when none runs.
    virtual void EncoderAbort() = 0;
};

#define KV_WMEXPORT_API __attribute__((visibility("default")))

extern "C" {
// A new export object; the caller owns it and deletes it.
KV_WMEXPORT_API IClsWMExport* KV_WMExport_Create();
}
