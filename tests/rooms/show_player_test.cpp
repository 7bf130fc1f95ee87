// The picture show player with a stand-in transition engine and the manual clock: the order of
// the slides and their settings, the delays, pause and resume (also by the About box), leaving.
#include "rooms/show_player.h"

#include <gtest/gtest.h>

#include "gallery_fixture.h"
#include "resources/resource.h"
#include "rooms/about_box.h"
#include "rooms/show_maker.h"
#include "rooms/show_slots.h"
#include "rooms/show_state.h"

namespace {

constexpr int kPlayer = 16029;
// The pause and resume ids serve twice in the tests: as commands sent to the room and as the
// control ids whose visibility is checked.
constexpr WPARAM kLeave = 6113, kPause = 6145, kResume = 6146;
using Fake = galleryfix::FakeTransitions;

// Runs the real player and maker rooms against a recording transition engine. The tests move time
// forward with Run, so slide delays of several seconds are checked to within fractions of a second
// without waiting for them.
struct Player : galleryfix::GalleryWorld {
    void SetUp() override {
        GalleryWorld::SetUp();
        winlayer::ClockUseManual(1000);
        galleryfix::Procedures()[kPlayer] = ShowPlayerDlgProc;
        galleryfix::Procedures()[16028] = ShowMakerDlgProc;
        // The engine is shared by the whole program, so it is swapped before a room opens and
        // TearDown has to put TransRun and TransStop back for later tests.
        ShowGetTransitionEngine() = ShowTransitionEngine{Fake::Run, Fake::Stop};
        Fake::Reset();
        ShowInitState();
    }
    void TearDown() override {
        GalleryWorld::TearDown();
        ShowGetTransitionEngine() = ShowTransitionEngine{TransRun, TransStop};
        Fake::Reset();
        winlayer::ClockUseReal();
    }
    // A slide in the slot: the picture "PIC<n>.ART" with its thumbnail, and its four values.
    void Slide(int slot, int n, int transition, int speed, int sound, int delay) {
        // Slot and picture number are independent: Slide(3, 30, ...) puts PIC30.ART in slot 3. The
        // four values go to the settings store as decimal strings, so they have to be there before
        // the player is entered.
        SavePicture(n);
        SaveThumb(slot, n);
        ShowSetTransition(std::to_string(transition).c_str(), slot);
        ShowSetSpeed(std::to_string(speed).c_str(), slot);
        ShowSetSound(std::to_string(sound).c_str(), slot);
        ShowSetDelay(std::to_string(delay).c_str(), slot);
    }
    void Run(DWORD ms) { winlayer::HeadlessRun(ms); }
};

} // namespace

TEST_F(Player, SlidesComeInWithTheLeavingSlidesSettingsAndStayForTheirOwnDelay) {
    // The filled slots are not neighbours, so the player has to skip the empty ones between 3 and
    // 7 and wrap from 7 back to 3.
    Slide(3, 30, 5, 1, 2, 4);
    Slide(7, 70, 10, 3, 6, 0);
    Enter(kPlayer);
    EXPECT_EQ(OpenPicture(), "PIC30.ART");
    EXPECT_TRUE(ShowPlayerIsOpen());
    EXPECT_TRUE(Visible(kPause));
    EXPECT_FALSE(Visible(kResume));
    Run(3900); // slot 3 stays for its own 4 seconds
    EXPECT_TRUE(Fake::Runs().empty());
    // 3900 + 200 = 4100 ms, just past the 4 seconds of slot 3.
    Run(200);
    // Transition 5 (0x0403) at speed 1 (0x8000), slot 3's.
    ASSERT_EQ(Fake::Runs(), std::vector<uint32_t>{0x8403});
    EXPECT_EQ(OpenPicture(), "PIC70.ART");
    EXPECT_EQ(AppImageWndCount(), 1);
    Run(1700); // slot 7's delay of 0 gives the floor of 2 seconds
    EXPECT_EQ(Fake::Runs().size(), 1u);
    // About 100 ms had already gone by since the change at 4000 ms, so the 1700 ms reach about
    // 1800 of the 2000, and these 400 ms cross the floor.
    Run(400);
    // Transition 10 (0x0104) at speed 3 (0x4000), slot 7's.
    EXPECT_EQ(Fake::Runs(), (std::vector<uint32_t>{0x8403, 0x4104}));
    EXPECT_EQ(OpenPicture(), "PIC30.ART");
    // A click on the picture brings the next slide at once.
    Command(6114);
    EXPECT_EQ(Fake::Runs().size(), 3u);
    EXPECT_EQ(OpenPicture(), "PIC70.ART");
    // The document has to count as modified here, or finding no kept work after leaving would
    // prove nothing.
    PicWndCurrentDoc()->modified = 1; // as its toys leave it
    Command(kLeave);
    EXPECT_EQ(App().currentRoom, 16028);
    EXPECT_FALSE(ShowPlayerIsOpen());
    EXPECT_EQ(AppImageWndCount(), 0);
    EXPECT_EQ(galleryfix::KeptWork(), 0) << "the slide was closed without saving a copy";
}

TEST_F(Player, TheLastTwoSlotsAlternateAndOneSlideArmsNoTimer) {
    Slide(22, 1, 0, 0, 0, 1);
    // Slot 23 is the last one and has the highest transition, speed and sound, so the search for
    // the next slide must wrap from the end of the table to slot 22.
    Slide(23, 2, 49, 4, 38, 1);
    Enter(kPlayer);
    std::vector<std::string> shown{OpenPicture()};
    for (int i = 0; i < 3; ++i) {
        // A delay of 1 is also raised to the 2-second floor, so each 2050 ms brings exactly one
        // change.
        Run(2050);
        shown.push_back(OpenPicture());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"PIC1.ART", "PIC2.ART", "PIC1.ART", "PIC2.ART"}));
    // The high digit falls as the speed value rises: speed 0 gives 0xA000 and speed 4 gives
    // 0x2000. The slides leave in the order 22, 23, 22, which gives the first code again at the
    // end.
    EXPECT_EQ(Fake::Runs(), (std::vector<uint32_t>{0xA001, 0x2010, 0xA001}));
    Command(kLeave);
    // Emptying slot 22 leaves a show of one slide, whose next slide would be itself. Even 30
    // seconds must then bring no transition.
    ShowSetThumb(nullptr, nullptr, 22);
    // Clears the three runs of the first visit, so the check at the end covers the second visit
    // alone.
    Fake::Reset();
    Enter(kPlayer);
    EXPECT_EQ(OpenPicture(), "PIC2.ART");
    Run(30000);
    EXPECT_TRUE(Fake::Runs().empty());
}

TEST_F(Player, ThumbsWithoutThumbnailsShowNothingAndEndNoSearch) {
    // Both entries exist in the store but have no thumbnail part, which is what makes a slot count
    // as filled. A search that trusted the number of entries would go round for ever, so neither
    // the wait nor the click on the picture may hang.
    ShowSetThumb(ArtistFile("PIC1.ART").c_str(), "", 4);
    ShowSetThumb(nullptr, ";", 9);
    Enter(kPlayer);
    EXPECT_EQ(App().currentRoom, kPlayer);
    EXPECT_EQ(AppImageWndCount(), 0);
    Run(25000);
    Command(6114);
    EXPECT_TRUE(Fake::Runs().empty());
    Command(kLeave);
    EXPECT_EQ(App().currentRoom, 16028);
}

TEST_F(Player, PauseDuringATransitionFinishesItAndResumeShowsTheNextSlideAtOnce) {
    Slide(0, 1, 0, 0, 0, 2);
    Slide(1, 2, 0, 0, 0, 2);
    Slide(2, 3, 0, 0, 0, 2);
    Enter(kPlayer);
    HWND room = RoomGetWindow();
    // The engine calls this from inside a run. The message is posted, not sent, so it is handled
    // while that transition is still in progress. The test for run 1 lets the transition after the
    // resume go through undisturbed.
    Fake::During() = [room](int run) {
        if (run == 1) PostMessage(room, WM_COMMAND, kPause, 0);
    };
    Run(2050);
    ASSERT_EQ(Fake::Runs().size(), 1u);
    EXPECT_EQ(Fake::Stops(), 1) << "the pause cut the transition short";
    EXPECT_TRUE(ShowPlayerIsPaused());
    EXPECT_TRUE(Visible(kResume));
    EXPECT_FALSE(Visible(kPause));
    EXPECT_EQ(OpenPicture(), "PIC2.ART");
    // Ten times the slide's delay passes without a new run, so a paused show does not advance by
    // its timer.
    Run(20000);
    EXPECT_EQ(Fake::Runs().size(), 1u);
    // No time is run after this command: the next slide has to come from the resume itself and not
    // from a newly started delay.
    Command(kResume);
    EXPECT_FALSE(ShowPlayerIsPaused());
    EXPECT_EQ(Fake::Runs().size(), 2u);
    EXPECT_EQ(OpenPicture(), "PIC3.ART");
    EXPECT_TRUE(Visible(kPause));
    // Leaving during a transition stops it first.
    Fake::During() = [room](int) { PostMessage(room, WM_COMMAND, kLeave, 0); };
    Run(2050);
    EXPECT_EQ(App().currentRoom, 16028);
    EXPECT_FALSE(TransIsBusy());
}

TEST_F(Player, TheAboutBoxResumesOnlyAShowItPaused) {
    Slide(0, 1, 0, 0, 0, 2);
    Slide(1, 2, 0, 0, 0, 2);
    Enter(kPlayer);
    for (bool pausedBefore : {false, true}) {
        if (pausedBefore) Command(kPause);
        // Stays -1 if the scheduled action never runs, which keeps that failure apart from a show
        // that was not paused.
        int pausedDuring = -1;
        // DlgOpen returns only when the box closes, so the state during the box is read by an
        // action scheduled beforehand. Escape then ends the box. The 50 ms lie well within the
        // slide's 2 seconds.
        winlayer::HeadlessAt(GetTickCount() + 50, [&pausedDuring] {
            pausedDuring = ShowPlayerIsPaused();
            winlayer::HeadlessKeyPress(VK_ESCAPE);
        });
        DlgOpen(2, App().instance, App().mainWindow, IDD_ABOUT, AppAboutDlgProc);
        EXPECT_EQ(pausedDuring, 1) << pausedBefore;
        // In the second round the user's own pause came first, and closing the box must leave it
        // in force.
        EXPECT_EQ(ShowPlayerIsPaused(), pausedBefore ? 1 : 0);
    }
}
