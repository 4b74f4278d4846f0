// The bridge's life cycle and the song's: start-up and clean-up of the
// document, the modules and the models, new, loaded, cleared and saved songs.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bridge/ArchiveView.h"
#include "bridge/Bridge.h"
#include "bridge/EditController.h"
#include "bridge/OldPaths.h"
#ifdef KV_SOUNDGATE_AUDIO
#include "bridge/ChordPattern.h"
#ifdef KV_SOUNDGATE_AUDIO
#include "bridge/audio/editor/EditorEngine.h"
#endif
#include "bridge/audio/DecoderService.h"
#endif
#include "bridge/FolderJoin.h"
#include "bridge/SoundgateCallbacks.h"
#include "common/KvException.h"
#include "docmodel/Doc.h"
#include "docmodel/DocProxy.h"
#include "docmodel/ModuleFactory.h"

namespace {
// What the bridge makes at init and takes down at the clean-up; the other
// files read it through the accessors below.
struct Session {
    CDoc* document = nullptr;
    CDocProxy* proxy = nullptr;
    CModuleFactory* factory = nullptr;

    IModule* engine = nullptr;
    void* engineHandle = nullptr;
    IPlayer* enginePlayer = nullptr;
    IModule* arranger = nullptr;
    void* arrangerHandle = nullptr;
    IDisplayWindow* arrangerWindow = nullptr;
    IPlayer* arrangerPlayer = nullptr;
    IModule* animator = nullptr;
    void* animatorHandle = nullptr;
    IDisplayWindow* animatorWindow = nullptr;
    IPlayer* animatorPlayer = nullptr;
    Animator3DLayout animator3D;

    TrackList* tracks = nullptr;
    KeyMatrixPattern* hyper = nullptr;
    KeyMatrixPattern* bass = nullptr;
    GroovePattern* groove = nullptr;
    ChordPattern* chord = nullptr;
    kv::editor::EditorEngine* editor = nullptr;
    TrackLayout layout;

    std::string modulesFolder;
    std::string constantsFolder;
    double tempo = 0.0;
    bool initialised = false;
    bool shutDown = true;
};
Session g_session;

// Arranger x values above this offset mean "x - offset" (the main program adds it).
constexpr int kArrangerXOffset = 2000;
// The engine gets this long to finish its last block after it is stopped.
constexpr auto kEngineStopGrace = std::chrono::milliseconds(400);
constexpr auto kWindowDestroyGrace = std::chrono::milliseconds(40);
// Audio tracks a new song may have.
constexpr int kMaxNewAudioTracks = TrackList::kMaxTrackNumber + 1;

// The key-matrix generators' grid.
constexpr int kKeyRows = 25;
constexpr int kSteps = 16;

const char* const kEngineFile = "Audio.so";
const char* const kArrangerFile = "Trackview.so";
const char* const kAnimatorFile = "Kv3DAnimator.so";

using kv::bridge::JoinFolder;

// The folder "modules" beside this library's own file.
std::string DefaultModulesFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DefaultModulesFolder), &info) == 0 || info.dli_fname == nullptr)
        return "modules";
    std::string self = info.dli_fname;
    const auto slash = self.rfind('/');
    return JoinFolder(slash == std::string::npos ? "." : self.substr(0, slash), "modules");
}

void SetModulePointer(IModule* m, const KVGUID& id, void* p) { m->SetParam(id, UniPointer(p)); }

template <class Fn>
void* FnAddress(Fn* fn) {
    return reinterpret_cast<void*>(fn);
}

int CreateArranger(int x, int y, int width, int height, const char* constantsFile) {
    Session& b = g_session;
    if (b.arranger != nullptr) return 0;
    b.factory->Load(JoinFolder(b.modulesFolder, kArrangerFile).c_str());
    b.arranger = b.factory->CreateModule(KvId::Arranger);
    if (b.arranger == nullptr) return -1;
    SetModulePointer(b.arranger, KvId::CDocCommandInterpreterAdresse, &Interpreter());
    b.arrangerWindow = b.arranger->GetDisplayWindow();
    b.arrangerPlayer = b.arranger->GetPlayer();
    b.arrangerHandle = CurrentDoc().AddDisplayModule(b.arranger);

    const std::string constants = JoinFolder(b.constantsFolder, constantsFile != nullptr ? constantsFile : "");
    b.arranger->SetParam(KvId::ArrangerConstantsFile, UniText(constants.c_str()));
    SetModulePointer(b.arranger, KvId::OnChangedScrollPosAdresse, FnAddress(&ScrollPosChangedCallback));
    SetModulePointer(b.arranger, KvId::OnChangedDisplayNumbersAdresse, FnAddress(&DisplayNumbersChangedCallback));
    SetModulePointer(b.arranger, KvId::OnMouseDownLeftAdresse, FnAddress(&ArrangerMouseDownCallback));
    SetModulePointer(b.arranger, KvId::OnMouseDownRghtAdresse, FnAddress(&ArrangerMouseDownCallback));
    if (b.arrangerWindow != nullptr)
        b.arrangerWindow->Create(x > kArrangerXOffset ? x - kArrangerXOffset : x, y, width, height, nullptr, 0, 0);
    b.arranger->SetParam(KvId::ArrangerIsArchive, UniInt(0));
    return 0;
}

// The generators' models forget the song before it is emptied; the groove
// first unbinds its pad sounds while their objects still exist.
void ReleaseGenerators() {
    if (GroovePattern* groove = GrooveGenerator()) groove->ReleasePads();
    for (MatrixPattern* g :
         {static_cast<MatrixPattern*>(HyperGenerator()), static_cast<MatrixPattern*>(BassGenerator()),
          static_cast<MatrixPattern*>(GrooveGenerator())})
        if (g != nullptr) g->DropModels();
}

void CreateGenerators(bool hyper, bool groove, bool bass) {
    Session& b = g_session;
    if (hyper && b.hyper == nullptr)
        b.hyper = new KeyMatrixPattern(KvId::HyperTrack, KvId::HyperClip, KvId::HyperStroke, kKeyRows, kSteps);
    if (bass && b.bass == nullptr)
        b.bass = new KeyMatrixPattern(KvId::BassTrack, KvId::BassClip, KvId::BassStroke, kKeyRows, kSteps);
    if (groove && b.groove == nullptr) b.groove = new GroovePattern();
#ifdef KV_SOUNDGATE_AUDIO
    // The chord generator plays through an output of its own. Without one the
    // program runs on and the chord exports answer -1.
    if (b.chord == nullptr) {
        try {
            b.chord = new ChordPattern();
        } catch (...) {
            b.chord = nullptr;
        }
    }
#endif
}

// A start mix worth reading: an existing file with at least one byte. The
// reader takes an empty file for an empty song, which would leave the program
// without tracks; a missing file or a folder makes the open throw.
bool StartMixReadable(const char* path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error) && std::filesystem::file_size(path, error) > 0 && !error;
}

// Stops the song and empties it, its track models and the generators' first.
void EmptySong(bool animateEmptying) {
    Session& b = g_session;
    b.document->Play(0);
    b.document->Seek(0.0, MM_BEGIN);
    // The whole song goes at once below: the models only let go of it.
    Tracks()->ForgetTracks();
    ReleaseGenerators();
    if (b.arranger != nullptr) b.arranger->SetParam(KvId::NoAnimationAfterNextEmpty, UniInt(animateEmptying ? 1 : 0));
    CurrentDoc().EmptyAll();
}
}  // namespace

CDoc* Document() { return g_session.document; }
CDocProxy* Proxy() { return g_session.proxy; }
CModuleFactory* Factory() { return g_session.factory; }
IModule* Engine() { return g_session.engine; }
IPlayer* EnginePlayer() { return g_session.enginePlayer; }
IModule* Arranger() { return g_session.arranger; }
IDisplayWindow* ArrangerWindow() { return g_session.arrangerWindow; }
IDisplayWindow* AnimatorWindow() { return g_session.animatorWindow; }
IModule* Animator() { return g_session.animator; }
IPlayer* AnimatorPlayer() { return g_session.animatorPlayer; }
const Animator3DLayout& Animator3D() { return g_session.animator3D; }
// After the clean-up the exports refuse: the document they would reach is gone
// (a start after it stays a no-op).
bool Initialised() { return g_session.initialised && !g_session.shutDown; }
const std::string& ConstantsFolder() { return g_session.constantsFolder; }
TrackList* Tracks() { return g_session.tracks; }
KeyMatrixPattern* HyperGenerator() { return g_session.hyper; }
KeyMatrixPattern* BassGenerator() { return g_session.bass; }
GroovePattern* GrooveGenerator() { return g_session.groove; }
ChordPattern* ChordGenerator() { return g_session.chord; }
kv::editor::EditorEngine* SampleEditor() { return g_session.editor; }
const TrackLayout& Layout() { return g_session.layout; }

// Paths of a mix saved on the old platform, before the block folders apply.
static void TranslateLoadedPaths() {
    // Each sound once, however many clips play it: a song of thousands of
    // clips holds a few dozen sounds.
    std::vector<void*> sounds;
    std::unordered_set<void*> seen;
    for (int i = 0; i < Tracks()->Size(); ++i)
        if (const TrackObject* t = Tracks()->Track(i))
            for (const auto& c : t->clips)
                if (seen.insert(c->sound).second) sounds.push_back(c->sound);
    kv::bridge::TranslateOldPaths(CurrentDoc(), sounds, kv::bridge::UserWaveFolders());
}

// Loads a mix. A file that is missing, empty or cannot be read leaves a new
// song with that many audio tracks instead, so that the program always has a
// consistent one, and answers false.
bool LoadMixFile(const char* path, int audioTracks) {
    Session& b = g_session;
    EmptySong(false);
    int opened = 0;
    if (StartMixReadable(path)) {
        try {
            opened = CurrentDoc().OpenDocument(path);
        } catch (...) {
            // The reader rolled back what it had read; the file counts as unreadable.
            opened = 0;
        }
    }
    if (opened == 0) {
        CurrentDoc().EmptyAll();
        if (NewMix(audioTracks) != 0) throw std::runtime_error("new song");
        b.proxy->EmptyUndoList();
        return false;
    }
    if (CurrentDoc().GetChildPosCnt(static_cast<void*>(&CurrentDoc())) == 0) {
        // A song without a single track (the start mix of a new installation is
        // one) would leave nothing to drop a clip on: it opens as a new song.
        if (NewMix(audioTracks) != 0) throw std::runtime_error("new song");
        b.proxy->EmptyUndoList();
        return true;
    }
    const double length = b.document->GetLength();
    CurrentDoc().SetLoop(0.0, length);
    CurrentDoc().UseLoop(0);
    LoadedMixLayout();
    {
        DocEditScope edit(true);
        TranslateLoadedPaths();
        Tracks()->RefreshPaths();
    }
    b.proxy->EmptyUndoList();
    return true;
}

int ClearSong(int audioTracks) {
    EmptySong(true);
    const int made = NewMix(audioTracks);
    g_session.proxy->EmptyUndoList();
    return made;
}

int ClearAudioClips() {
    Session& b = g_session;
    CurrentDoc().Play(0);
    int result = Tracks()->ClearClips(true);
    for (MatrixPattern* g :
         {static_cast<MatrixPattern*>(BassGenerator()), static_cast<MatrixPattern*>(HyperGenerator()),
          static_cast<MatrixPattern*>(GrooveGenerator())})
        if (g != nullptr && g->HasTrack() && g->ClearCells(true) != 0) result = -1;
    // The clips and strokes are destroyed outside any undo step: steps
    // recorded before would name objects that no longer exist.
    b.proxy->EmptyUndoList();
    return result;
}

int SaveMixFile(const char* path, int flag) {
    Session& b = g_session;
    if (b.document == nullptr || path == nullptr || *path == '\0') return -1;
    if (GroovePattern* groove = GrooveGenerator())
        if (groove->HasTrack() && groove->SavePads() != 0) return -1;
    try {
        if (b.document->SaveDocument(path, flag != 0 ? 1 : 0) != 1) return -1;
    } catch (const _CKvException&) {
        // The file system refused the file (a missing folder, no space, no
        // right to write): the song stays unsaved.
        return -1;
    }
    if (b.proxy != nullptr) b.proxy->MarkSaved();
    return 0;
}

namespace {

// Takes down whatever exists, in the order of a normal clean-up. The steps
// report no failure: what one leaves behind is a fault of the program, which
// reaches the export's guard.
void TearDown() {
    Session& b = g_session;
    if (b.enginePlayer != nullptr) {
        b.enginePlayer->Play(0);
        std::this_thread::sleep_for(kEngineStopGrace);
    }
#ifdef KV_SOUNDGATE_AUDIO
    // The chord generator's output and its feeder end first; it holds nothing of the song.
    delete b.chord;
    b.chord = nullptr;
    delete b.editor;
    b.editor = nullptr;
#endif
    delete b.tracks;
    b.tracks = nullptr;
    // The generators go while the song still holds their pads and clips.
    delete HyperGenerator();
    b.hyper = nullptr;
    delete BassGenerator();
    b.bass = nullptr;
    delete GrooveGenerator();
    b.groove = nullptr;
    // The clipboard's copies go back to the modules that made them, which
    // are destroyed below.
    DropClipboard();
    if (HasCurrentDoc()) CurrentDoc().EmptyAll();
    if (b.engine != nullptr) {
        if (b.engineHandle != nullptr && HasCurrentDoc()) CurrentDoc().RemoveEngineModule(b.engineHandle);
        b.factory->DestroyModule(b.engine);
        b.engine = nullptr;
        b.engineHandle = nullptr;
        b.enginePlayer = nullptr;
    }
    // The archive view's objects go with their records, before its module.
    ClearArchiveRecords();
    IDisplayWindow* archiveWindow = ReleaseArchiveWindow();
    for (IDisplayWindow** w : {&b.arrangerWindow, &archiveWindow}) {
        if (*w == nullptr) continue;
        (*w)->SetParent(nullptr, 1);
        (*w)->Destroy();
        std::this_thread::sleep_for(kWindowDestroyGrace);
        *w = nullptr;
    }
    if (b.arranger != nullptr) {
        if (b.arrangerHandle != nullptr && HasCurrentDoc()) CurrentDoc().RemoveDisplayModule(b.arrangerHandle);
        b.factory->DestroyModule(b.arranger);
        b.arranger = nullptr;
        b.arrangerHandle = nullptr;
        b.arrangerPlayer = nullptr;
    }
    if (IModule* archive = ReleaseArchiveModule()) b.factory->DestroyModule(archive);
    if (b.animator != nullptr) {
        if (b.animatorWindow != nullptr) {
            b.animatorWindow->SetParent(nullptr, 1);
            b.animatorWindow->Destroy();
        }
        if (b.animatorHandle != nullptr && HasCurrentDoc()) CurrentDoc().RemoveEngineModule(b.animatorHandle);
        b.factory->DestroyModule(b.animator);
        b.animator = nullptr;
        b.animatorHandle = nullptr;
        b.animatorWindow = nullptr;
        b.animatorPlayer = nullptr;
        b.animator3D = Animator3DLayout{};
    }
    delete b.proxy;
    b.proxy = nullptr;
    delete b.document;
    b.document = nullptr;
#ifdef KV_SOUNDGATE_AUDIO
    // The decoder's thread ends here, with nothing left to decode for, rather
    // than in a destructor when the library is unloaded.
    DecoderService::Instance().Shutdown();
#endif
    ResetCurrentDoc(nullptr);
    // The factory belongs to the document library and lives as long as it does.
    b.factory = nullptr;
    ForgetClipboard();
    TrackObject::SetDocumentCell(nullptr);
    TrackObject::SetEnginePlayer(nullptr);
    b.layout.audioTrackCount = b.layout.trackCount = -1;
    b.layout.hyperTrackIndex = b.layout.bassTrackIndex = b.layout.grooveTrackIndex = -1;
}
}  // namespace

namespace {

// A name the caller gives for a file or folder below the modules folder: one
// path component, so it cannot reach elsewhere.
bool IsPlainName(const char* name) {
    if (name == nullptr || *name == '\0') return false;
    const std::string_view n(name);
    return n.find('/') == std::string_view::npos && n != "." && n != "..";
}

bool IsReadableFile(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) return false;
    std::fclose(f);
    return true;
}

// Takes the animator's tracks out of the song again (a start that failed
// half-way); the track numbers return to what they were.
void Remove3DTracks(std::int32_t firstIndex) {
    Session& b = g_session;
    ILoaderTarget& doc = CurrentDoc();
    while (b.layout.trackCount > firstIndex) {
        --b.layout.trackCount;
        void* position = doc.GetChildPos(static_cast<void*>(&doc), b.layout.trackCount);
        void* obj = position != nullptr ? doc.GetArrangeObjAt(position) : nullptr;
        if (position != nullptr) doc.RemoveArrangeObj(position);
        if (obj != nullptr) doc.DestroyArrangeObj(obj);
    }
}

void DropAnimator() {
    Session& b = g_session;
    if (b.animatorWindow != nullptr) {
        b.animatorWindow->SetParent(nullptr, 1);
        b.animatorWindow->Destroy();
    }
    // Off the clock before it goes: no time can reach it afterwards.
    if (b.animatorHandle != nullptr) CurrentDoc().RemoveEngineModule(b.animatorHandle);
    if (b.animator != nullptr) b.factory->DestroyModule(b.animator);
    b.animator = nullptr;
    b.animatorHandle = nullptr;
    b.animatorWindow = nullptr;
    b.animatorPlayer = nullptr;
    b.animator3D = Animator3DLayout{};
}

}  // namespace

int Create3DTracks(int objectTracks) {
    Session& b = g_session;
    if (b.animator == nullptr || objectTracks < 0) return -1;
    ILoaderTarget& doc = CurrentDoc();
    const std::int32_t first = b.layout.trackCount;
    auto add = [&](const KVGUID& type) {
        void* obj = doc.CreateArrangeObj(type);
        if (obj == nullptr || doc.InsertArrangeObj(obj, b.layout.trackCount) == nullptr) {
            if (obj != nullptr) doc.DestroyArrangeObj(obj);
            return false;
        }
        ++b.layout.trackCount;
        return true;
    };
    for (int i = 0; i < objectTracks; ++i) {
        if (!add(KvId::ObjectTrack)) {
            Remove3DTracks(first);
            return -1;
        }
    }
    const std::int32_t background = b.layout.trackCount;
    if (!add(KvId::BackgroundTrack)) {
        Remove3DTracks(first);
        return -1;
    }
    b.animator3D.objectTrackCount = objectTracks;
    b.animator3D.firstObjectTrack = first;
    b.animator3D.backgroundTrack = background;
    return 0;
}

int CreateAnimator(const char* folder, const char* resource, int x, int y, int width, int height, void* parent,
                   int objectTracks) {
    Session& b = g_session;
    if (b.animator != nullptr) return 0;
    if (!IsPlainName(folder) || !IsPlainName(resource) || objectTracks < 0) return -1;
    const std::string resourceFolder = JoinFolder(b.modulesFolder, folder);
    const std::string resourceFile = JoinFolder(resourceFolder, resource);
    // The module starts only with its pictures: without them it has no logo.
    if (!IsReadableFile(resourceFile)) return -1;
    try {
        b.factory->Load(JoinFolder(b.modulesFolder, kAnimatorFile).c_str());
        b.animator = b.factory->CreateModule(KvId::AnimatorModule);
        if (b.animator == nullptr) return -1;
        b.animatorHandle = CurrentDoc().AddEngineModule(b.animator);
        b.animatorWindow = b.animator->GetDisplayWindow();
        b.animatorPlayer = b.animator->GetPlayer();

        IModule& m = *b.animator;
        m.SetParam(KvId::ResourceFile, UniText(resourceFile.c_str()));
        m.SetParam(KvId::ObjectPathname, UniText(resourceFolder.c_str()));
        for (const KVGUID* id : {&KvId::AmbientRed, &KvId::AmbientGreen, &KvId::AmbientBlue})
            m.SetParam(*id, UniInt(64));
        for (const KVGUID* id : {&KvId::AmbientDiffuseRed, &KvId::AmbientDiffuseGreen, &KvId::AmbientDiffuseBlue})
            m.SetParam(*id, UniInt(192));
        m.RealizeParam();

        if (IDisplayWindow* w = b.animatorWindow) {
            const std::pair<const KVGUID*, int> view[] = {
                {&KvId::ViewColCnt, 16},   {&KvId::ViewDepthCnt, 32},     {&KvId::View16Bit, 0},
                {&KvId::ViewAntialias, 0}, {&KvId::ViewSmoothShading, 1}, {&KvId::ViewDithering, 1},
                {&KvId::ViewPersCorr, 0},  {&KvId::ViewShowFPS, 0},       {&KvId::ViewShowSceneBox, 0},
            };
            for (const auto& [id, value] : view) w->SetParam(*id, UniInt(value));
            w->SetParam(KvId::ViewPixels, UniPointer(nullptr));
        }
        if (IPlayer* p = b.animatorPlayer) {
            p->UseOwnClock(0);
            p->SetTempo(b.tempo);
        }
        if (b.animatorWindow != nullptr) b.animatorWindow->Create(x, y, width, height, parent, 1, 1);
        if (Create3DTracks(objectTracks) != 0) throw std::runtime_error("3D tracks");
        return 0;
    } catch (...) {
        DropAnimator();
        return -1;
    }
}

int SoundgateInit(const char* modulesFolder, const char* constantsFile, const char* mixPath, int x, int y, int width,
                  int height, double tempo, int audioTracks, int hyper, int groove, int bass) {
    Session& b = g_session;
    if (b.initialised) return 0;
    try {
        if (audioTracks < 0 || audioTracks > kMaxNewAudioTracks) throw std::invalid_argument("audio tracks");
        b.modulesFolder = modulesFolder != nullptr && *modulesFolder != '\0' ? modulesFolder : DefaultModulesFolder();
        b.constantsFolder = b.modulesFolder;

        b.document = new CDoc();
        b.proxy = new CDocProxy(*b.document);
        EditController::Install();
        ResetCurrentDoc(b.document);
        TrackObject::SetDocumentCell(CurrentDocCell());

        b.factory = &CModuleFactory::GetTheInstance();
        b.factory->Load(JoinFolder(b.modulesFolder, kEngineFile).c_str());
        b.engine = b.factory->CreateModule(KvId::AudioEngine);
        if (b.engine == nullptr) throw std::runtime_error("no engine module");
        b.enginePlayer = b.engine->GetPlayer();
        b.engineHandle = CurrentDoc().AddEngineModule(b.engine);
        TrackObject::SetEnginePlayer(b.enginePlayer);

        if (b.tracks == nullptr) b.tracks = new TrackList(CurrentDocCell());
        CreateGenerators(hyper != 0, groove != 0, bass != 0);
#ifdef KV_SOUNDGATE_AUDIO
        // The sample editor's player, with its own output.
        if (b.editor == nullptr) b.editor = new kv::editor::EditorEngine();
#endif

        CurrentDoc().SetMasterClock(b.engineHandle);
        CurrentDoc().SetTempo(tempo);
        b.tempo = tempo;

        if (CreateArranger(x, y, width, height, constantsFile) != 0) throw std::runtime_error("no arranger module");

        if (mixPath != nullptr && *mixPath != '\0')
            LoadMixFile(mixPath, audioTracks);
        else if (NewMix(audioTracks) != 0)
            throw std::runtime_error("new song");

        b.initialised = true;
        b.shutDown = false;
        if (b.arrangerWindow != nullptr) b.arrangerWindow->Show(1);
        return 0;
    } catch (...) {
        // A failed start leaves nothing behind, and a later init may try again.
        TearDown();
        return -1;
    }
}

int SoundgateCleanUp() {
    Session& b = g_session;
    if (b.shutDown) return 0;
    b.shutDown = true;
    TearDown();
    return 0;
}

int NewMix(int audioTracks) {
    Session& b = g_session;
    if (audioTracks < 0 || audioTracks > kMaxNewAudioTracks) return -1;
    b.layout.audioTrackCount = b.layout.trackCount = audioTracks;
    b.layout.hyperTrackIndex = b.layout.bassTrackIndex = b.layout.grooveTrackIndex = -1;
    CurrentDoc().NewDocument();
    if (Tracks()->CreateTracks(audioTracks) != 0) return -1;
    // The generator tracks follow the audio tracks: Hyper, Bass, Groove.
    const std::pair<MatrixPattern*, std::int32_t*> generators[] = {
        {HyperGenerator(), &b.layout.hyperTrackIndex},
        {BassGenerator(), &b.layout.bassTrackIndex},
        {GrooveGenerator(), &b.layout.grooveTrackIndex},
    };
    for (const auto& [generator, index] : generators) {
        if (generator == nullptr) continue;
        if (generator->CreateInDocument() != 0) return -1;
        *index = b.layout.trackCount++;
    }
    if (GroovePattern* groove = GrooveGenerator())
        if (groove->InitPads(false) != 0) return -1;
    EditController::AttachModels();
    // A new song has the animator's tracks again, after the others.
    if (b.animator != nullptr && Create3DTracks(b.animator3D.objectTrackCount) != 0) return -1;
    return 0;
}

void LoadedMixLayout() {
    Session& b = g_session;
    ILoaderTarget& doc = CurrentDoc();
    void* root = static_cast<void*>(&doc);
    b.layout.trackCount = doc.GetChildPosCnt(root);
    b.layout.audioTrackCount = 0;
    b.layout.hyperTrackIndex = b.layout.bassTrackIndex = b.layout.grooveTrackIndex = -1;
    // The animator's tracks where the mix has them: its object tracks in one
    // run, then its background.
    Animator3DLayout loaded3D;
    SoundTexts texts;
    for (int i = 0; i < b.layout.trackCount; ++i) {
        void* position = doc.GetChildPos(root, i);
        void* obj = doc.GetArrangeObjAt(position);
        KVGUID type{};
        doc.GetObjGUID(obj, type);
        if (type == KvId::AudioTrack) {
            if (Tracks()->LoadTrack(position, texts) == 0) ++b.layout.audioTrackCount;
        } else if (type == KvId::HyperTrack) {
            b.layout.hyperTrackIndex = i;
            if (HyperGenerator() != nullptr) HyperGenerator()->ReloadFromDocument(i);
        } else if (type == KvId::BassTrack) {
            b.layout.bassTrackIndex = i;
            if (BassGenerator() != nullptr) BassGenerator()->ReloadFromDocument(i);
        } else if (type == KvId::DrumTrack) {
            b.layout.grooveTrackIndex = i;
            if (GrooveGenerator() != nullptr) GrooveGenerator()->ReloadFromDocument(i);
        } else if (type == KvId::ObjectTrack) {
            if (loaded3D.objectTrackCount == 0) loaded3D.firstObjectTrack = i;
            if (i == loaded3D.firstObjectTrack + loaded3D.objectTrackCount) ++loaded3D.objectTrackCount;
        } else if (type == KvId::BackgroundTrack) {
            if (loaded3D.backgroundTrack < 0) loaded3D.backgroundTrack = i;
        }
    }
    // A mix without a generator's track (one written before the generators
    // had tracks, or by another tool) gets it after its own tracks, as a new
    // song has it: else every call of that generator would be refused.
    bool newGroove = false;
    const std::pair<MatrixPattern*, std::int32_t*> generators[] = {
        {HyperGenerator(), &b.layout.hyperTrackIndex},
        {BassGenerator(), &b.layout.bassTrackIndex},
        {GrooveGenerator(), &b.layout.grooveTrackIndex},
    };
    for (const auto& [generator, index] : generators) {
        if (generator == nullptr || generator->HasTrack() || generator->CreateInDocument() != 0) continue;
        *index = b.layout.trackCount++;
        newGroove |= generator == GrooveGenerator();
    }
    if (GrooveGenerator() != nullptr && GrooveGenerator()->HasTrack()) GrooveGenerator()->InitPads(!newGroove);
    EditController::AttachModels();
    // The animator's numbers follow the song just read: a mix without its
    // tracks gets them after its own, as a new song has them; else emptying
    // the animator would empty whatever tracks stand at the old numbers.
    if (b.animator != nullptr) {
        const std::int32_t wanted = b.animator3D.objectTrackCount;
        if (loaded3D.objectTrackCount > 0 && loaded3D.backgroundTrack >= 0) {
            b.animator3D = loaded3D;
        } else {
            b.animator3D = Animator3DLayout{};
            Create3DTracks(wanted);
        }
    }
}
