#include "rooms/phone_jokes.h"

#include <cstring>

#include "core/string_res.h"
#include "media/sound.h"
#include "ui/hints.h"
#include "win/win32.h"

namespace {

struct ClickWaits {
    int joke = 1;
    int funFact = 1;
};

ClickWaits& Waits() {
    static ClickWaits waits;
    return waits;
}

// The flags 1, 2, 8 and 16: at once, without its own sound, even with hints off or the program
// busy, centred in the room.
constexpr int kJokeBalloon = kHintNow | kHintSilent | kHintEverywhere | kHintCentred;
// The longest wait for a message before the flags are looked at again.
constexpr DWORD kWaitSlice = 50;

bool Waiting() {
    return Waits().joke && Waits().funFact;
}

// String id into text (at most kJokeTextSize - 1 characters) with the click line appended
// within the same size; false when the string is empty or missing.
bool LoadBalloonText(int id, char (&text)[kJokeTextSize]) {
    text[0] = 0;
    if (AppLoadString(ResStringModule(), static_cast<UINT>(id), text, kJokeTextSize) <= 0 ||
        !text[0])
        return false;
    char click[kJokeTextSize] = "";
    AppLoadString(ResStringModule(), kJokeClickHere, click, kJokeTextSize);
    size_t used = std::strlen(text);
    lstrcpyn(text + used, click, static_cast<int>(kJokeTextSize - used));
    return true;
}

int WaitWithCapture() {
    SetCapture(GetActiveWindow());
    int ended = RoomWaitForClick();
    ReleaseCapture();
    return ended;
}

void ShowBalloon(const char* text) {
    HintEnable(1);
    HintShowText(text, kJokeBalloon);
    HintEnable(0);
}

} // namespace

void RoomClickWaitsSet(int on) {
    Waits().joke = on;
    Waits().funFact = on;
}

void RoomJokeFlagSet(int on) {
    Waits().joke = on;
}

int RoomJokeFlagGet() {
    return Waits().joke;
}

void RoomFunFactWaitSet(int on) {
    Waits().funFact = on;
}

int RoomFunFactWaitGet() {
    return Waits().funFact;
}

int RoomJokeIsTold(int id) {
    for (int never : {13501, 13502, 13504, 13505, 13506, 13535, 13565, 13621})
        if (id == never) return 0;
    return id >= kJokeFirst && id < kJokeFirst + kJokeCount;
}

int RoomWaitForClick() {
    MSG msg;
    while (Waiting()) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, kWaitSlice, QS_ALLINPUT);
            continue;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_LBUTTONDBLCLK) return 0;
        if (msg.message == WM_QUIT) {
            // The main loop must still see it, or the program runs on without its window.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return 1;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return 1;
}

void RoomPhoneJoke() {
    RoomJokeFlagSet(1);
    int joke;
    do {
        joke = kJokeFirst + winlayer::CrtRand() % kJokeCount;
    } while (!RoomJokeIsTold(joke));
    char text[kJokeTextSize];
    if (!LoadBalloonText(joke, text)) return;
    SndStopAll();
    HintShowText(text, kJokeBalloon);
    HintEnable(0);
    SndPlayId(joke, 0);
    if (WaitWithCapture() == 0 && LoadBalloonText(joke + kJokeAnswerOffset, text)) {
        ShowBalloon(text);
        SndPlayId(joke + kJokeAnswerOffset, 0);
        WaitWithCapture();
    }
    HintEnable(1);
    HintShow(0, 0);
    SndPlayId(kJokeEndSound, 0);
}
