// A display module for the tests: the arranger's track stack serving a real
// document, loaded through the module factory like the program's modules.
#include "modules/trackview/arrange/tests/ArrangeTestModule.h"

#include <GL/gl.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/KvIds.h"
#include "common/ModuleLibrary.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/arrange/TrackStack.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/GlState.h"
#include "modules/trackview/framework/TextureSet.h"

namespace kv::trackview {
namespace {

// An entry's place here is the index under which GetArrangeObjGUID reports it, and the array's
// size is the reported count, so a new type only needs a new entry.
const KVGUID* const kTypes[] = {
    &KvId::AudioTrack,      &KvId::DrumTrack,   &KvId::ChordTrack, &KvId::BassTrack, &KvId::HyperTrack,
    &KvId::BackgroundTrack, &KvId::ObjectTrack, &KvId::AudioClip,  &KvId::DrumClip,  &KvId::ChordClip,
    &KvId::HyperClip,       &KvId::BassClip,    &KvId::Skywall,    &KvId::Skybox,    &KvId::AniFluids,
    &KvId::_3DSClip,        &KvId::VezezeVazev,
};

// The document sets tempo and loop on every module's player; the view keeps
// none of it.
class CQuietPlayer : public IPlayer {};

// Passes the document's calls on to one track stack. The stack only arranges objects; live_
// records which ones this module made and must delete, whether or not they are placed at the time.
class CArrangeTestModule : public IModule {
public:
    CArrangeTestModule() {
        look_.clipColours = {0xC03030, 0x30C030, 0x3030C0, 0xC0C030};
        // The list is shared outside this object and has to be filled before clips choose colours
        // by index. Four entries make 0 to 3 the usable indices.
        ClipColourList() = look_.clipColours;
    }
    ~CArrangeTestModule() override {
        // Takes the tracks out of the stack before they are deleted, so the stack does not keep
        // pointers to freed objects.
        stack_.EmptyAll();
        // Clips first, then the tracks whose lanes held them.
        std::vector<CArrangeObj*> clips, tracks;
        // The cast gives null for anything that is not a generator clip, which sorts those objects
        // in with the tracks.
        for (CArrangeObj* o : live_) (dynamic_cast<CGeneratorClip*>(o) ? clips : tracks).push_back(o);
        for (CArrangeObj* o : clips) delete o;
        for (CArrangeObj* o : tracks) delete o;
    }

    void GetGUID(KVGUID& out) override { out = kArrangeTestModuleId; }
    void GetParam(const KVGUID& id, UNIPARAM& out) override {
        if (id == kArrangeTestViewParam) {
            // Kept in a member because the answer carries only a pointer to the characters; a
            // local string would be gone when the caller reads it. The pointer holds until the
            // next view query.
            view_ = ViewText();
            out = UniText(view_.c_str());
        }
        if (id == kArrangeTestLiveParam) out = UniInt(int32_t(live_.size()));
        if (id == kArrangeTestDrawParam) Draw();
    }

    IPlayer* GetPlayer() override { return &player_; }
    void EmptyAll() override { stack_.EmptyAll(); }
    int GetRootObjCnt() override { return stack_.GetRootObjCnt(); }
    IArrangeObj* GetRootObj(int index) override { return stack_.GetRootObj(index); }
    IArrangeObj* ResolveRootObj(void* handle) override { return stack_.ResolveRootObj(handle); }
    int GetPosition(void* entry) override { return stack_.GetRootPosition(entry); }
    double GetLength() override { return stack_.GetRootLength(); }
    void* InsertArrangeObj(IArrangeObj* obj, int index) override { return stack_.InsertTrack(obj, index); }
    int MoveArrangeObj(void* entry, int index) override { return stack_.MoveTrack(entry, index); }
    void RemoveArrangeObj(void* entry) override { stack_.RemoveTrack(entry); }
    void GetArrangeObjGUID(int index, KVGUID& out) override {
        // An index outside the table leaves out as the caller set it.
        if (index >= 0 && index < GetArrangeObjCnt()) out = *kTypes[index];
    }
    int GetArrangeObjCnt() override { return int(std::size(kTypes)); }
    const char* GetGUIDDescription(const KVGUID& type) override {
        const char* name = KvGuidName(type);
        return name ? name : "";
    }
    IArrangeObj* CreateArrangeObj(const KVGUID& type) override {
        // The track factory answers null for a type that is not a track, and the clip factory is
        // tried next. If both refuse, nothing is recorded and the caller gets null.
        CArrangeObj* object = CreateTrack(type);
        if (!object) object = CreateClip(type);
        if (!object) return nullptr;
        live_.insert(object);
        return object;
    }
    void DestroyArrangeObj(IArrangeObj* part) override {
        CArrangeObj* object = CArrangeObj::FromPart(part);
        // Only objects listed in live_ are deleted. Erasing the entry first also keeps the
        // destructor from deleting the same object again.
        if (!object || live_.erase(object) == 0) return;
        delete object;
    }

private:
    // Plain grey textures of 2 x 2 texels, made in the first context drawn.
    void Draw() {
        // Uploading needs a current GL context, which most tests never create, so it waits for the
        // first draw and happens once per module.
        if (!texturesMade_) {
            const uint8_t levels[CLookTextureSet::kCount] = {255, 160, 230, 120, 200};
            for (int i = 0; i < CLookTextureSet::kCount; ++i) {
                // Twelve bytes are 2 x 2 texels of three channels, all at the same level and
                // therefore grey.
                std::vector<uint8_t> px(12, levels[i]);
                textures_.textures[i] = UploadMipmapped(px.data(), 2, 2, 3, GL_RGB);
            }
            texturesMade_ = true;
            stack_.SetTextures(&textures_);
        }
        GLResetCapCache();
        GLResetState();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is 8 and top is 0, so y grows downwards as the rows do. In a 128 x 32 picture one
        // unit is 4 pixels both ways, and three rows of 2.46667 take up 7.4 of the 8 units.
        glOrtho(0, 32, 8, 0, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        stack_.SetViewRect({0, 0, 32, 8});
        stack_.Draw();
        GLResetCapCache();
    }

    std::string ViewText() {
        std::string text;
        char buffer[160];
        for (int i = 0; i < stack_.GetRootObjCnt(); ++i) {
            CTrack* track = stack_.TrackAt(i);
            // snprintf cuts a text too long for the buffer instead of writing past its end.
            std::snprintf(buffer, sizeof buffer, "%s y%g:", track->Label().c_str(), double(track->rect.y0));
            text += buffer;
            for (CScreenObj* c : track->Lane()->children) {
                auto* clip = static_cast<CGeneratorClip*>(c);
                // The span comes from the drawn rectangle and len from the placed length; they
                // differ for a clip stretched to the minimum or cut at its neighbour.
                std::snprintf(buffer, sizeof buffer, " [%g..%g len %g off %g %s #%d]", double(clip->rect.x0),
                              double(clip->rect.x1), clip->GetPlacedLength(), clip->GetStartOffset(),
                              clip->Text().c_str(), clip->ColourIndex());
                text += buffer;
            }
            text += '\n';
        }
        return text;
    }

    CQuietPlayer player_;
    CLookTextureSet textures_;
    bool texturesMade_ = false;
    std::string view_;
    CSkinSettings look_;
    // Declared after look_, whose address it takes, so the look is built before the stack and
    // destroyed after it.
    CTrackStack stack_{&look_};
    std::set<CArrangeObj*> live_;
};

}  // namespace
}  // namespace kv::trackview

// The identifier has to be the one the tests pass to the factory's CreateModule.
KV_MODULE_ENTRY_POINTS(kv::trackview::CArrangeTestModule, kv::trackview::kArrangeTestModuleId)
