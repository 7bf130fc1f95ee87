// Clips built from modules: the sprite tree, frame offsets, scripts and sounds, hostile
// resources, the modal player and the flown bitmap.
#include "document/toy_clip.h"

#include <gtest/gtest.h>

#include <string>

#include "clip_fixture.h"
#include "media/anim_stage.h"

using namespace clipfix;

namespace {

using ToyClip = ClipTest;

// A string table of the clip strings given as "id, text" lines.
std::string Strings(const std::string& lines) {
    // An empty list gives empty text, not a STRINGTABLE block with nothing in it. Each line passed
    // in has to bring its own newline, because END is appended directly after the last one.
    return lines.empty() ? "" : "STRINGTABLE BEGIN\n" + lines + "END\n";
}

struct TreeCase {
    const char* what;
    const char* resources;
    int frames;                   // of the top sprite; -1: no sprite
    std::vector<int> childFrames; // frames of each child, in order
    int grandchildren;            // children of the first child
};

// Each case writes its own resource module, builds clip 1 from it at origin 5,6 and walks the
// sprites that come out. The names carry the tree: TIF_1A is a frame of clip 1, TIF_11A a frame of
// its first child, and TIF_111A a frame of that child's first child.
TEST_F(ToyClip, BuildsTheSpriteTreeThatTheModuleNames) {
    // Gaps end a series. In the consecutive letters case TIF_11A and TIF_11B count, but with no
    // TIF_11C the D frame is not reached, so the child has 2 frames. TIF_13A is dropped in the
    // same way because there is no TIF_12A. Without string 1001 the top clip has one frame even
    // though TIF_1B exists, and a count of 32767 still gives the single frame that is there.
    const TreeCase cases[] = {
        {"frame count string, two children",
         "TIF_1A BITMAP \"red.bmp\"\nTIF_1B BITMAP \"green.bmp\"\nTIF_11A BITMAP \"red.bmp\"\n"
         "TIF_12A BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1001, \"2\" END\n",
         2,
         {1, 1},
         0},
        {"one frame without the count string",
         "TIF_1A BITMAP \"red.bmp\"\nTIF_1B BITMAP \"green.bmp\"\n",
         1,
         {},
         0},
        {"children switched off",
         "TIF_1A BITMAP \"red.bmp\"\nTIF_11A BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1002, \"0\" "
         "END\n",
         1,
         {},
         0},
        {"child frames are the consecutive letters, grandchildren by the same rule",
         "TIF_1A BITMAP \"red.bmp\"\nTIF_11A BITMAP \"red.bmp\"\nTIF_11B BITMAP \"green.bmp\"\n"
         "TIF_11D BITMAP \"green.bmp\"\nTIF_111A BITMAP \"red.bmp\"\nTIF_13A BITMAP \"red.bmp\"\n",
         1,
         {2},
         1},
        {"names without regard to case",
         "tif_1a BITMAP \"red.bmp\"\ntif_11a BITMAP \"red.bmp\"\n",
         1,
         {1},
         0},
        {"first frame missing",
         "TIF_1B BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1001, \"2\" END\n",
         -1,
         {},
         0},
        {"no frames", "STRINGTABLE BEGIN 1, \"JUMP 0,0\" END\n", -1, {}, 0},
        {"absurd frame count",
         "TIF_1A BITMAP \"red.bmp\"\nSTRINGTABLE BEGIN 1001, \"32767\" END\n",
         1,
         {},
         0},
    };
    int n = 0;
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The running number gives each case a module name of its own, so one case does not load
        // the resources of another.
        HMODULE module = Module("tree" + std::to_string(n++), c.resources);
        ASSERT_NE(module, nullptr);
        AnimStage* stage = AnimStageCreate();
        const int id = ToyClipBuild(stage, 0, 1, 5, 6, module, 0);
        Sprite* top = AnimFindSprite(stage, id);
        // A missing first frame has to give id 0. String 1001 asking for two frames does not help
        // when TIF_1A is absent.
        if (c.frames < 0) {
            EXPECT_EQ(id, 0);
        } else {
            ASSERT_NE(top, nullptr);
            EXPECT_EQ(SpriteFrameCount(top), c.frames);
            EXPECT_EQ(top->originX, 5);
            EXPECT_EQ(top->originY, 6);
            int k = 0;
            for (Sprite* child = top->firstChild; child; child = child->next, ++k) {
                // This stops the test before childFrames is indexed past its end when more
                // children were built than expected. The opposite fault, too few children, shows
                // in the comparison of k after the loop.
                ASSERT_LT(k, int(c.childFrames.size()));
                EXPECT_EQ(SpriteFrameCount(child), c.childFrames[k]);
                // The table holds a grandchild count for the first child only, so the other
                // children are checked for their frames alone.
                if (k == 0) {
                    int g = 0;
                    for (Sprite* s = child->firstChild; s; s = s->next) ++g;
                    EXPECT_EQ(g, c.grandchildren);
                }
            }
            EXPECT_EQ(k, int(c.childFrames.size()));
        }
        AnimStageDestroy(stage);
        FreeLibrary(module);
    }
}

// The resource starts with a count, followed by one x, y pair for each frame. The expected values
// are differences between the two frames, not positions.
struct OffsetCase {
    const char* what;
    const char* data;
    int dx, dy; // frame 2's offset less frame 1's
};

// The count in the resource can't be trusted to match the data. Pairs are used up to the smaller
// of the count and what the resource really holds, and a count of zero or less uses none of them.
TEST_F(ToyClip, FrameOffsetsComeFromTheResourceWithinItsSize) {
    // With { 2, 4, 4, -6, 1 } the difference is -6 - 4 = -10 and 1 - 4 = -3. With a count of one,
    // frame 1 has 3, 4 and frame 2 keeps 0, 0, which gives -3, -4. In the half pair case the lone
    // 10 is not applied, so x does not move without its y.
    const OffsetCase cases[] = {
        {"two pairs", "{ 2, 0, 0, 10, 5 }", 10, 5},
        {"negative pairs", "{ 2, 4, 4, -6, 1 }", -10, -3},
        {"count beyond the resource", "{ 30000, 0, 0, 10, 5 }", 10, 5},
        {"count of one", "{ 1, 3, 4, 10, 5 }", -3, -4},
        {"count 0", "{ 0, 3, 4, 10, 5 }", 0, 0},
        {"negative count", "{ -2, 3, 4, 10, 5 }", 0, 0},
        {"one byte", "{ \"x\" }", 0, 0},
        {"half a pair", "{ 2, 0, 0, 10 }", 0, 0},
    };
    int n = 0;
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.what);
        HMODULE module =
            Module("offsets" + std::to_string(n++),
                   std::string("TIF_1A BITMAP \"red.bmp\"\nTIF_1B BITMAP \"green.bmp\"\n") +
                       "OFF_1 OFFSETS " + c.data + "\nSTRINGTABLE BEGIN 1001, \"2\" END\n");
        ASSERT_NE(module, nullptr);
        AnimStage* stage = AnimStageCreate();
        // A failed build yields id 0, and the null check on the found sprite then covers both the
        // build and the lookup.
        Sprite* s = AnimFindSprite(stage, ToyClipBuild(stage, 0, 1, 0, 0, module, 0));
        ASSERT_NE(s, nullptr);
        SpriteFrame* f1 = SpriteFrameByNumber(s, 1);
        SpriteFrame* f2 = SpriteFrameByNumber(s, 2);
        // Comparing the two frames with each other cancels any offset that both of them share, so
        // the test depends on the resource pairs alone.
        EXPECT_EQ(f2->xOffset - f1->xOffset, c.dx);
        EXPECT_EQ(f2->yOffset - f1->yOffset, c.dy);
        AnimStageDestroy(stage);
        FreeLibrary(module);
    }
}

// A script is the string whose number equals the clip number: 1 for the top sprite, 11 for its
// first child. Building copies the text to the sprite but leaves the command queue empty.
TEST_F(ToyClip, ScriptsAreStoredNotRun) {
    HMODULE module = Module("script", "TIF_1A BITMAP \"red.bmp\"\nTIF_11A BITMAP \"green.bmp\"\n" +
                                          Strings("1, \"JUMP 3,4\"\n11, \"JUMP 1,1\"\n"));
    AnimStage* stage = AnimStageCreate();
    Sprite* s = AnimFindSprite(stage, ToyClipBuild(stage, 0, 1, 0, 0, module, 0));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->script, nullptr);
    // The script is held as a global memory handle, so it must be locked to get at its text, and
    // each lock is paired with an unlock.
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(s->script)), "JUMP 3,4");
    GlobalUnlock(s->script);
    ASSERT_NE(s->firstChild, nullptr);
    ASSERT_NE(s->firstChild->script, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(s->firstChild->script)), "JUMP 1,1");
    GlobalUnlock(s->firstChild->script);
    EXPECT_EQ(s->queueHead, nullptr) << "nothing queued at build";
    AnimStageDestroy(stage);
    FreeLibrary(module);
}

struct SoundCase {
    const char* loop;      // string 1000, or null
    const char* noRestart; // string 1004, or null
    int forPlayer;
    // What is expected: whether the wave loops, and whether a notify handler is installed on the
    // top sprite to replay the sound when the clip repeats.
    bool loops, notifies;
};

TEST_F(ToyClip, TheTopClipStartsItsSoundAndInstallsTheReplay) {
    // Text "5" loops as well as "1", while "0" and a missing string don't. String 1004 set to "1"
    // suppresses the replay, except when the clip is built for the player: {"0", "1", 0} has no
    // handler, {"0", "1", 1} has one.
    const SoundCase cases[] = {
        {nullptr, nullptr, 0, false, true}, {"1", nullptr, 0, true, true},
        {"0", "1", 0, false, false},        {"0", "1", 1, false, true},
        {"5", "0", 1, true, true},
    };
    int n = 0;
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(n);
        // String 1003 names the sound and is present in every case, so the cases differ only in
        // strings 1000 and 1004 and in the player flag.
        std::string strings = "1003, \"beep\"\n";
        if (c.loop) strings += std::string("1000, \"") + c.loop + "\"\n";
        if (c.noRestart) strings += std::string("1004, \"") + c.noRestart + "\"\n";
        HMODULE module =
            Module("sound" + std::to_string(n++),
                   "TIF_1A BITMAP \"red.bmp\"\nTIF_11A BITMAP \"red.bmp\"\n" + Strings(strings));
        AnimStage* stage = AnimStageCreate();
        Sprite* s = AnimFindSprite(stage, ToyClipBuild(stage, 0, 1, 0, 0, module, c.forPlayer));
        ASSERT_NE(s, nullptr);
        const int channel = SndLastChannel();
        EXPECT_EQ(channel, 0) << "one sound started, on the first channel";
        if (!c.forPlayer) {
            // The player's sounds wait in the mixer for the player's start.
            EXPECT_EQ(PlayingLength(channel), beepLength);
            EXPECT_EQ(Loops(channel), c.loops);
            EXPECT_EQ(ChannelsPlaying(), 1) << "one sound for the clip and its child";
        }
        EXPECT_EQ(s->notify != nullptr, c.notifies);
        // The child's sprite gets no handler. The sound belongs to the top clip, so a child that
        // repeats would not start it a second time.
        EXPECT_EQ(s->firstChild->notify, nullptr);
        // The sound name on the sprite is what the replay handler works from, so it is checked
        // only where a handler was installed.
        if (c.notifies) {
            EXPECT_STREQ(s->name, "beep");
        }
        // Sounds are stopped before the next case, which again expects its sound on channel 0 and
        // just one channel playing.
        SndStopAll();
        AnimStageDestroy(stage);
        FreeLibrary(module);
    }
}

// The module has a child frame and a looping sound but no TIF_1A. The build has to fail before any
// sound is started, since no sprite would exist to own it.
TEST_F(ToyClip, WithoutAnyFrameNoSoundStarts) {
    HMODULE module =
        Module("silent", "TIF_11A BITMAP \"red.bmp\"\n" + Strings("1003, \"beep\"\n1000, \"1\"\n"));
    AnimStage* stage = AnimStageCreate();
    EXPECT_EQ(ToyClipBuild(stage, 0, 1, 0, 0, module, 1), 0);
    EXPECT_EQ(ChannelsPlaying(), 0);
    AnimStageDestroy(stage);
    FreeLibrary(module);
}

TEST_F(ToyClip, ARepeatReplaysTheClipsOwnSoundAfterItsChannelWasReused) {
    HMODULE module = Module("replay", "TIF_1A BITMAP \"red.bmp\"\n" + Strings("1003, \"beep\"\n"));
    AnimStage* stage = AnimStageCreate();
    ASSERT_NE(ToyClipBuild(stage, 0, 1, 0, 0, module, 0), 0);
    // The channel of the first play is kept, because later checks compare both the replay and the
    // foreign sound against it.
    const int first = SndLastChannel();

    // Still on its channel: played again there.
    AnimNotifyAll(stage);
    EXPECT_EQ(SndLastChannel(), first);
    EXPECT_EQ(PlayingLength(first), beepLength);

    // Eight other sounds later the channel holds another wave: the clip's own sound plays.
    for (int i = 0; i < kSndChannels; ++i) ASSERT_TRUE(SndPlayNamed("HONK", kSndKeep));
    // Confirms the setup: the clip's first channel must really hold the other wave by now, or the
    // replay check below would prove nothing.
    ASSERT_EQ(PlayingLength(first), honkLength);
    AnimNotifyAll(stage);
    // The replay is looked up through SndLastChannel, as it may land on another channel than the
    // first. The two waves are told apart by their lengths.
    EXPECT_EQ(PlayingLength(SndLastChannel()), beepLength);
    EXPECT_EQ(PlayingLength(first), honkLength) << "the other sound goes on";
    AnimStageDestroy(stage);
    FreeLibrary(module);
}

TEST_F(ToyClip, ALongSoundNameIsCutForTheReplayAndStillNamesTheSound) {
    // The bank keeps 17 characters of a name; the replay keeps 29.
    const std::string name = "TRUMPETTRUMPETTRUMPETTRUMPETTRUMPETTRUMPET";
    HMODULE module =
        Module("longname", "TIF_1A BITMAP \"red.bmp\"\n" + Strings("1003, \"" + name + "\"\n"));
    AnimStage* stage = AnimStageCreate();
    Sprite* s = AnimFindSprite(stage, ToyClipBuild(stage, 0, 1, 0, 0, module, 0));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(PlayingLength(SndLastChannel()), beepLength);
    EXPECT_EQ(std::string(s->name), name.substr(0, 29));
    // Filling every channel with another wave forces the replay to find the sound again by its
    // shortened name, as it can't reuse the wave on the old channel.
    for (int i = 0; i < kSndChannels; ++i) ASSERT_TRUE(SndPlayNamed("HONK", kSndKeep));
    AnimNotifyAll(stage);
    EXPECT_EQ(PlayingLength(SndLastChannel()), beepLength);
    AnimStageDestroy(stage);
    FreeLibrary(module);
}

// A null stage, a null module and clip numbers of zero or less return id 0. So does the largest
// int: child numbers add a digit, as 1 leads to 11, and for this number that would no longer fit
// an int.
TEST_F(ToyClip, HostileArgumentsBuildNothing) {
    HMODULE module = Module("args", "TIF_1A BITMAP \"red.bmp\"\n");
    AnimStage* stage = AnimStageCreate();
    EXPECT_EQ(ToyClipBuild(nullptr, 0, 1, 0, 0, module, 0), 0);
    EXPECT_EQ(ToyClipBuild(stage, 0, 1, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(ToyClipBuild(stage, 0, 0, 0, 0, module, 0), 0);
    EXPECT_EQ(ToyClipBuild(stage, 0, -1, 0, 0, module, 0), 0);
    EXPECT_EQ(ToyClipBuild(stage, 0, 2147483647, 0, 0, module, 0), 0);
    AnimStageDestroy(stage);
    FreeLibrary(module);
}

// The modal player on an auto-advancing clock: the sprite crosses the window, the screen is
// sampled on the way, and the window shows its own pixels again afterwards.
class ToyClipModal : public ClipTest {
protected:
    // Writes a one-frame clip with a sound and returns its path. Scripts passed here spell the
    // separator as a backslash and an r, since the resource compiler is what turns it into a
    // carriage return.
    std::string MovingClip(const std::string& name, const std::string& script) {
        return ModuleFile(name, "TIF_1A BITMAP \"red.bmp\"\n" +
                                    Strings("1, \"" + script + "\"\n1003, \"beep\"\n"));
    }
};

TEST_F(ToyClipModal, PlaysTheClipAcrossTheWindowUntilItEnds) {
    const std::string file = MovingClip("cross", "SETSPEED 30\\rJUMP 0,0\\rMOVE 100,0");
    RECT early{}, late{};
    int sound = 0;
    // The samples are scheduled before the play because ToyClipPlayModal does not return until the
    // clip is over. The callbacks run inside that call when the clock reaches their times.
    winlayer::HeadlessAt(kStart + 100, [&] {
        early = InkBounds(kRed);
        sound = ChannelsPlaying();
    });
    winlayer::HeadlessAt(kStart + 700, [&] { late = InkBounds(kRed); });
    // The clock moves by itself only during the modal call. Switching it off straight afterwards
    // keeps ClockPeek at the time when the play ended.
    winlayer::ClockSetAutoAdvance(1);
    ToyClipPlayModal(host, 20, 30, file.c_str(), 0, nullptr, 0, nullptr);
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(sound, 1) << "the clip's sound plays";
    // The clip starts at 20,30 and the red bitmap is 8 pixels high, so its ink spans 30 to 38. The
    // script moves it along x only. At 10 ms a pixel it is near x 30 in the first sample and near
    // 90 in the second, and it can't pass 20 + 100.
    EXPECT_EQ(early.top, 30);
    EXPECT_EQ(early.bottom, 38);
    EXPECT_GT(early.left, 20);
    EXPECT_LT(early.left, late.left);
    EXPECT_LE(late.left, 120);
    EXPECT_GE(winlayer::ClockPeek(), DWORD(kStart + 1000)) << "10 ms a pixel for 100 pixels";
    EXPECT_EQ(InkBounds(kRed).right, 0) << "the sprite is gone";
    // This point lies on the sprite's path, so it shows that the pixels under the sprite were put
    // back.
    EXPECT_EQ(winlayer::HeadlessPixel(60, 34), kBack);
    EXPECT_EQ(ChannelsPlaying(), 0) << "sounds stopped";
}

// The move of 5000 pixels would take about 50 seconds at this speed, so a play that ends within
// one second was ended by the button.
TEST_F(ToyClipModal, TheButtonEndsThePlay) {
    const std::string file = MovingClip("press", "SETSPEED 30\\rJUMP 0,0\\rMOVE 5000,0");
    // In the third case the button is already down when the play begins. That must not end it; the
    // release at 300 ms does. In the other two cases a fresh press ends the play, with or without
    // waitForClick.
    struct Case {
        int waitForClick;
        bool downAtStart;
    } cases[] = {{0, false}, {1, false}, {1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waitForClick * 2 + c.downAtStart);
        // The clock runs on from case to case, so times are taken relative to each case's own
        // start.
        const DWORD start = winlayer::ClockPeek();
        if (c.downAtStart) winlayer::HeadlessMouseDown(150, 140);
        winlayer::HeadlessAt(start + 300, [&] {
            if (c.downAtStart)
                winlayer::HeadlessMouseUp(150, 140);
            else
                winlayer::HeadlessMouseDown(150, 140);
        });
        winlayer::ClockSetAutoAdvance(1);
        ToyClipPlayModal(host, 20, 30, file.c_str(), c.waitForClick, nullptr, 0, nullptr);
        winlayer::ClockSetAutoAdvance(0);
        const DWORD took = winlayer::ClockPeek() - start;
        EXPECT_GE(took, 300u);
        EXPECT_LT(took, 1000u);
        // Two of the cases leave the button down, and the next one has to begin with it up.
        winlayer::HeadlessMouseUp(150, 140);
        EXPECT_EQ(InkBounds(kRed).right, 0);
    }
}

// Unlike the other modal tests, this one doesn't set the clock to advance, as both calls have to
// return without playing: one names a file that is not there, the other gives neither file nor
// module.
TEST_F(ToyClipModal, AModuleThatCannotBeLoadedEndsAtOnce) {
    const std::string missing = winlayer::WinPathFromHost(folder) + "\\none.toy";
    ToyClipPlayModal(host, 0, 0, missing.c_str(), 0, nullptr, 0, nullptr);
    ToyClipPlayModal(host, 0, 0, nullptr, 0, nullptr, 0, AnimStageCreate());
    EXPECT_EQ(InkBounds(kRed).right, 0);
}

TEST_F(ToyClipModal, TheCallersStageAndClipArePlayedAndDestroyed) {
    HMODULE module = Module("given", "TIF_1A BITMAP \"red.bmp\"\n" +
                                         Strings("1, \"SETSPEED 38\\rJUMP 0,0\\rMOVE 0,20\"\n"));
    AnimStage* stage = AnimStageCreate();
    const int id = ToyClipBuild(stage, 0, 1, 50, 10, module, 0);
    RECT seen{};
    // The script moves the sprite straight down from 50,10 by 20 pixels. A sample during the play
    // must therefore find x still at 50 and y above 10 but at most 30.
    winlayer::HeadlessAt(kStart + 20, [&] { seen = InkBounds(kRed); });
    winlayer::ClockSetAutoAdvance(1);
    // With no file name, the player takes the module, sprite id and stage from the caller. None of
    // these may be used after the call, which is why no cleanup follows.
    ToyClipPlayModal(host, 0, 0, nullptr, 0, module, id, stage); // frees both
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(seen.left, 50);
    EXPECT_GT(seen.top, 10);
    EXPECT_LE(seen.top, 30);
}

TEST_F(ToyClipModal, AFlownBitmapFollowsItsScript) {
    HMODULE module = Module("flight", "300 BITMAP \"green.bmp\"\n");
    RECT seen{};
    winlayer::HeadlessAt(kStart + 50, [&] { seen = InkBounds(kGreen); });
    winlayer::ClockSetAutoAdvance(1);
    // The script goes straight to the player and not through a resource file, so it holds real
    // carriage returns. The null stage makes the call use a temporary one.
    ToyPlayBitmapScript(host, nullptr, module, 300, nullptr,
                        "SETSPEED 37\rJUMP 10,100\rMOVE 150,100\r");
    winlayer::ClockSetAutoAdvance(0);
    EXPECT_EQ(seen.top, 100);
    EXPECT_GT(seen.left, 10);
    EXPECT_LT(seen.left, 150);
    EXPECT_EQ(InkBounds(kGreen).right, 0) << "the temporary stage is cleared";

    // A given stage keeps its sprite; a hidden window flies nothing.
    AnimStage* stage = AnimStageCreate();
    winlayer::ClockSetAutoAdvance(1);
    ToyPlayBitmapScript(host, nullptr, module, 300, stage, "JUMP 10,100\r");
    winlayer::ClockSetAutoAdvance(0);
    // Here the stage stays the caller's: the sprite is still on it after the flight, and the test
    // destroys the stage itself.
    EXPECT_NE(stage->firstSprite, nullptr);
    AnimStageDestroy(stage);
    ShowWindow(host, SW_HIDE);
    stage = AnimStageCreate();
    ToyPlayBitmapScript(host, nullptr, module, 300, stage, "JUMP 10,100\r");
    EXPECT_EQ(stage->firstSprite, nullptr);
    AnimStageDestroy(stage);
    FreeLibrary(module);
}

} // namespace
