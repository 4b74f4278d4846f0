// The star field and the tunnel: parameters, emission on the beat, particle
// lives, the tubes' random draws and what they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "common/KvIds.h"
#include "modules/animator/AnimatorPlugin.h"
#include "modules/animator/ModuleRandom.h"
#include "modules/animator/TextureProp.h"
#include "modules/animator/clips/Stars.h"
#include "modules/animator/clips/Tunnel.h"
#include "modules/animator/tests/RecordingGl.h"

namespace kv::animator {
namespace {

// Each test draws a clip into a GL that records its calls as text, then checks that list or the
// clip's own state. The clip outlives the frames, so particles, the next emission time and the
// tubes carry over from one draw to the next. Time and frame length are set separately: a length
// of 0 emits without ageing, and a long one ages particles without reaching the next beat. The
// context points at the recorder beside it, so a frame must not be copied.
struct ObjectFrame {
    test::RecordingGl gl;
    RenderContext rc;
    explicit ObjectFrame(double t, double dt = 0.02) {
        rc.gl = &gl;
        rc.time = t;
        rc.framePeriod = dt;
    }
    // Matches the whole recorded line, arguments included.
    long Count(const std::string& call) const { return std::count(gl.calls.begin(), gl.calls.end(), call); }
};

// Draws one frame and drops its recording, for tests that look only at the particles left in the
// clip.
void Blended(CStars& stars, double t, double dt = 0.02) {
    ObjectFrame f(t, dt);
    stars.DrawBlended(f.rc);
}

TEST(Stars, ParametersAreFolded) {
    CStars stars;
    EXPECT_DOUBLE_EQ(stars.Sprite().halfSize, 5.0);
    UNIPARAM v{};
    // Values outside 0 and 1 go to the nearer end: 7 is stored as 1, -3 as 0.
    for (const auto& [set, stored] : {std::pair{7, 1}, std::pair{-3, 0}, std::pair{1, 1}}) {
        stars.SetParam(KvId::FunctionNo, UniInt(set));
        stars.GetParam(KvId::FunctionNo, v);
        EXPECT_EQ(v.iVal, stored);
    }
    // Sizes below 1 become 1, and so does NaN, which is neither below nor above any limit and
    // would slip through a plain comparison. The sprite takes half the size: 1 gives 0.5.
    for (double size : {0.5, std::numeric_limits<double>::quiet_NaN()}) {
        stars.SetParam(KvId::VezezeVazevSize, UniDouble(size));
        stars.GetParam(KvId::VezezeVazevSize, v);
        EXPECT_EQ(v.dVal, 1.0);
        EXPECT_DOUBLE_EQ(stars.Sprite().halfSize, 0.5);
    }
    EXPECT_EQ(stars.GetParamType(1), PT_DOUBLE);
    EXPECT_EQ(stars.GetParamType(0), PT_INT);
}

TEST(Stars, BurstsComeEveryFourBeatsAndAfterAJumpBack) {
    CStars stars;
    Blended(stars, 10.2);
    // The next burst is due four beats after the start of the current one: 10.2 counts from 10,
    // giving 14.
    EXPECT_EQ(stars.Mover().NextEmission(), 14.0);
    const std::size_t burst = stars.Mover().Particles().size();
    EXPECT_GE(burst, 7u);
    EXPECT_LE(burst, 48u);
    // Before the due time sparks can only die, so the count may not grow.
    Blended(stars, 13.9);
    EXPECT_LE(stars.Mover().Particles().size(), burst);
    Blended(stars, 14.0);
    EXPECT_EQ(stars.Mover().NextEmission(), 18.0);
    // The burst due at 18 was missed. One comes now and the next is counted from 20; the missed
    // one is not made up.
    Blended(stars, 20.0);
    EXPECT_EQ(stars.Mover().NextEmission(), 24.0);
    // A due time more than four beats ahead means that time has jumped back. Without this check
    // nothing would be emitted until beat 24.
    Blended(stars, 2.0);  // 24 - 4 > 2: at once
    EXPECT_EQ(stars.Mover().NextEmission(), 6.0);
}

TEST(Stars, OneDepthReadAFrameDecidesWhichSparksShow) {
    // Sparks in front of the depth read show, sparks behind it do not; the
    // depth under them all comes in one read of the rectangle around them.
    for (const auto& [depth, shown] : {std::pair{1.0f, true}, std::pair{0.0f, false}}) {
        CStars stars;
        ObjectFrame f(10.2);
        // Scales the three axes so that 200 units reach the edge of the view.
        for (int i : {0, 5, 10}) f.gl.projection[i] = 1.0 / 200.0;
        f.gl.depth = depth;
        stars.DrawBlended(f.rc);
        const long sparks = long(stars.Mover().Particles().size());
        // Without sparks the hidden case would pass with nothing tested.
        ASSERT_GT(sparks, 0);
        EXPECT_EQ(f.Count("Begin 7"), shown ? sparks : 0) << depth;
        // The space ending each prefix matters: without it "ReadDepth" would also count the block
        // reads.
        const auto reads = [&f](const char* prefix) {
            return std::count_if(f.gl.calls.begin(), f.gl.calls.end(),
                                 [prefix](const std::string& c) { return c.starts_with(prefix); });
        };
        EXPECT_EQ(reads("ReadDepthBlock "), 1);
        EXPECT_EQ(reads("ReadDepth "), 0);
    }
}

TEST(Stars, FadingSparksFlickerBelowTheirLife) {
    CStars stars;
    // A zero frame length leaves the new burst at its full lives.
    Blended(stars, 0.0, 0.0);
    // Age them until every spark has at most 1.5 seconds left.
    Blended(stars, 0.5, 5.5);
    // Alpha may not exceed two thirds of the remaining life: 1 at 1.5 seconds, 0.5 at 0.75. The
    // flicker stays below that, so a spark has faded out by the time it dies.
    for (const StarParticle& p : stars.Mover().Particles()) {
        EXPECT_LE(p.life, 1.5);
        EXPECT_GE(p.color.a, 0.0f);
        EXPECT_LE(double(p.color.a), p.life * 2.0 / 3.0 + 1e-6);
    }
    // Beat 0.6 is before the next burst at 4, so no new sparks hide the death of the old ones.
    Blended(stars, 0.6, 10.0);
    EXPECT_TRUE(stars.Mover().Particles().empty());
}

TEST(Stars, TheStreamEmitsInTheFirstThreeQuartersOfEachBeat) {
    CStars stars;
    stars.SetParam(KvId::FunctionNo, UniInt(1));
    // One spark comes per frame, with 0.75 itself still inside the emitting part. The zero frame
    // length keeps the earlier ones alive to be counted.
    for (double t : {0.0, 0.1, 0.75}) Blended(stars, t, 0.0);
    EXPECT_EQ(stars.Mover().Particles().size(), 3u);
    Blended(stars, 0.8, 0.0);
    EXPECT_EQ(stars.Mover().Particles().size(), 3u);
    // Lives are at most 3 seconds: gone in the frame that ends them, not drawn.
    ObjectFrame f(0.85, 3.0);
    stars.DrawBlended(f.rc);
    EXPECT_TRUE(stars.Mover().Particles().empty());
    EXPECT_EQ(f.Count("Begin 7"), 0);
}

TEST(Stars, SparksInViewAreDrawnAsSquaresAndAClonesHasNone) {
    CAnimatorPlugin module;
    IPropertyObj* glow = module.CreatePropertyObj(KvId::Texture, "GLOW");
    CStars stars;
    stars.SetPropertyObjByIndex(0, glow);
    stars.SetParam(KvId::FunctionNo, UniInt(1));
    ObjectFrame f(0.0, 0.0);
    // An orthographic view of +-200 around the origin.
    for (int i : {0, 5, 10}) f.gl.projection[i] = 1.0 / 200.0;
    // Depth is flipped, as in a usual GL projection that looks down the negative z axis.
    f.gl.projection[10] = -1.0 / 200.0;
    stars.DrawBlended(f.rc);
    EXPECT_EQ(f.Count("Begin 7"), 1);
    EXPECT_TRUE(f.gl.Has("BlendFunc 302 1"));
    // Drawing ends by switching this state on, so whatever is drawn next finds it enabled.
    EXPECT_EQ(f.gl.calls.back(), "Enable b71");
    // A clone takes over the parameters but not the sparks in flight or the texture; its sprite
    // falls back to the shared empty node.
    IArrangeObj* copy = stars.Clone();
    auto& twin = dynamic_cast<CStars&>(*copy);
    UNIPARAM v{};
    twin.GetParam(KvId::FunctionNo, v);
    EXPECT_EQ(v.iVal, 1);
    EXPECT_TRUE(twin.Mover().Particles().empty());
    EXPECT_EQ(twin.Sprite().Texture(), &CTextureNode::Empty());
    module.DestroyArrangeObj(copy);
    module.DestroyPropertyObj(glow);
}

TEST(Tunnel, EachActivationDrawsItsNumbersInOrder) {
    CTunnel tunnel;
    ObjectFrame f(0.0);
    TheModuleRandom().Reset();
    tunnel.Activate(f.rc);
    // A fresh generator advanced by 8100 draws must end in the same state. One draw more or less
    // in an activation would shift every random number used after it.
    ModuleRandom expected;
    for (int i = 0; i < 8100; ++i) expected.Next();
    EXPECT_EQ(TheModuleRandom().State(), expected.State());
    EXPECT_EQ(tunnel.Base(0).y, -80.0);
}

TEST(Tunnel, TubesOfBulgingRings) {
    CTunnel tunnel;
    ObjectFrame f(0.0);
    tunnel.Activate(f.rc);
    tunnel.Draw(f.rc);
    EXPECT_DOUBLE_EQ(3.0 * tunnel.Radius(0), 3.0);
    // Twenty tubes of 99 strips each make 1980, and each tube has its own matrix.
    EXPECT_EQ(f.Count("Begin 8"), 20 * 99);
    EXPECT_EQ(f.Count("PushMatrix"), 20);
    EXPECT_TRUE(f.gl.Has("Disable de1"));  // untextured without a property
    EXPECT_EQ(f.gl.calls.back(), "Enable de1");
    // A second frame starts an empty recording while the tunnel keeps its tubes. The ring bulges
    // by a tenth, from 3 to 3.3.
    ObjectFrame later(std::numbers::pi / 6.0);
    tunnel.Draw(later.rc);
    EXPECT_NEAR(3.0 * tunnel.Radius(0), 3.3, 1e-12);
}

TEST(Tunnel, APreviewThrowsTheTubesAtItsFirstDraw) {
    CTunnel tunnel;
    ObjectFrame f(0.0);
    TheModuleRandom().Reset();
    // Drawing has to do the activation's work when there was none; the base at -80 shows that it
    // did.
    tunnel.Draw(f.rc);  // never activated
    EXPECT_EQ(tunnel.Base(0).y, -80.0);
    // Real rings: the first two points of a strip's lower edge lie 3 sin(pi/7)
    // apart along the ring (the same points at its axis before the throw).
    std::vector<CVector3> points;
    for (const std::string& c : f.gl.calls) {
        CVector3 p;
        // Only lines with three coordinates parse fully, which skips all other calls.
        if (std::sscanf(c.c_str(), "Vertex3d %lf %lf %lf", &p.x, &p.y, &p.z) == 3) points.push_back(p);
        if (points.size() == 3) break;
    }
    ASSERT_EQ(points.size(), 3u);
    // A strip alternates between its two edges, so points 0 and 2 are neighbours on one ring. They
    // are pi/7 apart in angle, and a chord is 2 r sin(angle / 2): with r = 3 that is 6 *
    // sin(pi/14), about 1.335.
    EXPECT_NEAR((points[2] - points[0]).Length(), 2.0 * 3.0 * tunnel.Radius(0) * std::sin(std::numbers::pi / 14.0),
                1e-3);
}

TEST(Tunnel, TakesOnlyThisModulesTexturesAndIsNotCloned) {
    // Reports the same type and module ids as a real texture property but is a different class, so
    // the ids alone must not be enough to accept it.
    class OtherTexture final : public IPropertyObj {
    public:
        void GetGUID(KVGUID& out) override { out = KvId::Texture; }
        void GetModuleGUID(KVGUID& out) override { out = KvId::AnimatorModule; }
        int AddRef() override { return 1; }
        int Release() override { return 0; }
        void SetFilePath(const char*) override {}
        const char* GetFilePath() override { return ""; }
    } other;
    CAnimatorPlugin module;
    IPropertyObj* flesh = module.CreatePropertyObj(KvId::Texture, "FLESH");
    CTunnel tunnel;
    EXPECT_EQ(tunnel.AcceptsPropertyObj(KvId::Texture1, &other), 0);
    EXPECT_EQ(tunnel.AcceptsPropertyObj(KvId::Texture1, flesh), 1);
    // A refused object leaves the slot empty.
    tunnel.SetPropertyObjByIndex(0, &other);
    EXPECT_EQ(tunnel.GetPropertyObjByIndex(0), nullptr);
    tunnel.SetPropertyObjByIndex(0, flesh);
    // Null is ignored and does not clear the slot.
    tunnel.SetPropertyObjByIndex(0, nullptr);
    EXPECT_EQ(tunnel.GetPropertyObjByIndex(0), flesh);
    EXPECT_EQ(tunnel.Clone(), nullptr);
    EXPECT_EQ(tunnel.GetParamCnt(), 0);
    // Its own use of the node outlives the property.
    module.DestroyPropertyObj(flesh);
    // The tunnel must still draw textured here, from the node it holds, with the property already
    // destroyed.
    ObjectFrame f(0.0);
    tunnel.Activate(f.rc);
    tunnel.Draw(f.rc);
    EXPECT_TRUE(f.gl.Has("Enable de1"));
    EXPECT_FALSE(f.gl.Has("Disable de1"));
}

}  // namespace
}  // namespace kv::animator
