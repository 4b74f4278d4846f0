#pragma once
// Turns the chunks of a mix back into document calls. It reaches the document
// only through ILoaderTarget, so the undo proxy can load through it as well.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/ModuleInterfaces.h"
#include "docmodel/MixChunks.h"
#include "docmodel/MixIds.h"
#include "docmodel/UndoCommands.h"

class CDoc;

// Placements a song can hold: a few hundred tracks of clips in every one of
// their 8191 bars stay below these. A file that lists more is refused before
// the document grows beyond what it could show or save.
struct MixLoaderLimits {
    std::uint32_t placements = std::uint32_t{1} << 20;
    std::uint32_t placementsPerObject = std::uint32_t{1} << 19;
};

class CMixLoader final : public IMixChunkVisitor {
public:
    using Limits = MixLoaderLimits;

    // types answers the type of player parameters, which the document
    // interface cannot tell; without it player parameters are not applied.
    explicit CMixLoader(ILoaderTarget& target, CDoc* types = nullptr, Limits limits = {});

    void OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE type) override;
    void OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                    const char* appName) override;
    void OnViewParams() override {}
    void OnPlayerParams() override { section_ = Section::Player; }
    void OnMasterclock(const KVGUID* module) override;
    void OnModuleParams() override { section_ = Section::Module; }
    void OnInsertTrack(std::int32_t id) override;
    void OnTempo(double tempo) override {
        tempo_ = tempo;
        hasTempo_ = true;
    }
    void OnLoop(double start, double end, unsigned char flag) override;
    void OnLocator(double, std::int32_t) override {}
    void OnArrObj(std::int32_t id, const KVGUID* type) override;
    void OnSetProperty(const KVGUID* slot, std::int32_t propId) override;
    void OnInsertArrObj(std::int32_t childId, double position, double length, double offset) override;
    void OnPropObj(std::int32_t id, const KVGUID* type, const char* path) override;
    void OnStreamSize(std::uint64_t bytes) override;
    int OnFinish() override;

    // The last arrange object that an ArrObj chunk made, or null.
    void* GetLastArrangeObj() const { return lastArrObj_; }
    // Destroys what this read created and gives the objects it reused their
    // values back, so that a failed read leaves the document as it was.
    void Rollback();

private:
    enum class Section { None, Object, Player, Module };
    struct PendingChild {
        std::int32_t childId;
        double position, length, offset;
    };
    void FinishCurrent();
    void* Lookup(std::int32_t id) const;
    // Counts one more placement of the object with this id in the file;
    // throws once the file places more than a song can hold.
    void CountPlacement(std::int32_t id);
    // Keeps the values of an object that existed before this read, once.
    void RememberValues(void* obj);
    // The song settings of the file: applied only once the whole read succeeded.
    void ApplySettings();

    ILoaderTarget& target_;
    CDoc* types_;
    bool loadsIntoTypes_;  // the target is the document types_ itself
    Limits limits_;
    MixIds ids_;
    // In the order received; placed ordered by parent handle, equal parents
    // in the order received.
    std::vector<std::pair<void*, PendingChild>> pending_;
    void* current_ = nullptr;
    bool currentRealized_ = false;
    void* lastArrObj_ = nullptr;
    Section section_ = Section::None;
    int topLevelCount_ = 0;
    std::uint32_t placements_ = 0;
    // Placements per object id, kept once the total passes the limit of one.
    bool countingEach_ = false;
    std::unordered_map<std::int32_t, std::uint32_t> placementsOf_;
    std::vector<std::int32_t> trackIds_;  // the tracks placed so far
    std::vector<void*> createdObjs_;
    std::vector<void*> createdProps_;
    // Objects of the document that this read changed, with their values before.
    std::vector<std::pair<void*, std::vector<std::pair<KVGUID, ParamValue>>>> reused_;
    std::unordered_set<void*> reusedSet_;

    // Settings read so far, not yet applied.
    bool hasInfo_ = false;
    std::string info_[4];  // date, author, comment, application name
    KVGUID app_{};
    void* clock_ = nullptr;
    bool hasTempo_ = false;
    double tempo_ = 0.0;
    bool hasLoop_ = false;
    double loopStart_ = 0.0, loopEnd_ = 0.0;
    unsigned char loopFlag_ = 0;
    std::vector<std::pair<KVGUID, ParamValue>> playerParams_;
};

// Reads the mix file at path into the target. Returns 1 when the file was read
// and finished, 0 when the path names no file or the read failed (then what
// the read created is gone again). An unopenable file throws CKvSystemException.
int LoadMixFile(ILoaderTarget& target, const char* path, void** lastArrObj, CDoc* types = nullptr);
// The same for a chunk stream in memory.
int LoadMixBytes(ILoaderTarget& target, const unsigned char* data, std::size_t size, void** lastArrObj,
                 CDoc* types = nullptr);
