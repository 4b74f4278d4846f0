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
#include "docmodel/UndoCommands.h"

class CDoc;

class CMixLoader final : public IMixChunkVisitor {
public:
    // types answers the type of player parameters, which the document
    // interface cannot tell; without it player parameters are not applied.
    explicit CMixLoader(ILoaderTarget& target, CDoc* types = nullptr) : m_target(target), m_types(types) {}

    void OnParameter(const KVGUID* id, const UNIPARAM* value, PARAMTYPE type) override;
    void OnInfoName(const char* date, const char* author, const char* comment, const KVGUID* app,
                    const char* appName) override;
    void OnViewParams() override {}
    void OnPlayerParams() override { m_section = Section::Player; }
    void OnMasterclock(const KVGUID* module) override;
    void OnModuleParams() override { m_section = Section::Module; }
    void OnInsertTrack(std::int32_t id) override;
    void OnTempo(double tempo) override {
        m_tempo = tempo;
        m_hasTempo = true;
    }
    void OnLoop(double start, double end, unsigned char flag) override;
    void OnLocator(double, std::int32_t) override {}
    void OnArrObj(std::int32_t id, const KVGUID* type) override;
    void OnSetProperty(const KVGUID* slot, std::int32_t propId) override;
    void OnInsertArrObj(std::int32_t childId, double position, double length, double offset) override;
    void OnPropObj(std::int32_t id, const KVGUID* type, const char* path) override;
    int OnFinish() override;

    // The last arrange object that an ArrObj chunk made, or null.
    void* GetLastArrangeObj() const { return m_lastArrObj; }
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
    // Keeps the values of an object that existed before this read, once.
    void RememberValues(void* obj);
    // The song settings of the file: applied only once the whole read succeeded.
    void ApplySettings();

    ILoaderTarget& m_target;
    CDoc* m_types;
    std::unordered_map<std::int32_t, void*> m_ids;
    // Ordered by parent handle; equal parents keep the order received.
    std::multimap<void*, PendingChild> m_pending;
    void* m_current = nullptr;
    bool m_currentRealized = false;
    void* m_lastArrObj = nullptr;
    Section m_section = Section::None;
    int m_topLevelCount = 0;
    std::vector<void*> m_createdObjs;
    std::vector<void*> m_createdProps;
    // Objects of the document that this read changed, with their values before.
    std::vector<std::pair<void*, std::vector<std::pair<KVGUID, ParamValue>>>> m_reused;
    std::unordered_set<void*> m_reusedSet;

    // Settings read so far, not yet applied.
    bool m_hasInfo = false;
    std::string m_info[4];  // date, author, comment, application name
    KVGUID m_app{};
    void* m_clock = nullptr;
    bool m_hasTempo = false;
    double m_tempo = 0.0;
    bool m_hasLoop = false;
    double m_loopStart = 0.0, m_loopEnd = 0.0;
    unsigned char m_loopFlag = 0;
    std::vector<std::pair<KVGUID, ParamValue>> m_playerParams;
};

// Reads the mix file at path into the target. Returns 1 when the file was read
// and finished, 0 when the path names no file or the read failed (then what
// the read created is gone again). An unopenable file throws CKvSystemException.
int LoadMixFile(ILoaderTarget& target, const char* path, void** lastArrObj, CDoc* types = nullptr);
// The same for a chunk stream in memory.
int LoadMixBytes(ILoaderTarget& target, const unsigned char* data, std::size_t size, void** lastArrObj,
                 CDoc* types = nullptr);
