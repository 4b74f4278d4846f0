#pragma once
// The sample archive view's tracks and clips as the bridge keeps them: one
// record per archive track in creation order, each with its clips' records
// (what the caller described, and the archive module's objects).
#include <cstdint>
#include <string>
#include <vector>

class IArrangeObj;
class IDisplayWindow;
class IModule;

struct ArchiveClipRecord {
    std::uint8_t isWave = 0;
    std::uint8_t isMiniMix = 0;  // stands for a mix file, previewed rather than played
    std::string name;
    std::string file;
    std::int32_t packedOffsetLeft = 0, packedOffsetRight = 0, packedLengthLeft = 0, packedLengthRight = 0;
    std::int32_t colour = 0;
    std::int32_t sampleBlockId = -1;
    double length = 0.0;  // beats, when dropped into the song
    IArrangeObj* clip = nullptr;
};

struct ArchiveTrackRecord {
    IArrangeObj* track = nullptr;
    std::vector<ArchiveClipRecord> clips;
};

// The record of an archive clip object, null for any other.
const ArchiveClipRecord* FindArchiveClip(const void* clip);
// Empties the archive view and frees every record and object (the view's
// module stays).
void ClearArchiveRecords();

// The archive view's module and window, made by its export (null before).
IModule* ArchiveModule();
IDisplayWindow* ArchiveWindow();
// Hand the window and the module to the bridge's clean-up, which takes them
// down in its order, and forget them; null when there is none.
IDisplayWindow* ReleaseArchiveWindow();
IModule* ReleaseArchiveModule();
