// The eraser's page-clear animations.
#include "tools/erase_anim.h"

#include <algorithm>
#include <cstdlib>

#include "core/ui_window.h"
#include "win/win32.h"

namespace {

// What every drawing gets: the window's DC and the client area's size.
struct Canvas {
    HDC dc;
    int width, height;
};

// Inverting the same pixels twice restores them, and the patterns below build on this wherever
// rectangles overlap. The window's DC clips whatever reaches past the client area.
void Invert(const Canvas& c, int left, int top, int right, int bottom) {
    const RECT r{left, top, right, bottom};
    InvertRect(c.dc, &r);
}
void InvertAll(const Canvas& c) {
    Invert(c, 0, 0, c.width, c.height);
}
void Wait(uint16_t milliseconds) {
    UiDelay(milliseconds);
}
// An even count, such as the 10 that the stripe drawings pass, ends with the pattern as it began.
void InvertAllTimes(const Canvas& c, int times) {
    for (int i = 0; i < times; ++i) {
        InvertAll(c);
        Wait(1);
    }
}

void GrowingFrame(const Canvas& c, int x, int y) {
    RECT r{x, y, x, y};
    // Each rectangle inverts everything inside it again, so the 20-pixel bands alternate and swap
    // at each step. The loop ends once all four sides have passed the client area: a click at
    // (100, 100) in an 800 x 600 window takes 35 steps, set by the right side.
    while (r.left > 0 || r.top > 0 || r.right < c.width || r.bottom < c.height) {
        InflateRect(&r, 20, 20);
        InvertRect(c.dc, &r);
        Wait(10);
    }
}

void SquareSpiral(const Canvas& c, int x, int y) {
    RECT s{x - 10, y - 10, x + 10, y + 10};
    InvertRect(c.dc, &s);
    RECT box = s;
    int steps = EraseSpiralSteps(c.width, c.height);
    // One move of the square, inverted while it still reaches into the client area ahead.
    auto move = [&](int dx, int dy, RECT* lap) {
        OffsetRect(&s, dx, dy);
        const bool inside = dy < 0   ? s.bottom > 0
                            : dy > 0 ? s.top < c.height
                            : dx > 0 ? s.left < c.width
                                     : s.right > 0;
        if (inside) InvertRect(c.dc, &s);
        // Moves outside the client area still widen the lap and use up a step, so the path is the
        // same wherever the click was.
        UnionRect(lap, lap, &s);
        --steps;
    };
    // Each side runs until the square has just cleared the previous lap's box, so a lap adds one
    // 20-pixel ring. The first makes 1, 1, 2 and 2 moves and widens the box from 20 to 60 pixels.
    // The step count is tested only between laps, so a lap once begun is finished.
    while (steps > 0) {
        RECT lap = s;
        while (s.bottom > box.top) move(0, -20, &lap);
        while (s.left < box.right) move(20, 0, &lap);
        while (s.top < box.bottom) move(0, 20, &lap);
        while (s.right > box.left) move(-20, 0, &lap);
        // Taken over only now, because all four sides must measure against the same box.
        box = lap;
    }
}

void TileSweep(const Canvas& c, int, int) {
    HBRUSH white = HBRUSH(GetStockObject(WHITE_BRUSH));
    for (int top = 0; top < c.height; top += 60)
        for (int left = 0; left < c.width; left += 60) {
            const RECT tile{left, top, left + 60, top + 60};
            InvertRect(c.dc, &tile);
            Wait(1);
            InvertRect(c.dc, &tile);
            FillRect(c.dc, &tile, white);
        }
}

// Twenty is even, so the picture is back as it was when this returns.
void Flicker(const Canvas& c, int, int) {
    for (int i = 0; i < 20; ++i) InvertAll(c);
}

void StaggeredSquares(const Canvas& c, int, int) {
    // r is half a side: 0 draws nothing, and from 12 on the squares overlap their neighbours 20
    // pixels away and flip the shared parts back.
    for (int r = 0; r <= 36; r += 4)
        for (int py = 20; py < c.height; py += 20)
            for (int px = 20; px < c.width; px += 20) {
                const int x = py % 40 == 0 ? px + 10 : px;
                Invert(c, x - r, py - r, x + r, py + r);
            }
}

void SpacedSquares(const Canvas& c, int, int) {
    for (int r = 0; r <= 36; r += 4) {
        for (int py = 30; py < c.height; py += 60)
            for (int px = 30; px < c.width; px += 60) Invert(c, px - r, py - r, px + r, py + r);
        Wait(1);
    }
}

void InkSpots(const Canvas& c, int, int) {
    HGDIOBJ old = SelectObject(c.dc, GetStockObject(BLACK_BRUSH));
    for (int n = 0; n < 200; ++n) {
        // The lower bound of 1 avoids a remainder by zero when the client area is empty.
        const int x = std::rand() % std::max(c.width, 1);
        const int y = std::rand() % std::max(c.height, 1);
        for (int i = 1; i <= 9; ++i) Ellipse(c.dc, x - i, y - i, x + i, y + i);
    }
    SelectObject(c.dc, old);
}

void ClosingRows(const Canvas& c, int, int) {
    // Both bands cross the full height, so rows are inverted as the bands close in and turned back
    // after they cross; a height of 600 takes 15 steps.
    for (int y = 0, b = c.height; y < c.height; y += 40, b -= 40) {
        Invert(c, 0, y, c.width, y + 40);
        Invert(c, 0, b - 40, c.width, b);
        Wait(1);
    }
}

void ClosingColumns(const Canvas& c, int, int) {
    for (int x = 0, r = c.width; x < c.width; x += 40, r -= 40) {
        Invert(c, x, 0, x + 40, c.height);
        Invert(c, r - 40, 0, r, c.height);
        Wait(1);
    }
}

void ClosingCorners(const Canvas& c, int, int) {
    RECT inner{0, 0, c.width, c.height};
    // Two squares grow from the bottom-left and top-right corners. Past the middle inner is inside
    // out, its left beyond its right, but only its single edges are used.
    for (int x = 0; x < c.width; x += 20) {
        InflateRect(&inner, -20, -20);
        Invert(c, 0, inner.bottom, inner.left, c.height);
        Invert(c, inner.right, 0, c.width, inner.top);
        Wait(3);
    }
}

void Checkerboard(const Canvas& c, int, int) {
    for (int band = 0, top = 0; top < c.height; ++band, top += 40)
        for (int x = band % 2 ? 40 : 0; x < c.width; x += 80) Invert(c, x, top, x + 40, top + 40);
    InvertAllTimes(c, 10);
}

void RowStripes(const Canvas& c, int, int) {
    for (int y = 0; y < c.height; y += 80) Invert(c, 0, y, c.width, y + 40);
    InvertAllTimes(c, 10);
}

void ColumnStripes(const Canvas& c, int, int) {
    for (int x = 0; x < c.width; x += 80) Invert(c, x, 0, x + 40, c.height);
    InvertAllTimes(c, 10);
}

typedef void (*DrawingFn)(const Canvas& c, int x, int y);

// Indexed by animation number, so it needs an entry for each number up to kEraseAnimLast. Drawings
// that ignore the click leave x and y unnamed to fit DrawingFn.
constexpr DrawingFn kDrawings[kEraseAnimLast + 1] = {
    GrowingFrame,  GrowingFrame,  SquareSpiral, TileSweep,      Flicker,          StaggeredSquares,
    SpacedSquares, InkSpots,      ClosingRows,  ClosingColumns, ClosingCorners,   Checkerboard,
    RowStripes,    ColumnStripes, InkSpots,     SpacedSquares,  StaggeredSquares, Flicker,
    TileSweep,     SquareSpiral,  GrowingFrame,
};

} // namespace

int EraseSpiralSteps(int width, int height) {
    // k counts the 20-pixel cells along twice the longer side, rounded up, so that a spiral begun
    // at any click point can reach the far edge. The start cell is already drawn, hence the minus
    // one: 800 x 600 gives k = 80 and 6399 moves.
    const int k = (2 * std::max(width, height) + 19) / 20;
    return k * k - 1;
}

void EraseExplodeAnim(HWND window, int number, int x, int y) {
    RECT client{};
    if (!window || !GetClientRect(window, &client)) return;
    HDC dc = GetDC(window);
    if (!dc) return;
    // Numbers outside the table, negative ones included, play the first drawing.
    if (number < 0 || number > kEraseAnimLast) number = 0;
    const Canvas canvas{dc, client.right - client.left, client.bottom - client.top};
    kDrawings[number](canvas, x, y);
    // The drawings end in different states, and this fill gives them all the same white ending.
    FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(window, dc);
}
