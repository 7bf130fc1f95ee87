/*
 * Tests the phone jokes from inside their own waits. RoomPhoneJoke returns only after its waits
 * have ended, so the fixture starts a timer whose callback InTheWait notes what is showing in
 * Moments and then runs the next action from During, by default a click. A fixed seed decides
 * which jokes are drawn, and their order matters where a test tells several. After the call the
 * tests compare Moments with Spoken, the list of numbered sounds asked for.
 */
#include "rooms/phone_jokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "media/sound.h"
#include "media_room_fixture.h"
#include "ui/hint_balloon.h"
#include "ui/hints.h"

namespace {

const std::string kClickHere = "\n\n(Click Here)";

// Requests without a number are left out. The list grows until SndClearRequests, so the copy in
// each Moment holds everything spoken so far.
std::vector<int> Spoken() {
    std::vector<int> numbers;
    for (const SndRequest& r : SndRequests())
        if (r.number) numbers.push_back(r.number);
    return numbers;
}

// What the balloon showed and whether the hints were blocked, seen from inside each wait.
struct Moment {
    std::string text;
    int blocked;
    std::vector<int> spoken;
    RECT balloon;
};

std::vector<Moment>& Moments() {
    static std::vector<Moment> moments;
    return moments;
}

// What happens during each wait, in turn; the last one repeats.
std::vector<std::function<void()>>& During() {
    static std::vector<std::function<void()>> actions;
    return actions;
}

HWND& Window() {
    static HWND window = nullptr;
    return window;
}

void CALLBACK InTheWait(HWND, UINT, UINT_PTR, DWORD) {
    Moments().push_back(
        {HintGetBalloon().last, HintGetState().blocked, Spoken(), HintGetBalloon().rect});
    // The moment has just been added, so the first wait gives index 0; with two actions a third
    // wait gives min(3, 2) - 1 = 1 again. During must never be empty, or the subtraction would
    // wrap around.
    size_t k = std::min(Moments().size(), During().size()) - 1;
    During()[k]();
}

// Posted, not sent, so that the wait's own message loop finds the click in the queue.
void Click() {
    PostMessage(Window(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
}

struct Joke : ::testing::Test {
    void SetUp() override {
        winlayer::ClockUseManual(1000);
        App().active = 1;
        mediaroom::Enter([](int) -> DLGPROC { return nullptr; });
        Window() = App().mainWindow;
        SetActiveWindow(Window());
        RoomClickWaitsSet(1);
        // Each draw is taken modulo 124 and added to 13501: 41 stays 41 and gives 13542, 18467
        // leaves 115 and gives 13616, 6334 leaves 10 and gives 13511.
        winlayer::CrtSrand(1); // first draws: 41, 18467, 6334 -> jokes 13542, 13616, 13511
        SndClearRequests();
        Moments().clear();
        During() = {Click};
        SetTimer(Window(), 77, 100, InTheWait);
    }
    void TearDown() override { KillTimer(Window(), 77); }
};

TEST_F(Joke, TheJokeThenItsAnswerEachAfterAClick) {
    RoomPhoneJoke();
    ASSERT_EQ(Moments().size(), 2u);
    EXPECT_EQ(Moments()[0].text, "Why did the crayon cross the page?" + kClickHere);
    EXPECT_EQ(Moments()[0].blocked, 1);
    EXPECT_EQ(Moments()[0].spoken, std::vector<int>{mediaroom::kJoke});
    // The 240 x 160 balloon centred in the 640 x 480 room.
    const RECT& b = Moments()[0].balloon;
    EXPECT_EQ(b.left, 200);
    EXPECT_EQ(b.top, 160);
    EXPECT_EQ(b.right - b.left, 240);
    EXPECT_EQ(Moments()[1].text, "To draw the other side." + kClickHere);
    EXPECT_EQ(Moments()[1].blocked, 1);
    EXPECT_EQ(Moments()[1].spoken, (std::vector<int>{mediaroom::kJoke, mediaroom::kJoke + 500}));
    // An answer's number is its joke's plus 500. 13500 is missing from the second moment, so it is
    // asked for only after the last wait.
    EXPECT_EQ(Spoken(), (std::vector<int>{mediaroom::kJoke, mediaroom::kJoke + 500, 13500}));
    EXPECT_EQ(HintGetState().blocked, 0);
    EXPECT_EQ(HintGetBalloon().shown, 0) << "the balloon is hidden at the end";
    RECT balloon = HintGetBalloon().rect;
    EXPECT_TRUE(IsRectEmpty(&balloon));
}

TEST_F(Joke, DeactivationEndsTheWaitWithoutTheAnswer) {
    During() = {[] { RoomClickWaitsSet(0); }};
    RoomPhoneJoke();
    ASSERT_EQ(Moments().size(), 1u);
    EXPECT_EQ(Spoken(), (std::vector<int>{mediaroom::kJoke, 13500}));
}

TEST_F(Joke, LongTextsAreCutAndEmptyJokesShowNothing) {
    // This first joke only uses up the seed's first draw, so that the next call gets the long one.
    During() = {[] { RoomFunFactWaitSet(0); }, [] {}};
    RoomPhoneJoke(); // 13542, ended at once
    RoomFunFactWaitSet(1);
    Moments().clear();
    SndClearRequests();
    During() = {Click, Click};
    RoomPhoneJoke(); // 13616: 300 characters, no room left for the click line
    ASSERT_EQ(Moments().size(), 2u);
    // The text is cut to 255 characters, and the 300 of this joke fill them all.
    EXPECT_EQ(Moments()[0].text, mediaroom::kLongText.substr(0, 255));
    EXPECT_EQ(Moments()[1].text, "Long answer." + kClickHere);
    Moments().clear();
    SndClearRequests();
    RoomPhoneJoke(); // 13511 has no text
    EXPECT_TRUE(Moments().empty());
    // Without a text the call ends before any wait or sound; even the closing 13500 is not asked
    // for.
    EXPECT_TRUE(Spoken().empty());
}

TEST_F(Joke, TheQuitMessageOutlivesTheWait) {
    During() = {[] { PostQuitMessage(3); }};
    RoomPhoneJoke();
    ASSERT_EQ(Moments().size(), 1u);
    EXPECT_EQ(Spoken(), (std::vector<int>{mediaroom::kJoke, 13500}));
    MSG m;
    // The wait meets WM_QUIT in its own loop, yet the message must still be in the queue
    // afterwards with its exit code, or the program's main loop would never end.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, UINT{WM_QUIT});
    EXPECT_EQ(m.wParam, WPARAM{3});
}

TEST_F(Joke, TheWaitSleepsWhenNothingHappens) {
    // The only message comes 2 s later; a wait that polled would read the clock without end.
    winlayer::ClockSetAutoAdvance(0);
    KillTimer(Window(), 77);
    SetTimer(Window(), 77, 2000, InTheWait);
    DWORD start = winlayer::ClockPeek();
    // The click posted by the timer ends the wait. The clock may then stand at most 100 ms past
    // the timer's 2 s.
    EXPECT_EQ(RoomWaitForClick(), 0);
    EXPECT_GE(winlayer::ClockPeek() - start, 2000u);
    EXPECT_LE(winlayer::ClockPeek() - start, 2100u);
}

TEST(JokeIds, EightAreNeverTold) {
    const int never[] = {13501, 13502, 13504, 13505, 13506, 13535, 13565, 13621};
    for (int id : never) EXPECT_EQ(RoomJokeIsTold(id), 0) << id;
    int told = 0;
    for (int id = 13501; id <= 13624; ++id) told += RoomJokeIsTold(id);
    EXPECT_EQ(told, 124 - 8);
    EXPECT_EQ(RoomJokeIsTold(13500), 0);
    EXPECT_EQ(RoomJokeIsTold(13625), 0);
}

// The joke the generator's documented sequence gives after a seed: draws until one is told.
int ExpectedJoke(uint32_t seed, bool& skipped) {
    uint32_t state = seed;
    skipped = false;
    const int never[] = {13501, 13502, 13504, 13505, 13506, 13535, 13565, 13621};
    for (;;) {
        // The unsigned arithmetic wraps at 32 bits as the generator needs. Seed 1 gives 2745024,
        // whose upper half is 41, so the joke is 13542.
        state = state * 214013u + 2531011u;
        int id = 13501 + static_cast<int>((state >> 16) & 0x7FFF) % 124;
        if (std::find(std::begin(never), std::end(never), id) == std::end(never)) return id;
        skipped = true;
    }
}

TEST_F(Joke, TheDrawSkipsTheExcludedOnes) {
    // With the timer gone nothing clicks, so a wait can end only through the flag, which is set to
    // 0 before each joke.
    KillTimer(Window(), 77);
    RoomFunFactWaitSet(0); // every wait ends at once
    int skips = 0;
    for (uint32_t seed = 1; seed < 300; ++seed) {
        bool skipped = false;
        int expected = ExpectedJoke(seed, skipped);
        // The joke without a text speaks nothing, so there would be no first number to compare.
        if (expected == mediaroom::kEmptyJoke) continue;
        skips += skipped;
        winlayer::CrtSrand(seed);
        SndClearRequests();
        RoomPhoneJoke();
        ASSERT_FALSE(Spoken().empty()) << seed;
        EXPECT_EQ(Spoken()[0], expected) << seed;
        RoomFunFactWaitSet(0);
    }
    EXPECT_GT(skips, 0) << "some seeds draw an excluded joke first";
}

} // namespace
