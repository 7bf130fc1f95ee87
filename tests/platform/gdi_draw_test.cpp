// Lines and shapes: end pixels, XOR outlines that erase themselves, LineDDA, exclusive right and
// bottom edges, fills and frames.
#include "memory_canvas.h"

#include <set>
#include <utility>

namespace {

// Draws lines, shapes, fills and icons onto small memory canvases and checks exactly which pixels
// changed. Canvases are cleared to this colour before drawing starts, in all but the origin checks
// for the same purpose: a pixel differing from it was painted, and countNot totals such pixels.
// Line calls share the DC's current position, which MoveToEx sets and LineTo or PolylineTo moves
// on. Pens created here are swapped out of the DC before they are deleted.
const COLORREF kBack = RGB(0x12, 0x34, 0x56);

// Anything painted in the given colour itself goes uncounted, so the shapes counted must use other
// colours.
int countNot(const MemoryCanvas& c, COLORREF color) {
    int n = 0;
    for (COLORREF p : c.Pixels()) n += p != color;
    return n;
}

TEST(GdiDraw, LineToLeavesOutTheLastPixel) {
    struct Case {
        int x0, y0, x1, y1;
    };
    // The cases run right, left, down, diagonally, shallowly to the left and steeply upwards, so
    // the dropped pixel is checked in several directions.
    for (Case c : {Case{1, 1, 9, 1}, Case{9, 9, 1, 9}, Case{2, 1, 2, 8}, Case{1, 1, 8, 8},
                   Case{8, 1, 1, 4}, Case{3, 9, 5, 0}}) {
        MemoryCanvas canvas(12, 12, 24);
        canvas.Clear(kBack);
        MoveToEx(canvas.dc, c.x0, c.y0, nullptr);
        LineTo(canvas.dc, c.x1, c.y1);
        // A line has one pixel per step along its longer axis. From (8, 1) to (1, 4) that is
        // max(7, 3) = 7, where including the end would give 8.
        EXPECT_EQ(countNot(canvas, kBack), std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0)));
        EXPECT_EQ(GetPixel(canvas.dc, c.x0, c.y0), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(canvas.dc, c.x1, c.y1), kBack);
        POINT at;
        GetCurrentPositionEx(canvas.dc, &at);
        // The position moves to the end although that pixel is not drawn, so a following LineTo
        // starts there and paints it once.
        EXPECT_EQ(at.x, c.x1);
        EXPECT_EQ(at.y, c.y1);
    }
}

// LineDDA passes data through unchanged. It carries the address of the caller's vector, which must
// stay alive until LineDDA returns.
void collect(int x, int y, LPARAM data) {
    reinterpret_cast<std::vector<std::pair<int, int>>*>(data)->push_back({x, y});
}

TEST(GdiDraw, LineDdaGivesThePointsUpToTheSecondEnd) {
    struct Case {
        int x1, y1, x2, y2;
        std::vector<std::pair<int, int>> points;
    };
    // For (0, 0) to (4, 2) the exact heights are 0, 0.5, 1 and 1.5, and the halves stay on the
    // lower value. A line of no length yields no points, yet the call must still succeed.
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {0, 0, 0, -3, {{0, 0}, {0, -1}, {0, -2}}},
        {5, 5, 2, 2, {{5, 5}, {4, 4}, {3, 3}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 0, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<int, int>> got;
        EXPECT_TRUE(LineDDA(c.x1, c.y1, c.x2, c.y2, collect, reinterpret_cast<LPARAM>(&got)));
        EXPECT_EQ(got, c.points);
    }
    // Any line: max(|dx|,|dy|) points, each one step from the one before.
    std::vector<std::pair<int, int>> got;
    LineDDA(-7, 3, 12, -20, collect, reinterpret_cast<LPARAM>(&got));
    // The distances are 19 across and 23 up, so the vertical one sets the count.
    ASSERT_EQ(got.size(), 23u);
    for (size_t i = 1; i < got.size(); ++i) {
        EXPECT_LE(std::abs(got[i].first - got[i - 1].first), 1);
        // y is the longer axis here, so it moves by exactly one at each point, while x may stand
        // still.
        EXPECT_EQ(got[i].second - got[i - 1].second, -1);
    }
}

TEST(GdiDraw, XorOutlinesDrawnTwiceRestoreEveryPixel) {
    struct Shape {
        const char* name;
        void (*draw)(HDC);
    };
    // The closed polyline names its first point again at the end. Since the last pixel is left
    // out, that corner is not painted a second time, which would cancel it.
    const Shape shapes[] = {
        {"rectangle", [](HDC dc) { Rectangle(dc, 3, 4, 20, 15); }},
        {"ellipse", [](HDC dc) { Ellipse(dc, 2, 2, 21, 17); }},
        {"small ellipse", [](HDC dc) { Ellipse(dc, 5, 5, 8, 7); }},
        {"round rect", [](HDC dc) { RoundRect(dc, 1, 1, 22, 18, 8, 6); }},
        {"closed polyline",
         [](HDC dc) {
             POINT p[] = {{2, 2}, {20, 5}, {12, 17}, {2, 2}};
             Polyline(dc, p, 4);
         }},
        {"polygon",
         [](HDC dc) {
             POINT p[] = {{2, 2}, {20, 5}, {4, 17}, {18, 14}};
             Polygon(dc, p, 4);
         }},
    };
    // Both modes undo themselves: R2_NOT inverts the pixel whatever the pen colour, and R2_XORPEN
    // applies the same XOR again. For red, 0x12 ^ 0xF0 = 0xE2, and 0xE2 ^ 0xF0 = 0x12.
    for (int mix : {R2_NOT, R2_XORPEN}) {
        for (int width : {1, 3}) {
            for (const Shape& s : shapes) {
                MemoryCanvas canvas(24, 20, 24);
                canvas.Clear(kBack);
                // Scattered pixels of other colours show that the mix uses what is really there,
                // not a uniform background. The modulo keeps y inside the 20 rows.
                for (int x = 0; x < 24; x += 3) SetPixel(canvas.dc, x, x % 20, RGB(x * 9, 200, 3));
                std::vector<COLORREF> before = canvas.Pixels();
                HPEN pen = CreatePen(PS_SOLID, width, RGB(0xF0, 0x0F, 0x55));
                HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
                // With a null brush the interior is left alone, so only the outline takes part.
                HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
                SetROP2(canvas.dc, mix);
                s.draw(canvas.dc);
                // Without this check a shape that drew nothing would pass the restore test.
                EXPECT_NE(canvas.Pixels(), before) << s.name;
                // Each outline pixel is touched once: after one pass every changed pixel holds
                // the mix of the pen and the old pixel.
                std::vector<COLORREF> once = canvas.Pixels();
                for (size_t i = 0; i < once.size(); ++i) {
                    if (once[i] == before[i]) continue;
                    // The complement also sets the unused top byte of the COLORREF, which GetPixel
                    // values keep at zero, so it is masked off.
                    COLORREF want = mix == R2_NOT ? (~before[i] & 0xFFFFFF)
                                                  : (before[i] ^ RGB(0xF0, 0x0F, 0x55));
                    ASSERT_EQ(once[i], want) << s.name << " width " << width;
                }
                s.draw(canvas.dc);
                EXPECT_EQ(canvas.Pixels(), before) << s.name << " width " << width;
                // The pen has to leave the DC before DeleteObject below.
                SelectObject(canvas.dc, oldPen);
                SelectObject(canvas.dc, oldBrush);
                DeleteObject(pen);
            }
        }
    }
}

TEST(GdiDraw, ShapesExcludeTheirRightAndBottomEdges) {
    MemoryCanvas canvas(30, 30, 24);
    canvas.Clear(kBack);
    SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
    Ellipse(canvas.dc, 3, 3, 18, 18); // the 15x15 dot circle
    // The starting values lie outside the 30x30 canvas on the far side, so the first painted pixel
    // replaces all four.
    int left = 99, right = -1, top = 99, bottom = -1;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            if (GetPixel(canvas.dc, x, y) != kBack) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_EQ(left, 3);
    EXPECT_EQ(top, 3);
    // From 3 to 18 is 15 pixels, and the last one is 17.
    EXPECT_EQ(right, 17);
    EXPECT_EQ(bottom, 17);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(0, 0, 0)); // filled

    canvas.Clear(kBack);
    SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    Rectangle(canvas.dc, 2, 2, 7, 6);
    // The box is 7 - 2 = 5 wide and 6 - 2 = 4 high. Black outline and white interior both differ
    // from the background, so all 20 pixels count.
    EXPECT_EQ(countNot(canvas, kBack), 5 * 4);
    EXPECT_EQ(GetPixel(canvas.dc, 6, 5), RGB(0, 0, 0));       // outline corner
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(255, 255, 255)); // interior
    // Without a pen GDI fills one pixel less to the right and bottom.
    canvas.Clear(kBack);
    SelectObject(canvas.dc, GetStockObject(NULL_PEN));
    Rectangle(canvas.dc, 2, 2, 7, 6);
    EXPECT_EQ(countNot(canvas, kBack), 4 * 3);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
}

TEST(GdiDraw, FillFrameAndInvertRectangles) {
    MemoryCanvas canvas(10, 10, 24);
    canvas.Clear(kBack);
    RECT r{1, 1, 6, 5};
    FrameRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A frame one pixel thick is the 5x4 box less its 3x2 interior: 20 - 6 = 14.
    EXPECT_EQ(countNot(canvas, kBack), 5 * 4 - 3 * 2);
    InvertRect(canvas.dc, &r);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(255, 255, 255));
    // This pixel was inside the frame and still held the background: 0x12, 0x34 and 0x56 become
    // 0xED, 0xCB and 0xA9.
    EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(GetPixel(canvas.dc, 6, 5), kBack);
    // A class brush value (COLOR_x + 1) stands for the system colour.
    RECT all{0, 0, 10, 10};
    // The added 1 keeps system colour 0 from looking like a null brush.
    EXPECT_EQ(FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 9, 9), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_BACKGROUND), RGB(0, 128, 128));
    LOGBRUSH lb{};
    // The system owns this brush, so it is only inspected and not deleted.
    GetObject(GetSysColorBrush(COLOR_BTNSHADOW), sizeof(lb), &lb);
    EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST(GdiDraw, WidePensAreRoundAndHatchesUseTheBackgroundMode) {
    MemoryCanvas canvas(20, 20, 24);
    canvas.Clear(kBack);
    HPEN pen = CreatePen(PS_SOLID, 5, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
    MoveToEx(canvas.dc, 10, 10, nullptr);
    // A one-pixel pen would paint nothing for a line of no length, but a wide pen still leaves its
    // tip.
    LineTo(canvas.dc, 10, 10); // a round dot of the pen's width
    EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 12, 10), RGB(255, 0, 0));
    // (12, 12) is about 2.8 pixels from the centre, beyond the pen's radius of 2.5, while (12, 10)
    // is only 2 away.
    EXPECT_EQ(GetPixel(canvas.dc, 12, 12), kBack); // the corner is rounded off
    SelectObject(canvas.dc, oldPen);
    DeleteObject(pen);

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 255));
    RECT r{0, 0, 8, 8};
    canvas.Clear(kBack);
    // In transparent mode only the hatch lines are painted and the gaps keep what was there.
    SetBkMode(canvas.dc, TRANSPARENT);
    FillRect(canvas.dc, &r, hatch);
    int lines = 0, untouched = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF c = GetPixel(canvas.dc, x, y);
            lines += c == RGB(0, 0, 255);
            untouched += c == kBack;
        }
    // One row and one column of the 8x8 cell share a pixel: 8 + 8 - 1 = 15 on the lines, leaving
    // 64 - 15 = 49.
    EXPECT_EQ(lines, 15);
    EXPECT_EQ(untouched, 49);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(1, 1, 1));
    FillRect(canvas.dc, &r, hatch);
    // (0, 0) lies in a gap of the hatch, so opaque mode must give it the background colour.
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(1, 1, 1));
    // FillRect took the brush as an argument, so it was never selected and can be deleted
    // directly.
    DeleteObject(hatch);
}

TEST(GdiDraw, IconsCombineTheirMaskAndColourWithTheBackground) {
    // Three columns: mask 0 and white (paint), mask 1 and black (keep), mask 1 and white (invert).
    const BYTE andPlane[2] = {0x60, 0};
    // Plane rows are padded to 16 bits, and the leftmost pixel is the highest bit. 0x60 gives mask
    // bits 0, 1, 1 and 0xA0 gives colour bits 1, 0, 1, which are the three columns listed above.
    const BYTE xorPlane[2] = {0xA0, 0};
    HICON icon = CreateCursor(nullptr, 0, 0, 3, 1, andPlane, xorPlane);
    ASSERT_NE(icon, nullptr);
    MemoryCanvas canvas(6, 2, 24);
    canvas.Clear(kBack);
    EXPECT_TRUE(DrawIcon(canvas.dc, 2, 1, icon));
    // The three columns land on x 2, 3 and 4 of row 1: painted white, kept, and inverted.
    EXPECT_EQ(GetPixel(canvas.dc, 2, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 1), kBack);
    EXPECT_EQ(GetPixel(canvas.dc, 4, 1), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), kBack);
    EXPECT_FALSE(DrawIcon(canvas.dc, 0, 0, nullptr));
    DestroyCursor(icon);
}

TEST(GdiDraw, StyledPensAndPolylineTo) {
    MemoryCanvas canvas(12, 3, 24);
    canvas.Clear(kBack);
    HPEN dots = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(canvas.dc, dots);
    SetBkMode(canvas.dc, TRANSPARENT);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 12, 0);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(0, 0, 255));
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 12, 1);
    for (int x = 0; x < 12; ++x) {
        // The dotted pen repeats three pixels on and three off, so the 12-pixel line shows two
        // full periods.
        bool on = x % 6 < 3;
        EXPECT_EQ(GetPixel(canvas.dc, x, 0), on ? RGB(255, 0, 0) : kBack) << x;
        // The gaps on this row were drawn in opaque mode and take the background colour instead of
        // leaving the canvas visible.
        EXPECT_EQ(GetPixel(canvas.dc, x, 1), on ? RGB(255, 0, 0) : RGB(0, 0, 255)) << x;
    }
    SelectObject(canvas.dc, oldPen);
    DeleteObject(dots);

    POINT path[] = {{4, 2}, {8, 2}};
    MoveToEx(canvas.dc, 0, 2, nullptr);
    // PolylineTo starts from the current position (0, 2) rather than from its first point, and
    // leaves the position at its last one.
    EXPECT_TRUE(PolylineTo(canvas.dc, path, 2));
    POINT at;
    GetCurrentPositionEx(canvas.dc, &at);
    EXPECT_EQ(at.x, 8);
    // The black pen is back by now. x = 7 is the last pixel painted, and the end at 8 is left out
    // as with LineTo.
    EXPECT_EQ(GetPixel(canvas.dc, 7, 2), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 8, 2), kBack);
}

TEST(GdiDraw, PolygonFillModes) {
    // A five-pointed star drawn in one path: its centre is wound twice.
    const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
    for (int mode : {ALTERNATE, WINDING}) {
        MemoryCanvas canvas(21, 21, 24);
        canvas.Clear(kBack);
        // Without an outline the pixels checked below depend on the fill alone.
        SelectObject(canvas.dc, GetStockObject(NULL_PEN));
        SelectObject(canvas.dc, GetStockObject(BLACK_BRUSH));
        // The call returns the mode it replaces, so this also shows that a fresh DC starts with
        // ALTERNATE.
        EXPECT_EQ(SetPolyFillMode(canvas.dc, mode), ALTERNATE);
        Polygon(canvas.dc, star, 5);
        EXPECT_EQ(GetPixel(canvas.dc, 10, 3), RGB(0, 0, 0)); // a point of the star
        // A ray from the centre crosses two edges running the same way. Two is even, so ALTERNATE
        // leaves a hole, but it is not zero, so WINDING fills it.
        EXPECT_EQ(GetPixel(canvas.dc, 10, 11), mode == WINDING ? RGB(0, 0, 0) : kBack);
        EXPECT_EQ(GetPixel(canvas.dc, 2, 18), kBack);
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
    }
}

TEST(GdiDraw, HugeCoordinatesAreClippedNotWalked) {
    MemoryCanvas canvas(16, 16, 24);
    canvas.Clear(kBack);
    // The value fits in an int, but the distance from -big to big is 4,000,000,000 and does not,
    // so lengths must be computed in a wider type.
    const int big = 2000000000;
    MoveToEx(canvas.dc, -big, 8, nullptr);
    // Stepping through four billion pixels would stall the test, so the line has to be cut to the
    // canvas first.
    EXPECT_TRUE(LineTo(canvas.dc, big, 8));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 8), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 7), kBack);
    HPEN wide = CreatePen(PS_SOLID, 3, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(canvas.dc, wide);
    MoveToEx(canvas.dc, 4, -big, nullptr);
    LineTo(canvas.dc, 4, big);
    // A pen three pixels wide centred on x = 4 covers 3 to 5.
    EXPECT_EQ(GetPixel(canvas.dc, 5, 2), RGB(255, 0, 0));
    SelectObject(canvas.dc, oldPen);
    DeleteObject(wide);
    EXPECT_TRUE(Ellipse(canvas.dc, -big, -big, big, big));
    EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(255, 255, 255)); // inside the white-filled ellipse
    RECT all{-big, -big, big, big};
    EXPECT_EQ(FillRect(canvas.dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(GetPixel(canvas.dc, 15, 15), RGB(0, 0, 0));
    // The right edge is -2000000000 + 2147483647 = 147483647, well past the canvas, so the whole
    // canvas turns white.
    EXPECT_TRUE(PatBlt(canvas.dc, -big, -big, 2147483647, 2147483647, WHITENESS));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
    // These outlines lie far off the canvas, so only success is checked for this call and the
    // next.
    EXPECT_TRUE(Rectangle(canvas.dc, -big, -big, big, big));
    EXPECT_TRUE(RoundRect(canvas.dc, -big, -big, big, big, big, big));
    HPEN huge = CreatePen(PS_SOLID, big, RGB(0, 255, 0));
    oldPen = SelectObject(canvas.dc, huge);
    MoveToEx(canvas.dc, -big, -big, nullptr);
    EXPECT_TRUE(LineTo(canvas.dc, big, big));
    // (15, 0) is off the diagonal, but far within half the pen's width of two billion.
    EXPECT_EQ(GetPixel(canvas.dc, 15, 0), RGB(0, 255, 0));
    // Here the shape is small and the pen is huge, the opposite of the earlier ellipse.
    EXPECT_TRUE(Ellipse(canvas.dc, -40, -40, 60, 60));
    SelectObject(canvas.dc, oldPen);
    DeleteObject(huge);
}

TEST(GdiDraw, ViewportAndWindowOriginsMoveLogicalCoordinates) {
    MemoryCanvas canvas(10, 10, 24);
    canvas.Clear(kBack);
    SetViewportOrgEx(canvas.dc, 5, 4, nullptr);
    SetWindowOrgEx(canvas.dc, 1, 1, nullptr);
    // Device position is logical minus window origin plus viewport origin: x is 1 - 1 + 5 = 5 and
    // y is 1 - 1 + 4 = 4.
    SetPixel(canvas.dc, 1, 1, RGB(1, 2, 3));
    POINT p{1, 1};
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 4);
    // With both origins back at zero, logical and device coordinates agree again, so GetPixel can
    // confirm where the pixel really went.
    SetViewportOrgEx(canvas.dc, 0, 0, nullptr);
    SetWindowOrgEx(canvas.dc, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 4), RGB(1, 2, 3));
    EXPECT_EQ(SetMapMode(canvas.dc, MM_TEXT), MM_TEXT);
    EXPECT_EQ(SetMapMode(canvas.dc, MM_LOMETRIC), 0); // not drawn by this layer: refused
    // A refused mode must leave the current one in force.
    EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);
}

} // namespace
