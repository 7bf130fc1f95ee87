// Animation tests: a host window of one colour on the headless screen (true colour or 8-bit),
// the manual clock, sprite bitmaps drawn in plain colours and where their ink shows on screen.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "media/anim_stage.h"
#include "win/headless.h"
#include "win/win32.h"

namespace stagetest {

// Colours that both screen depths show exactly (static colours of the 8-bit palette).
constexpr COLORREF kKey = RGB(255, 0, 255); // the transparent colour of sprite bitmaps
constexpr COLORREF kInk = RGB(255, 0, 0);
constexpr COLORREF kInk2 = RGB(0, 255, 0);
constexpr COLORREF kBack = RGB(0, 0, 255);
constexpr uint32_t Rgb(COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c);
}

constexpr int kHostWidth = 200, kHostHeight = 150;
constexpr DWORD kStart = 10000;

inline void Fill(HDC dc, RECT r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A screen-depth bitmap of the key colour with ink rectangles, as clip frames are.
inline HBITMAP SpriteBitmap(int w, int h, std::vector<std::pair<RECT, COLORREF>> inks) {
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    Fill(dc, RECT{0, 0, w, h}, kKey);
    for (auto& [r, c] : inks) Fill(dc, r, c);
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

// A solid sprite bitmap whose top-left pixel is the key colour (one transparent pixel).
inline HBITMAP InkBitmap(int w, int h, COLORREF ink = kInk) {
    return SpriteBitmap(w, h, {{RECT{1, 0, w, h}, ink}, {RECT{0, 1, w, h}, ink}});
}

// The bounding box of the pixels of one colour inside the area of the screen (empty if none).
inline RECT InkBounds(COLORREF color, RECT area = RECT{0, 0, kHostWidth, kHostHeight}) {
    std::vector<uint32_t> px = winlayer::HeadlessReadScreen(area);
    RECT box{0, 0, 0, 0};
    bool any = false;
    int w = area.right - area.left;
    for (size_t i = 0; i < px.size(); ++i) {
        if (px[i] != Rgb(color)) continue;
        int x = area.left + int(i) % w, y = area.top + int(i) / w;
        if (!any) box = RECT{x, y, x + 1, y + 1};
        box.left = std::min<LONG>(box.left, x);
        box.top = std::min<LONG>(box.top, y);
        box.right = std::max<LONG>(box.right, x + 1);
        box.bottom = std::max<LONG>(box.bottom, y + 1);
        any = true;
    }
    return box;
}

inline LRESULT CALLBACK HostProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// A stage over a host window at (0, 0) filled with the background colour, on a screen of the
// chosen depth, with the manual clock at kStart.
class StageTest : public testing::Test {
protected:
    void Open(int depth) {
        winlayer::ScreenRecreate(640, 480, depth);
        winlayer::ClockUseManual(kStart);
        WNDCLASS wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "StageHost";
        RegisterClass(&wc);
        host = CreateWindowEx(0, "StageHost", "", WS_POPUP | WS_VISIBLE, 0, 0, kHostWidth,
                              kHostHeight, nullptr, nullptr, nullptr, nullptr);
        HDC dc = GetDC(host);
        Fill(dc, RECT{0, 0, kHostWidth, kHostHeight}, kBack);
        ReleaseDC(host, dc);
        stage = AnimStageCreate();
        ASSERT_TRUE(AnimAttachWindow(stage, host));
    }
    void SetUp() override { Open(24); }
    void TearDown() override {
        AnimStageDestroy(stage);
        if (IsWindow(host)) DestroyWindow(host);
        winlayer::ClockUseReal();
    }
    // Advances the clock and ticks the stage.
    void Tick(DWORD ms) {
        winlayer::ClockAdvance(ms);
        AnimTick(stage);
    }
    int AddInk(int w, int h, COLORREF ink = kInk, const POINT* at = nullptr) {
        HBITMAP b = InkBitmap(w, h, ink);
        int id = AnimAddSprite(stage, b, nullptr, at);
        DeleteObject(b);
        return id;
    }
    Sprite* Find(int id) { return AnimFindSprite(stage, id); }

    HWND host = nullptr;
    AnimStage* stage = nullptr;
};

// The same on both screen depths.
class StageDepthTest : public StageTest, public testing::WithParamInterface<int> {
protected:
    void SetUp() override { Open(GetParam()); }
};

} // namespace stagetest
