#pragma once
// The editing controller as the arranger and archive view modules see it:
// they receive its address as CDocCommandInterpreterAdresse and report every
// user edit through these operations (kept in this order). A sender names the
// reporting module (SentByArranger, SentByArchive); a clip pair is the clip's
// arrange object and its track's.

#include <cstdint>
#include <vector>

#include "common/ArrangerRecords.h"
#include "common/KvGuid.h"

class CDocCommandInterpreter {
public:
    virtual void Reserved0(std::int32_t, std::int32_t, std::int32_t, std::int32_t) = 0;
    virtual void BeginSelection(const KVGUID& sender) = 0;
    virtual void AddToSelection(const KVGUID& sender, void* clip, void* track) = 0;
    virtual void MoveClips(const std::vector<KvDropRecord>& moved, const std::vector<KvDropRecord>& copied) = 0;
    virtual void ArchiveDragStarted(const KvArchiveDragEvent& event) = 0;
    virtual void ArchiveDropped(std::int32_t first, std::int32_t second) = 0;
    virtual void ChangeClip(const KVGUID& sender, void* clip, void* track, double position, double length,
                            double offset) = 0;
    virtual void PreviewClip(const KVGUID& sender, void* clip, void* track) = 0;
    virtual void Reserved8(std::int32_t, std::int32_t) = 0;
    virtual void ClipClicked(const KVGUID& sender, const KVGUID& type, void* clip, void* track) = 0;
    virtual void ExplorerFileDropped(const KVGUID& sender, const char* file, std::int32_t, std::int32_t) = 0;
    virtual void CopySelection(const KVGUID& sender) = 0;
    virtual void CutSelection(const KVGUID& sender) = 0;
    virtual void DeleteSelection(const KVGUID& sender) = 0;
    virtual void PasteClipboard(const KVGUID& sender, double position) = 0;

protected:
    ~CDocCommandInterpreter() = default;
};
