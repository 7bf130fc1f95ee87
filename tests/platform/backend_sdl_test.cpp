// The SDL back end under SDL's dummy video driver: it starts, presents, and turns SDL events
// into Windows input and messages.
#include <SDL.h>

#include <cstdlib>
#include <cstring>

#include "message_log.h"

using namespace usertest;

namespace {

class BackendSdl : public UserTest {
protected:
    // The variables are set before the base SetUp, so they are in place before the test makes its
    // first window.
    void SetUp() override {
        setenv("DAUBEL_BACKEND", "sdl", 1);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        UserTest::SetUp();
        winlayer::ClockUseReal();
    }
};

// Only queues the event: SDL_PushEvent copies it, so the local may go out of scope. Nothing
// reaches the window until messages are fetched.
void pushKey(SDL_Keycode sym, SDL_Scancode scan, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scan;
    SDL_PushEvent(&e);
}

void pushButton(int x, int y, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

// Handles what is waiting and returns, since PeekMessage does not block on an empty queue.
// TranslateMessage is what turns key presses into WM_CHAR.
void drain() {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) break;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
}

} // namespace

TEST_F(BackendSdl, RunsUnderTheDummyDriver) {
    HWND w = MakeWindow(WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    ASSERT_NE(w, nullptr);
    // This check has to follow MakeWindow, and it skips the test where SDL's video was not
    // started.
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "another back end started first in this process";
    drain(); // paints and presents
    pushKey(SDLK_a, SDL_SCANCODE_A, true);
    pushKey(SDLK_a, SDL_SCANCODE_A, false);
    pushButton(100, 50, true);
    // No message has been fetched since the press was pushed, so the poll itself has to take it
    // from SDL's queue. The 0x8000 bit means the button is down now.
    EXPECT_EQ(GetAsyncKeyState(VK_LBUTTON) & 0x8000, 0x8000) << "polling reads SDL's events";
    pushButton(100, 50, false);
    drain();
    EXPECT_EQ(Messages({WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP}, w),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    // WM_KEYDOWN carries the virtual key, which is the capital letter, while WM_CHAR carries the
    // typed character, small without Shift.
    EXPECT_EQ(Entries(WM_KEYDOWN, w)[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(Entries(WM_CHAR, w)[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(Entries(WM_LBUTTONDOWN, w)[0].lParam, MAKELPARAM(100, 50));
    HCURSOR wait = LoadCursor(nullptr, IDC_WAIT);
    SetCursor(wait); // made into an SDL cursor from its image
    EXPECT_EQ(GetCursor(), wait);
    SetCursorPos(10, 20); // warps SDL's pointer too
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 10);

    // On another layout the key at '[' types what SDL's text says.
    Log().clear();
    pushKey(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, true);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "\xC3\xBC"); // u with diaeresis in UTF-8
    SDL_PushEvent(&text);
    pushKey(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, false);
    drain();
    auto chars = Entries(WM_CHAR, w);
    ASSERT_EQ(chars.size(), 1u);
    // The bytes C3 BC decode to (0x03 << 6) | 0x3C = 0xFC. Exactly one WM_CHAR may arrive: the
    // text replaces the '[' of the key, while WM_KEYDOWN still names the key itself.
    EXPECT_EQ(chars[0].wParam, 0xFCu);
    EXPECT_EQ(Entries(WM_KEYDOWN, w)[0].wParam, static_cast<WPARAM>(VK_OEM_4));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    drain();
    EXPECT_EQ(Entries(WM_CLOSE, w).size(), 1u) << "closing the SDL window closes the active window";
    EXPECT_FALSE(IsWindow(w));
}
