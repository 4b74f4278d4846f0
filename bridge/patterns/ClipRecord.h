#pragma once
// The bridge's model of one clip on a track of the song: its document handles,
// placement, types, the sound bound to its wave slot with the texts that name
// that sound, and for a pattern clip the models of its strokes. Every document
// call goes through the pattern cell (DocCell.h).

#include <memory>
#include <string>
#include <vector>

#include "bridge/patterns/SharedText.h"
#include "bridge/patterns/StrokeRecord.h"
#include "common/KvIds.h"

class ClipRecord {
public:
    ClipRecord() = default;
    // Takes key, name, clip handle, length, offset, types and sound; no strokes, no entry.
    ClipRecord(const ClipRecord& other);
    ClipRecord& operator=(const ClipRecord&) = delete;
    // Deletes the stroke models only; document objects are left alone.
    ~ClipRecord() = default;

    void SetKey(const std::string& text) { key = text; }
    void SetName(const std::string& text) { name = text; }
    // -1 does nothing and answers -1.
    int SetColour(int colourIndex);

    void SetSoundFromFile(const std::string& path, const std::string& soundName, int blockId);
    void SetSoundFromBlock(const std::string& blockPath, const std::string& soundName, int leftOffset, int rightOffset,
                           int leftLength, int rightLength, double lengthBeats, int byteLength, int blockId);
    void ReleaseSound();

    // Creates the stroke in the document and keeps its model (owned from now on).
    void AddStroke(std::unique_ptr<StrokeRecord> stroke, int row, double lengthSteps, double pitch, void* child);
    void RemoveStroke(StrokeRecord* stroke);
    void RemoveAllStrokes();
    void DeleteStrokeRecords() { strokes.clear(); }
    StrokeRecord* FindStroke(int row, int step) const;
    void LoadStrokes(int rows);
    void ReadStroke(StrokeRecord& stroke, void* strokeEntry, int rows);
    // Follows a stroke the document inserted; outRow is left alone when nothing is read.
    void OnStrokeInserted(void* strokeEntry, bool replace, int rows, int& outRow, int& outStep);
    void OnStrokeRemoved(void* strokeObject, int& outRow, int& outStep);

    bool HasStrokes() const { return !(strokeType == KVGUID{}); }

    std::string key;
    // Shared with the other clips of the same sound read from one song.
    SharedText name;
    unsigned char busy = 0;
    std::vector<std::unique_ptr<StrokeRecord>> strokes;
    void* clip = nullptr;
    void* entry = nullptr;
    KVGUID clipType = KvId::AudioClip;
    KVGUID strokeType{};
    void* sound = nullptr;
    double length = 0.0;
    double position = -1.0;
    double offset = 0.0;

private:
    // Unbinds the sound from the clip and frees the property it leaves unused.
    void DropOldSound();
};

// Destroys the property with that text when nothing refers to it any more.
// True when it was destroyed.
bool ReleaseUnusedProperty(ILoaderTarget& doc, const std::string& text);
