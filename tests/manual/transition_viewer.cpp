// Watch the picture transitions by hand: runs every code of the callers' table, one after another,
// between two pictures in a window. Not run by ctest.
//
//   transition_viewer [speed 0-4, slowest first; default 3] [first table index; default 0]
//
// Escape, or closing the window, quits (also in the middle of a transition).
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "media/transition.h"
#include "win/win32.h"

namespace {

// Two pictures are drawn into memory device contexts, and a timer then runs one transition after
// another from the picture on screen to the other one, wrapping round at the end of the table. One
// shared Viewer object holds the pictures, the table position and the speed for both the main
// function and the window procedure. The pictures have to be drawn before the window is created,
// because it is visible from the start and its paint code copies from them.
constexpr int kPictureWidth = 480, kPictureHeight = 360;
constexpr int kPictureLeft = 80, kPictureTop = 90;
constexpr UINT_PTR kNextTimer = 1;
constexpr UINT kPauseMs = 800;

struct Viewer {
    HDC pictures[2] = {};
    HBITMAP bitmaps[2] = {};
    // What each device context held at first; it is selected back at the end, since GDI does not
    // delete a bitmap that is still selected.
    HGDIOBJ previous[2] = {};
    int shown = 0; // the picture on screen
    // Index into kTransCodes of the transition to run next, kept below the table's size.
    size_t next = 0;
    TransitionCode speed = kTransSpeedMiddle;
    char caption[80] = "";
};

Viewer& View() {
    static Viewer viewer;
    return viewer;
}

// Two pictures with plenty of edges, so every band and tile shows.
void DrawPicture(HDC dc, int which) {
    RECT all{0, 0, kPictureWidth, kPictureHeight};
    HBRUSH ground = CreateSolidBrush(which ? RGB(250, 230, 120) : RGB(60, 110, 200));
    FillRect(dc, &all, ground);
    DeleteObject(ground);
    for (int i = 0; i < 12; ++i) {
        HBRUSH brush = CreateSolidBrush(which ? RGB(220, 20 * i, 40) : RGB(20 * i, 200, 120));
        HGDIOBJ old = SelectObject(dc, brush);
        // Twelve shapes in cells of 120 pixels, four across and three down, fill 480 x 360
        // exactly: shape 6 starts at 240,120.
        int x = (i % 4) * 120, y = (i / 4) * 120;
        if (which)
            Ellipse(dc, x + 10, y + 10, x + 110, y + 110);
        else
            Rectangle(dc, x + 20, y + 5, x + 100, y + 115);
        // The brush has to be out of the device context before it can be deleted.
        SelectObject(dc, old);
        DeleteObject(brush);
    }
    SetBkMode(dc, TRANSPARENT);
    const char* name = which ? "Picture B" : "Picture A";
    TextOut(dc, 190, 170, name, lstrlen(name));
}

void ShowCaption(HWND window) {
    HDC dc = GetDC(window);
    // The band ends at 60, above the pictures' top at 90, so a new caption wipes the old one
    // without touching the picture.
    RECT band{0, 0, 640, 60};
    FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    TextOut(dc, 20, 20, View().caption, lstrlen(View().caption));
    ReleaseDC(window, dc);
}

void RunNext(HWND window) {
    Viewer& v = View();
    // The speed and the kind of transition share one code, joined with OR; the caption shows the
    // joined value.
    TransitionCode code = v.speed | kTransCodes[v.next];
    std::snprintf(v.caption, sizeof v.caption, "%2zu of %zu: code 0x%04X", v.next + 1,
                  kTransCodes.size(), unsigned(code));
    ShowCaption(window);
    TransitionState state{};
    state.targetX = kPictureLeft;
    state.targetY = kPictureTop;
    state.width = kPictureWidth;
    state.height = kPictureHeight;
    HDC dc = GetDC(window);
    TransSetBusy();
    // The source is the picture not on screen: 1 - shown turns 0 into 1 and 1 into 0.
    TransRun(code, dc, v.pictures[1 - v.shown], GetModuleHandle(nullptr), &state);
    TransClearBusy();
    ReleaseDC(window, dc);
    // Switched only after the run, so that later paints show the picture the transition ended on.
    v.shown = 1 - v.shown;
    v.next = (v.next + 1) % kTransCodes.size();
}

LRESULT CALLBACK ViewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Viewer& v = View();
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT all;
        GetClientRect(window, &all);
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        BitBlt(dc, kPictureLeft, kPictureTop, kPictureWidth, kPictureHeight, v.pictures[v.shown], 0,
               0, SRCCOPY);
        EndPaint(window, &ps);
        ShowCaption(window);
        return 0;
    }
    case WM_TIMER:
        // A Windows timer repeats until killed. Stopping it before the run and setting it again
        // afterwards makes the 800 ms pause count from the end of each transition.
        KillTimer(window, kNextTimer);
        RunNext(window);
        SetTimer(window, kNextTimer, kPauseMs, nullptr);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(window, message, wParam, lParam);
    }
}

} // namespace

int main(int argc, char** argv) {
    Viewer& v = View();
    // Out-of-range speeds are clamped, so 9 acts as 4; text that is not a number reads as 0, the
    // slowest.
    if (argc > 1) v.speed = kTransSpeeds[size_t(std::clamp(std::atoi(argv[1]), 0, 4))];
    // Clamping to the last entry lets RunNext index the table without a check of its own.
    if (argc > 2) v.next = size_t(std::clamp(std::atoi(argv[2]), 0, int(kTransCodes.size()) - 1));

    HINSTANCE instance = GetModuleHandle(nullptr);
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewerProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = "TransitionViewer";
    if (!RegisterClass(&wc)) return 1;

    HDC screen = GetDC(nullptr);
    for (int i = 0; i < 2; ++i) {
        v.pictures[i] = CreateCompatibleDC(screen);
        v.bitmaps[i] = CreateCompatibleBitmap(screen, kPictureWidth, kPictureHeight);
        v.previous[i] = SelectObject(v.pictures[i], v.bitmaps[i]);
        DrawPicture(v.pictures[i], i);
    }
    ReleaseDC(nullptr, screen);

    HWND window = CreateWindowEx(0, "TransitionViewer", "Transitions", WS_POPUP | WS_VISIBLE, 0, 0,
                                 GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                 nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    SetTimer(window, kNextTimer, kPauseMs, nullptr);
    MSG msg;
    // Comparing with 0 ends the loop on WM_QUIT and also on the -1 that GetMessage returns for an
    // error.
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    for (int i = 0; i < 2; ++i) {
        // Order matters here: old bitmap back in, own bitmap deleted, then the device context.
        SelectObject(v.pictures[i], v.previous[i]);
        DeleteObject(v.bitmaps[i]);
        DeleteDC(v.pictures[i]);
    }
    return int(msg.wParam);
}
