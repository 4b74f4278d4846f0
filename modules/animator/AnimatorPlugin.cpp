/*
 * Runs the animation module: it keeps the tracks, clips and textures the document asks for and
 * draws them frame by frame. The player sets position, tempo, loop and preview in the module, and
 * DrawFrame reads them. With its own clock on, DrawFrame also moves the song time forward before
 * it hands a RenderContext to the tracks. Both sides guard this state with lock_, which must let a
 * thread lock it again, as DestroyArrangeObj calls RemoveArrangeObj while holding it. KnownTrack,
 * RebuildSlots and TimeIsLocked take no lock and rely on their callers for it.
 */
#include "modules/animator/AnimatorPlugin.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "common/KvException.h"
#include "common/KvIds.h"
#include "modules/animator/ChunkReader.h"
#include "modules/animator/FlatQuad.h"
#include "modules/animator/GlApi.h"
#include "modules/animator/Magnified.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/TextureUpload.h"
#include "modules/animator/clips/3dsClip.h"
#include "modules/animator/clips/Fluids.h"
#include "modules/animator/clips/LSystemClip.h"
#include "modules/animator/clips/Skybox.h"
#include "modules/animator/clips/Skywall.h"
#include "modules/animator/clips/Stars.h"
#include "modules/animator/clips/Tunnel.h"

namespace kv::animator {
namespace {

using Guard = std::lock_guard<ModuleLock>;

struct ModuleParam {
    const KVGUID* id;
    const char* descr;
};
// The position in this table is the parameter's index: 0 and 1 are texts, 2 to 4 the ambient
// colour, 5 to 7 the diffuse one. The getters and setters test for these ranges, so a new order
// here needs changes there.
const ModuleParam kModuleParams[8] = {
    {&KvId::ResourceFile, "Bitmap Resource Datei"},
    {&KvId::ObjectPathname, "Pfad f\xC3\xBCr Objekte"},
    {&KvId::AmbientRed, "Ambient Rot"},
    {&KvId::AmbientGreen, "Ambient Gr\xC3\xBCn"},
    {&KvId::AmbientBlue, "Ambient Blau"},
    {&KvId::AmbientDiffuseRed, "Diffuse Rot"},
    {&KvId::AmbientDiffuseGreen, "Diffuse Gr\xC3\xBCn"},
    {&KvId::AmbientDiffuseBlue, "Diffuse Blau"},
};

// Unknown ids give -1, and GetParam and SetParam then do nothing.
int ModuleParamIndex(const KVGUID& id) {
    for (int i = 0; i < 8; ++i)
        if (*kModuleParams[i].id == id) return i;
    return -1;
}

struct TypeEntry {
    const KVGUID* id;
    const char* descr;
};
// The order is the one GetArrangeObjGUID reports by index, and its bound of 9 has to follow the
// table's size.
const TypeEntry kTypes[9] = {
    {&KvId::_3DSClip, "3DS"},
    {&KvId::VezezeVazev, "Sterne"},
    {&KvId::VimbarTunnel, "Tunnel"},
    {&KvId::VimbarLSystem, "LSystem"},
    {&KvId::Skybox, "Skybox"},
    {&KvId::Skywall, "Skywall"},
    {&KvId::AniFluids, "Fluids"},
    {&KvId::ObjectTrack, "Object Track"},
    {&KvId::BackgroundTrack, "Hintergrund Track"},
};

// The factor is about 1/255. Values outside the range are clamped first, so 300 counts as 255 and
// -5 as 0.
float ComponentFromInt(int v) { return float(std::clamp(v, 0, 255)) * 0.003921569f; }
// Cuts off instead of rounding: 0.5 gives 127.
int ComponentToInt(float v) { return int(v * 255.0f); }

// An index other than 0 or 1 means blue. Callers subtract the first index of their colour, so
// parameter 6 gives 6 - 5 = 1, green.
float* Component(CColorRGBA& c, int i) {
    switch (i) {
        case 0:
            return &c.r;
        case 1:
            return &c.g;
        default:
            return &c.b;
    }
}

// The address of the IArrangeObj part is what identifies an object to the document. With several
// base classes it can differ from the object's other addresses, so entries must be made by this
// conversion to compare equal.
void* AsEntry(IArrangeObj* obj) { return static_cast<void*>(obj); }

}  // namespace

// ---- player ----

void CAnimatorPlayer::GetGUID(KVGUID& out) { out = KvId::AnimatorModule; }

double CAnimatorPlayer::GetPosition() { return module_.SongTime(); }

void CAnimatorPlayer::Play(int on) {
    Guard guard(module_.lock_);
    module_.preview_ = nullptr;
    if (on == 1 && module_.playing_ == 0) {
        std::uint32_t now = module_.clock_->NowMs();
        // Otherwise the time spent stopped would count as elapsed in the next frame and the song
        // would jump ahead.
        if (module_.ownClock_ == 1) module_.lastTick_ = now;
        // Empties the ring of frame times, so the pause does not enter the average frame period.
        module_.head_ = module_.tail_;
        module_.ring_[std::size_t(module_.tail_)] = now;
    }
    module_.playing_ = on;
    // Only a stop reaches the running clips; starting leaves them to the tracks.
    if (on == 0) {
        module_.background_->StopActive();
        for (CAnimObjectTrack* t : module_.objectTracks_) t->StopActive();
    }
}

void CAnimatorPlayer::Preview(IArrangeObj* /*context*/, IArrangeObj* obj) {
    Guard guard(module_.lock_);
    // A null object ends the preview, and so does Play.
    module_.preview_ = obj;
    module_.previewStart_ = module_.clock_->NowMs();
}

void CAnimatorPlayer::Seek(double time, MOVEMETHOD origin) {
    // The offset is added to the chosen origin: with a length of 16, an offset of -4 from the end
    // goes to 12. An unknown origin moves nothing.
    switch (int(origin)) {
        case MM_BEGIN:
            TimeIs(time);
            break;
        case MM_CURRENT:
            TimeIs(module_.SongTime() + time);
            break;
        case MM_END:
            TimeIs(module_.GetLength() + time);
            break;
        default:
            break;
    }
}

void CAnimatorPlayer::SetLoop(double start, double end) {
    Guard guard(module_.lock_);
    // Taken as given. DrawFrame ignores the loop unless its end lies after its start.
    module_.loopStart_ = start;
    module_.loopEnd_ = end;
}

void CAnimatorPlayer::UseOwnClock(int own) {
    Guard guard(module_.lock_);
    // While another clock drove the song, lastTick_ stood still. Taking over during playback has
    // to start counting from now, or the first step would cover all that time.
    if (own == 1 && module_.ownClock_ == 0 && module_.playing_ != 0) module_.lastTick_ = module_.clock_->NowMs();
    module_.ownClock_ = own;
}

void CAnimatorPlayer::SetTempo(double beatsPerSecond) {
    Guard guard(module_.lock_);
    module_.tempo_ = beatsPerSecond;
}

void CAnimatorPlayer::UseLoop(int on) {
    Guard guard(module_.lock_);
    module_.useLoop_ = on;
}

// Moves the tracks along with the song time, for a caller that keeps the time itself as well as
// for Seek.
void CAnimatorPlayer::TimeIs(double beats) {
    Guard guard(module_.lock_);
    module_.TimeIsLocked(beats);
}

// ---- module ----

CAnimatorPlugin::CAnimatorPlugin(kv::window::Clock* clock)
    : ownedClock_(clock == nullptr ? std::make_unique<kv::window::SteadyClock>() : nullptr),
      clock_(clock != nullptr ? clock : ownedClock_.get()),
      window_(std::make_unique<CAnimatorWindow>(*this)),
      defaultBackground_(std::make_unique<CAnimBackgroundTrack>(lock_)) {
    // With a background from the start, the drawing and length code can use background_ without
    // testing for null.
    background_ = defaultBackground_.get();
    // The first frame measures its period from this entry.
    ring_[0] = clock_->NowMs();
}

CAnimatorPlugin::~CAnimatorPlugin() {
    // The texture references go before the members are destroyed, while the window that made the
    // textures still exists.
    logo_ = TextureRef();
    scaledLogo_.SetNode(TextureRef());
    // Tracks the document left behind go with the module.
    for (CTrackBase* t : tracks_) delete t;
}

void CAnimatorPlugin::GetGUID(KVGUID& out) { out = KvId::AnimatorModule; }

void CAnimatorPlugin::GetParamGUID(int index, KVGUID& out) {
    // A wrong index leaves out as the caller had it.
    if (index >= 0 && index < 8) out = *kModuleParams[index].id;
}

void CAnimatorPlugin::GetParam(const KVGUID& id, UNIPARAM& out) {
    int index = ModuleParamIndex(id);
    if (index >= 0) GetParamByIndex(index, out);
}

void CAnimatorPlugin::GetParamByIndex(int index, UNIPARAM& out) {
    Guard guard(lock_);
    if (index == 0) {
        // The caller gets a pointer into the module's own string, good only until that parameter
        // is set again.
        out.szVal = resourceFile_.c_str();
    } else if (index == 1) {
        out.szVal = objectPath_.c_str();
    } else if (index >= 2 && index <= 4) {
        out.iVal = ComponentToInt(*Component(ambient_, index - 2));
    } else if (index >= 5 && index <= 7) {
        out.iVal = ComponentToInt(*Component(diffuse_, index - 5));
    }
}

PARAMTYPE CAnimatorPlugin::GetParamType(int index) { return index == 0 || index == 1 ? PT_STRING : PT_INT; }

const char* CAnimatorPlugin::GetParamDescr(int index) {
    return index >= 0 && index < 8 ? kModuleParams[index].descr : nullptr;
}

void CAnimatorPlugin::SetParam(const KVGUID& id, const UNIPARAM& value) {
    int index = ModuleParamIndex(id);
    if (index >= 0) SetParamByIndex(index, value);
}

void CAnimatorPlugin::SetParamByIndex(int index, const UNIPARAM& value) {
    Guard guard(lock_);
    if (index == 0) {
        // Null clears the name. The new file is not read before RealizeParam runs.
        resourceFile_ = value.szVal != nullptr ? value.szVal : "";
    } else if (index == 1) {
        objectPath_ = value.szVal != nullptr ? value.szVal : "";
    } else if (index >= 2 && index <= 4) {
        *Component(ambient_, index - 2) = ComponentFromInt(value.iVal);
    } else if (index >= 5 && index <= 7) {
        *Component(diffuse_, index - 5) = ComponentFromInt(value.iVal);
    }
}

void CAnimatorPlugin::RealizeParam() {
    // Index and logo are loaded in separate steps, so a failure in the first does not keep the
    // second from running. Only the logo step can turn the result false; trouble with the index is
    // at most reported.
    lastRealizeOk_ = true;
    try {
        FileChunkStream file(resourceFile_);
        CChunkReader reader;
        reader.SetHandlers(kChunkGroupIndex);
        // Cleared after the file stream and the reader are set up: an exception before this point
        // keeps the old index.
        index_.Clear();
        reader.ReadChunks(file, index_);
    } catch (_CKvException& e) {
        KvReportError(e);
    } catch (...) {
    }
    try {
        LoadLogo();
    } catch (_CKvException& e) {
        KvReportError(e);
        lastRealizeOk_ = false;
    } catch (...) {
        lastRealizeOk_ = false;
    }
}

// Opens the resource file afresh and looks the name up in index_, so the index has to come from
// the same file. True only if the reader answers 1.
bool CAnimatorPlugin::FetchPicture(const std::string& name, CPicture& target) {
    FileChunkStream file(resourceFile_);
    CChunkReader reader;
    reader.SetHandlers(kChunkGroupTexture);
    return reader.ReadAt(file, name, index_, target) == 1;
}

void CAnimatorPlugin::LoadLogo() {
    // The nodes are made once, and later calls load the new picture into the same ones.
    if (!logo_) {
        CTextureNode* node = window_->CreateTexture();
        // Without a node logo_ stays empty, and DrawLogo then draws nothing.
        if (node == nullptr) return;
        logo_ = TextureRef(node);
        scaledLogo_.SetNode(TextureRef(window_->Textures().CreateBlankNode()));
    }
    // The scaled copy was made from the old picture, so it is dropped before the new one is read.
    scaledLogo_.Forget();
    if (FetchPicture("LOGO", *logo_.Get())) logo_->SetOptions(TextureOptions{1, 1, 1, 1, 1});
}

void CAnimatorPlugin::EmptyAll() {
    Guard guard(lock_);
    // The document forgets its clips without handing them back: the ones
    // this module made and that are still placed are freed here.
    std::vector<CParamOwner*> made = background_->MadeClips();
    // The tracks let go of their clips here, which is why the list of made clips is taken first.
    background_->RemoveAllChildren();
    for (CAnimObjectTrack* t : objectTracks_) {
        const std::vector<CParamOwner*> clips = t->MadeClips();
        made.insert(made.end(), clips.begin(), clips.end());
        t->RemoveAllChildren();
    }
    // Until RebuildSlots runs again, DrawFrame finds no slot for a track and passes null.
    slots_.clear();
    slotsDiscarded_ = true;
    // Sorting brings equal pointers together so that unique can drop the repeats. A clip collected
    // twice would otherwise be deleted twice.
    std::sort(made.begin(), made.end());
    made.erase(std::unique(made.begin(), made.end()), made.end());
    for (CParamOwner* clip : made) {
        // The next frame would otherwise preview a deleted clip.
        if (preview_ == clip) preview_ = nullptr;
        delete clip;
    }
}

int CAnimatorPlugin::GetRootObjCnt() {
    Guard guard(lock_);
    return int(objectTracks_.size()) + 1;
}

// Index 0 is the background and object tracks count from 1. An index out of range gives the last
// object track: with two tracks, 7 gives the second. Null comes back only when there are no object
// tracks.
IArrangeObj* CAnimatorPlugin::GetRootObj(int index) {
    Guard guard(lock_);
    if (index == 0) return background_;
    if (objectTracks_.empty()) return nullptr;
    if (index < 0 || index > int(objectTracks_.size())) return objectTracks_.back();
    return objectTracks_[std::size_t(index - 1)];
}

// Compares addresses and does not look into the entry, so a pointer to something that is not one
// of this module's tracks simply gives null.
CTrackBase* CAnimatorPlugin::KnownTrack(void* entry) {
    if (entry == AsEntry(defaultBackground_.get())) return defaultBackground_.get();
    for (CTrackBase* t : tracks_)
        if (AsEntry(t) == entry) return t;
    return nullptr;
}

int CAnimatorPlugin::GetPosition(void* entry) {
    Guard guard(lock_);
    CTrackBase* t = KnownTrack(entry);
    // This is the index given at insertion, not the present place in the list: -1 comes back as
    // -1, and later insertions before the track do not change it.
    return t != nullptr ? t->InsertIndex() : 0;
}

double CAnimatorPlugin::GetLength() {
    Guard guard(lock_);
    // The longest track decides, the background included.
    double length = background_->GetTotalLength();
    for (CAnimObjectTrack* t : objectTracks_) length = std::max(length, t->GetTotalLength());
    return length;
}

// Slot i belongs to object track i, so any change to the list needs a new set. The slots start
// blank; what the old ones held is lost.
void CAnimatorPlugin::RebuildSlots() {
    slots_.assign(objectTracks_.size(), PerTrackSlot{});
    slotsDiscarded_ = false;
}

void* CAnimatorPlugin::InsertArrangeObj(IArrangeObj* obj, int index) {
    Guard guard(lock_);
    CTrackBase* track = KnownTrack(obj);
    if (track == nullptr) return nullptr;
    if (auto* objectTrack = dynamic_cast<CAnimObjectTrack*>(track)) {
        // A negative index or one past the end appends. With tracks A and B, index 1 puts the new
        // one between them.
        auto at = index < 0 || index >= int(objectTracks_.size()) ? objectTracks_.end() : objectTracks_.begin() + index;
        objectTracks_.insert(at, objectTrack);
        objectTrack->SetInsertIndex(index);
        RebuildSlots();
        // The new track has missed earlier position changes, so it is brought to the current song
        // time.
        objectTrack->Locate(songTime_);
        return AsEntry(objectTrack);
    }
    // There is one background at a time: inserting another replaces it and does not delete the old
    // one, which stays in tracks_.
    background_ = track;
    track->SetInsertIndex(index);
    track->Locate(songTime_);
    return AsEntry(track);
}

void CAnimatorPlugin::RemoveArrangeObj(void* entry) {
    Guard guard(lock_);
    CTrackBase* track = KnownTrack(entry);
    if (track == nullptr) return;
    if (auto* objectTrack = dynamic_cast<CAnimObjectTrack*>(track)) {
        auto it = std::find(objectTracks_.begin(), objectTracks_.end(), objectTrack);
        // The track exists but was not inserted, or has been removed already, so the slots stay as
        // they are.
        if (it == objectTracks_.end()) return;
        objectTracks_.erase(it);
        RebuildSlots();
        return;
    }
    // The module's own background takes over, so background_ still points at a track.
    background_ = defaultBackground_.get();
}

void CAnimatorPlugin::GetArrangeObjGUID(int index, KVGUID& out) {
    if (index >= 0 && index < 9) out = *kTypes[index].id;
}

const char* CAnimatorPlugin::GetGUIDDescription(const KVGUID& type) {
    for (const TypeEntry& t : kTypes)
        if (*t.id == type) return t.descr;
    // Texture is a property type and not in kTypes, so it is answered separately.
    return type == KvId::Texture ? "Textur" : nullptr;
}

void CAnimatorPlugin::GetPropertyGUID(int /*index*/, KVGUID& out) { out = KvId::Texture; }

IArrangeObj* CAnimatorPlugin::CreateArrangeObj(const KVGUID& type) {
    CTrackBase* track = nullptr;
    CParamOwner* clip = nullptr;
    if (type == KvId::ObjectTrack) {
        track = new CAnimObjectTrack(lock_);
    } else if (type == KvId::BackgroundTrack) {
        track = new CAnimBackgroundTrack(lock_);
    } else if (type == KvId::_3DSClip) {
        // The clip gets a function rather than the text, so it reads the object path as it is at
        // the time of asking. The function holds the module's address and takes its lock, so it
        // must not be called after the module is gone.
        clip = new C3dsClip([this] {
            Guard guard(lock_);
            return objectPath_;
        });
    } else if (type == KvId::VimbarLSystem) {
        clip = new CLSystem();
    } else if (type == KvId::VezezeVazev) {
        clip = new CStars();
    } else if (type == KvId::VimbarTunnel) {
        clip = new CTunnel();
    } else if (type == KvId::AniFluids) {
        auto* fluids = new CFluids();
        fluids->Attach(window_->Textures());
        clip = fluids;
    } else if (type == KvId::Skybox) {
        clip = new CSkybox();
    } else if (type == KvId::Skywall) {
        clip = new CSkywall();
    } else {
        return nullptr;
    }
    if (clip != nullptr) {
        // Marks the clip as one EmptyAll may free when the document forgets it. Clips do not go
        // into tracks_.
        clip->SetMadeByModule();
        return clip;
    }
    Guard guard(lock_);
    // From here the module owns the track, until DestroyArrangeObj or the module's destructor
    // deletes it.
    tracks_.insert(track);
    return track;
}

void CAnimatorPlugin::DestroyArrangeObj(IArrangeObj* obj) {
    Guard guard(lock_);
    // Clips (and their clones) are this module's parameter owners; tracks
    // are not.
    if (auto* clip = dynamic_cast<CParamOwner*>(obj)) {
        delete clip;
        return;
    }
    CTrackBase* track = KnownTrack(obj);
    // The default background belongs to a unique_ptr; deleting it here would free it twice.
    if (track == nullptr || track == defaultBackground_.get()) return;
    // A track still in the list leaves it first, so no frame draws it.
    RemoveArrangeObj(AsEntry(track));
    tracks_.erase(track);
    delete track;
}

IPropertyObj* CAnimatorPlugin::CreatePropertyObj(const KVGUID& type, const char* path) {
    // Callers have to expect null, for another type as well as when the window has no texture to
    // give.
    if (!(type == KvId::Texture)) return nullptr;
    CTextureNode* node = window_->CreateTexture();
    if (node == nullptr) return nullptr;
    auto* prop = new CTextureProp(*this, node);
    prop->SetFilePath(path);
    return prop;
}

// An object of another class casts to null, and deleting null does nothing.
void CAnimatorPlugin::DestroyPropertyObj(IPropertyObj* obj) { delete dynamic_cast<CTextureProp*>(obj); }

void CAnimatorPlugin::TimeIsLocked(double time) {
    background_->Locate(time);
    for (CAnimObjectTrack* t : objectTracks_) t->Locate(time);
    songTime_ = time;
}

double CAnimatorPlugin::FramePeriod() const {
    Guard guard(lock_);
    return framePeriod_;
}

double CAnimatorPlugin::SongTime() const {
    Guard guard(lock_);
    return songTime_;
}

bool CAnimatorPlugin::IsPlaying() const {
    Guard guard(lock_);
    return playing_ == 1;
}

bool CAnimatorPlugin::IsPreviewing() const {
    Guard guard(lock_);
    return preview_ != nullptr;
}

void CAnimatorPlugin::SetViewSize(int width, int height) {
    Guard guard(lock_);
    viewWidth_ = width;
    viewHeight_ = height;
    // A height of 0 keeps the last ratio instead of dividing by zero.
    if (height > 0) aspect_ = double(width) / double(height);
}

void CAnimatorPlugin::DrawFrame(GlApi& gl) {
    // Held for the whole frame, so tracks and clips cannot be removed or deleted while they are
    // being drawn.
    Guard guard(lock_);
    std::uint32_t now = clock_->NowMs();
    if (ownClock_ == 1 && playing_ == 1) {
        // The unsigned difference stays right when the millisecond counter wraps: from 0xFFFFFFF0
        // to 0x10 it gives 32.
        std::uint32_t elapsed = now - lastTick_;
        lastTick_ = now;
        // Milliseconds times beats per second times 0.001 gives beats: 500 ms at tempo 2 is one
        // beat.
        double step = double(elapsed) * tempo_ * 0.001;
        if (useLoop_ == 1 && loopEnd_ > loopStart_) {
            double span = loopEnd_ - loopStart_;
            // Only a step that crosses the loop's end jumps back; a position already behind it
            // plays on. For a loop from 4 to 8, time 7.5 and step 1, the overshoot is 0.5, so one
            // span of 4 is taken off: 3.5, and 4.5 after the step. A step of 9 overshoots by 8.5
            // and takes off three spans: -4.5, again 4.5 after the step.
            if (songTime_ < loopEnd_ && songTime_ + step >= loopEnd_) {
                // As many whole loop lengths back as bring the next time below the loop's end.
                songTime_ -= (std::floor((songTime_ + step - loopEnd_) / span) + 1.0) * span;
            }
            TimeIsLocked(songTime_);
        }
        songTime_ += step;
    }

    tail_ = (tail_ + 1) % kRingSize;
    // In a full ring the oldest time gives way to the newest.
    if (tail_ == head_) head_ = (head_ + 1) % kRingSize;
    ring_[std::size_t(tail_)] = clock_->NowMs();
    // The number of intervals between the oldest and newest time. In a ring of 8 with head 5 and
    // tail 2 it is 8 - 5 + 2 = 5.
    int n = tail_ > head_ ? tail_ - head_ : kRingSize - head_ + tail_;
    // Average seconds per frame: 10 intervals over 200 ms give 0.02.
    framePeriod_ = double(ring_[std::size_t(tail_)] - ring_[std::size_t(head_)]) / n * 0.001;

    RenderContext rc;
    rc.aspect = aspect_;
    rc.time = songTime_;
    rc.framePeriod = framePeriod_;
    rc.tempo = tempo_;
    rc.viewWidth = viewWidth_;
    rc.viewHeight = viewHeight_;
    // Slots belong to object tracks, so the background's first pass gets none.
    rc.slot = nullptr;
    rc.slotCount = int(slots_.size());
    rc.ambient = ambient_;
    rc.diffuse = diffuse_;
    rc.gl = &gl;

    if (preview_ != nullptr) {
        // Preview time starts at 0 when Preview is called and follows the tempo, wherever the song
        // stands.
        rc.time = double(clock_->NowMs() - previewStart_) * tempo_ * 0.001;
        background_->PreviewFirstPass(preview_, rc);
        KVGUID type{};
        preview_->GetGUID(type);
        // For these three types the logo is drawn between the background's two passes.
        if (type == KvId::Skybox || type == KvId::Skywall || type == KvId::AniFluids) DrawLogo(gl);
        if (!objectTracks_.empty()) {
            // One object track is enough to draw the previewed clip, so the others are left out.
            objectTracks_.front()->PreviewFirstPass(preview_, rc);
            objectTracks_.front()->PreviewSecondPass(preview_, rc);
        }
        background_->PreviewSecondPass(preview_, rc);
        // The song's own content is not drawn during a preview, though its time has already moved
        // on above.
        return;
    }

    // The object tracks' two passes lie between those of the background. The first pass is
    // finished for all object tracks before the second begins, so what a track draws in its second
    // pass comes after the first pass of its neighbours.
    background_->DrawFirstPass(rc);
    for (std::size_t i = 0; i < objectTracks_.size(); ++i) {
        rc.slot = i < slots_.size() ? &slots_[i] : nullptr;
        objectTracks_[i]->DrawFirstPass(rc);
    }
    for (CAnimObjectTrack* t : objectTracks_) t->DrawSecondPass(rc);
    background_->DrawSecondPass(rc);
}

void CAnimatorPlugin::DrawLogo(GlApi& gl) {
    if (!logo_) return;
    gl.BindTexture(logo_->IsTwoD() ? kGlTexture2d : kGlTexture1d, logo_->GlName());
    // Drawn at more than twice its picture's size, the logo samples the
    // picture itself at every pixel: without its smaller levels the software
    // driver skips choosing a level per pixel (about a fifth of the frame's
    // drawing), and the pixels are the same.
    static constexpr CVector3 kCorners[4] = {
        {-60.0, -60.0, 0.0}, {60.0, -60.0, 0.0}, {60.0, 60.0, 0.0}, {-60.0, 60.0, 0.0}};
    const int filter = logo_->Options().filter;
    // A picture of one colour (the default, without a picture file) looks
    // the same however it is sampled: the nearest texel costs the software
    // driver about half of what filtering costs over the logo's pixels.
    const bool oneColour =
        logo_->Width() == 1 && logo_->Height() == 1 && logo_->Options().tileS != 0 && logo_->Options().tileT != 0;
    bool magnified = false;
    // Has three states: no value draws the logo's own texture as a quad, an empty list draws
    // nothing, and a filled one gives the outline for the scaled copy.
    std::optional<std::span<const ScaledLogoVertex>> scaled;
    if (logo_->IsTwoD() && filter > 0 && !oneColour) {
        // The matrices and viewport in force now decide how large the logo appears, so they are
        // read back from GL for each frame.
        ProjectionRecord r{};
        gl.GetDoublev(kGlModelviewMatrix, r.modelview);
        gl.GetDoublev(kGlProjectionMatrix, r.projection);
        gl.GetIntegerv(kGlViewport, r.viewport);
        magnified = MagnifiedEverywhere(r, kCorners, gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureWidth),
                                        gl.GetTexLevelParameteri(kGlTexture2d, 0, kGlTextureHeight));
        // Only a picture of colours: an alpha texture lends a pixel the lit
        // colour, which a picture of its samples would not.
        const bool colours = logo_->BytesPerPixel() == 3 || logo_->BytesPerPixel() == 4;
        const std::optional<FlatQuad> flat = magnified && colours ? FlatInWindow(r, kCorners) : std::nullopt;
        const TextureOptions& o = logo_->Options();
        if (flat) scaled = scaledLogo_.Bind(gl, *logo_.Get(), *flat, kCorners, o.clampS != 0, o.clampT != 0);
    }
    const bool nearest = logo_->IsTwoD() && filter > 0 && oneColour;
    // Used when the logo is magnified but no scaled copy could be had.
    const bool linear = magnified && !scaled;
    if (nearest) {
        gl.TexParameteri(kGlTexture2d, kGlTextureMinFilter, int(kGlNearest));
        gl.TexParameteri(kGlTexture2d, kGlTextureMagFilter, int(kGlNearest));
    } else if (linear) {
        gl.TexParameteri(kGlTexture2d, kGlTextureMinFilter, int(kGlLinear));
    }
    // A picture without alpha leaves the lit colour's alpha of one: blending
    // would give the logo's own colour back at the price of reading every
    // pixel under it.
    const bool blended = logo_->BytesPerPixel() != 3;
    gl.Color3ub(255, 255, 255);
    gl.BlendFunc(kGlSrcAlpha, kGlOneMinusSrcAlpha);
    gl.LightModeli(kGlLightModelTwoSide, 1);
    // With the depth test off, the logo covers what is already drawn and leaves no depth values of
    // its own.
    gl.Disable(kGlDepthTest);
    gl.Disable(kGlCullFace);
    gl.Enable(kGlTexture2d);
    if (blended) gl.Enable(kGlBlend);
    if (scaled) {
        // Even with nothing to draw, the state set above still has to be undone below.
        if (!scaled->empty()) {
            // A fan takes as many corners as the outline has, where the quad below always has
            // four.
            gl.Begin(kGlTriangleFan);
            gl.Normal3d(0.0, 0.0, 1.0);
            for (const ScaledLogoVertex& v : *scaled) {
                gl.TexCoord2d(v.s, v.t);
                gl.Vertex3d(v.position.x, v.position.y, v.position.z);
            }
            gl.End();
        }
    } else {
        constexpr double kTexCoords[4][2] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
        gl.Begin(kGlQuads);
        gl.Normal3d(0.0, 0.0, 1.0);
        for (int i = 0; i < 4; ++i) {
            gl.TexCoord2d(kTexCoords[i][0], kTexCoords[i][1]);
            gl.Vertex3d(kCorners[i].x, kCorners[i].y, kCorners[i].z);
        }
        gl.End();
    }
    // Filters are stored with the texture, not with the drawing, so they would otherwise stay
    // changed for later uses of the logo.
    if (nearest) gl.TexParameteri(kGlTexture2d, kGlTextureMagFilter, int(kGlLinear));
    if (nearest || linear) gl.TexParameteri(kGlTexture2d, kGlTextureMinFilter, int(MinFilterFor(filter, true)));
    // The preview passes that follow start from this state: no blending, depth test on, both faces
    // drawn, textures on.
    gl.Disable(kGlBlend);
    gl.Enable(kGlDepthTest);
    gl.Disable(kGlCullFace);
    gl.Enable(kGlTexture2d);
}

}  // namespace kv::animator
