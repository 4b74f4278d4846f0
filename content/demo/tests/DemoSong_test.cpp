// The demo song's plan from a sample database: which loops it takes and where
// they go, without the audio side.
#include "content/demo/DemoSong.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "content/demo/DemoMixerSets.h"

namespace kv::content::demo {
namespace {

// A small database in the archive's form: a stereo beat, a mono sound, two
// basses, keys in two keys, a left record whose right one is missing and a
// line that does not parse.
constexpr const char* kDatabase =
    "\"Vimba5 sample archive\"\r\n"
    "\"140 BPM, 44100 Hz\"\r\n"
    "12\r\n"
    "[SAMPLES]\r\n"
    "1,0,\"bt01(L)$\",0,100,\"Straight Beat 01\",\"\",1,1,\"\",0,\"\"\r\n"
    "2,0,\"bt01(R)$\",100,110,\"\",\"\",1,0,\"\",0,\"\"\r\n"
    "3,0,\"kk01\",210,50,\"Kick 01\",\"\",1,13,\"\",0,\"\"\r\n"
    "4,0,\"bs01(L)$F\",260,40,\"Bass Finger 01\",\"\",2,3,\"\",0,\"\"\r\n"
    "5,0,\"bs01(R)$F\",300,40,\"\",\"\",2,0,\"\",0,\"\"\r\n"
    "6,0,\"bs02(L)$B\",340,40,\"Bass Pick 02\",\"\",2,3,\"\",0,\"\"\r\n"
    "7,0,\"bs02(R)$B\",380,40,\"\",\"\",2,0,\"\",0,\"\"\r\n"
    "8,0,\"ky01(L)$A\",420,60,\"Keys Piano 01\",\"\",4,5,\"\",0,\"\"\r\n"
    "9,0,\"ky01(R)$A\",480,60,\"\",\"\",4,0,\"\",0,\"\"\r\n"
    "10,0,\"ky02(L)$F\",540,60,\"Keys Bright, 02\",\"\",4,5,\"\",0,\"\"\r\n"
    "11,0,\"ky02(R)$F\",600,60,\"\",\"\",4,0,\"\",0,\"\"\r\n"
    "12,0,\"sp01(L)$F\",660,60,\"Sphere 01\",\"\",2,6,\"\",0,\"\"\r\n"
    "13,0,broken,x,60,\"\",\"\",2,0,\"\",0,\"\"\r\n";

TEST(ArchiveLoops, ReadsStereoPairsOnly) {
    const std::vector<ArchiveLoop> loops = ReadArchiveLoops(kDatabase);
    ASSERT_EQ(loops.size(), 5u);
    EXPECT_EQ(loops[0].title, "Straight Beat 01");
    EXPECT_EQ(loops[0].key, "");
    EXPECT_EQ(loops[0].bars, 1);
    EXPECT_EQ(loops[0].category, 1);
    EXPECT_EQ(loops[0].leftOffset, 0);
    EXPECT_EQ(loops[0].leftLength, 100);
    EXPECT_EQ(loops[0].rightOffset, 100);
    EXPECT_EQ(loops[0].rightLength, 110);
    EXPECT_EQ(loops[1].title, "Bass Finger 01");
    EXPECT_EQ(loops[1].key, "F");
    // A quoted comma stays in the title.
    EXPECT_EQ(loops[4].title, "Keys Bright, 02");
    // The sphere's right record does not parse: no loop.
}

TEST(ArchiveLoops, NothingBeforeTheMarkerOrWithoutIt) {
    EXPECT_TRUE(ReadArchiveLoops("").empty());
    EXPECT_TRUE(ReadArchiveLoops("1,0,\"a(L)\",0,1,\"A\",\"\",1,1\r\n2,0,\"a(R)\",1,1,\"\",\"\",1,0\r\n").empty());
}

TEST(DemoPlan, FillsSixteenBarsWithoutOverlapsAndMatchesTheBassKey) {
    const DemoSong song = PlanDemoSong(ReadArchiveLoops(kDatabase));
    // Beats, bass and keys; the archive above has no whole sphere.
    ASSERT_EQ(song.tracks.size(), 3u);
    std::map<int, int> endOfTrack;
    std::map<int, std::string> titleOfTrack;
    for (const DemoClip& c : song.clips) {
        ASSERT_GE(c.track, 0);
        ASSERT_LT(c.track, 3);
        EXPECT_GE(c.beat, endOfTrack[c.track]) << "clips overlap on track " << c.track;
        endOfTrack[c.track] = c.beat + c.loop.bars * 4;
        EXPECT_LE(endOfTrack[c.track], kDemoBars * 4);
        titleOfTrack[c.track] = c.loop.title;
    }
    EXPECT_EQ(endOfTrack[0], kDemoBars * 4);
    EXPECT_EQ(titleOfTrack[0], "Straight Beat 01");
    EXPECT_EQ(titleOfTrack[1], "Bass Finger 01");
    EXPECT_EQ(titleOfTrack[2], "Keys Bright, 02");
    // Every track's fader leaves headroom for the others.
    for (const TrackMix& m : song.tracks) EXPECT_LE(m.volume, 0.5);
}

// The sets hold records "<key>#°_#<value>%°_%" (the degree sign the byte
// 0xB0), values on the mixer's 0..1000 scale; a switch that is off is stored
// as well, and only the lamps of the effects that are on are listed.
TEST(DemoMixerSets, StoreTheStripsAndTheMasterSection) {
    DemoSong song;
    song.tracks = {{0.45, 0.25, 0.3, 0.1}};
    song.master = {.reverb = false, .stereoWide = true, .stereoWideIntensity = 0.3};
    const MixerSets sets = MixerSetsOf(song);
    const std::string r = "#\xB0_#", end = "%\xB0_%";
    EXPECT_EQ(sets.set6, "mxMute01" + r + "passive" + end + "mxMuteOld01" + r + "passive" + end + "mxSolo01" + r +
                             "passive" + end + "mxVol01" + r + "450" + end + "mxPan01" + r + "250" + end + "soloColl" +
                             r + "00$%$" + end);
    for (const std::string& record :
         {"mxEcho01" + r + "100", "mxRev01" + r + "300", "mxRevOn" + r + "passive", "mxStereoOn" + r + "active",
          "mxStereoInt" + r + "300", "ledCollMX" + r + "01$%$mxBooster3$%$"})
        EXPECT_NE(sets.set5.find(record + end), std::string::npos) << record;
}

TEST(DemoPlan, NoSongWithoutBeatsOrBass) {
    std::vector<ArchiveLoop> loops = ReadArchiveLoops(kDatabase);
    std::erase_if(loops, [](const ArchiveLoop& l) { return l.category == 3; });
    EXPECT_TRUE(PlanDemoSong(loops).clips.empty());
    EXPECT_TRUE(PlanDemoSong({}).clips.empty());
}

}  // namespace
}  // namespace kv::content::demo
