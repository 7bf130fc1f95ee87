// Regions, and window DCs clipped to what the window manager says is visible.
#include "memory_canvas.h"

#include "internal/screen.h"
#include "win/headless.h"

using namespace winlayer;

namespace {

TEST(GdiRegion, CombineModes) {
    struct Probe {
        int x, y;
        bool inside;
    };
    // One combination of the two squares below: the mode, the kind of region it returns, the
    // bounding box and points to test for membership.
    struct Case {
        int mode;
        int result;
        RECT box;
        std::vector<Probe> probes;
    };
    // The squares are (0, 0)-(10, 10) and (5, 5)-(15, 15), overlapping in (5, 5)-(10, 10). The
    // kind is COMPLEXREGION where one rectangle cannot describe the area: the union has the box
    // (0, 0)-(15, 15), yet (12, 2) lies in that box and outside the region.
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {{7, 7, true}, {2, 2, false}, {12, 12, false}}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {{2, 2, true}, {12, 12, true}, {12, 2, false}}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {{7, 7, false}, {2, 2, true}, {12, 12, true}}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {{7, 7, false}, {2, 7, true}, {12, 12, false}}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {{7, 7, true}, {12, 12, false}}},
    };
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into a region that must already exist, so an empty one is made first and
    // used again for each mode.
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.result) << c.mode;
        RECT box;
        EXPECT_EQ(GetRgnBox(out, &box), c.result);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        // The probes tell apart what kind and box cannot: RGN_OR and RGN_XOR agree in both and
        // differ at (7, 7).
        for (const Probe& p : c.probes)
            EXPECT_EQ(PtInRegion(out, p.x, p.y) != 0, p.inside) << c.mode;
    }
    // Moves b clear of a, so that their intersection is empty.
    SetRectRgn(b, 20, 20, 30, 30);
    EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
    // A missing second source is an error for any mode that needs two regions.
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_OR), ERROR);

    // The same area built two ways is the same region.
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
    // Right and bottom edges are exclusive, so the halves meet at x = 5 without gap or overlap and
    // have to merge into one rectangle for EqualRgn to match.
    EXPECT_EQ(CombineRgn(out, left, right, RGN_OR), SIMPLEREGION);
    EXPECT_TRUE(EqualRgn(out, a));
    EXPECT_EQ(OffsetRgn(out, 3, 4), SIMPLEREGION);
    EXPECT_FALSE(EqualRgn(out, a));
    // The moved region is (3, 4)-(13, 14), so this rectangle shares the single pixel (12, 13) with
    // it.
    RECT probe{12, 13, 14, 15};
    EXPECT_TRUE(RectInRegion(out, &probe));
    for (HRGN r : {a, b, out, left, right}) DeleteObject(r);
}

TEST(GdiRegion, EllipticRegionsAndRegionPainting) {
    HRGN round = CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(PtInRegion(round, 5, 5));
    EXPECT_FALSE(PtInRegion(round, 0, 0));
    RECT box;
    GetRgnBox(round, &box);
    EXPECT_EQ(box.right, 10);
    MemoryCanvas canvas(12, 12, 24);
    canvas.Clear(RGB(0, 0, 0));
    FillRgn(canvas.dc, round, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 0));
    // The white disc turns black again, so the frame below is drawn on an all-black canvas.
    InvertRgn(canvas.dc, round);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), RGB(0, 0, 0));
    HRGN square = CreateRectRgn(1, 1, 7, 7);
    // The frame is 2 wide at the sides and 1 high at top and bottom. It fills columns 1 and 2 and
    // row 1, so (2, 3) and (3, 1) are white while (3, 3) is already inside.
    FrameRgn(canvas.dc, square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)), 2, 1);
    EXPECT_EQ(GetPixel(canvas.dc, 2, 3), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 1), RGB(255, 255, 255));
    DeleteObject(round);
    DeleteObject(square);
}

TEST(GdiRegion, ExtSelectClipRgnCombinesWithTheCurrentClip) {
    MemoryCanvas canvas(10, 10, 24);
    HRGN left = CreateRectRgn(0, 0, 3, 10), middle = CreateRectRgn(2, 0, 6, 10);
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc, left, RGN_COPY), SIMPLEREGION);
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc, middle, RGN_OR), SIMPLEREGION); // 0..6
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc, left, RGN_DIFF), SIMPLEREGION); // 3..6
    RECT box;
    GetClipBox(canvas.dc, &box);
    EXPECT_EQ(box.left, 3);
    EXPECT_EQ(box.right, 6);
    // The clip 3..6 moves to 5..8, which brings x = 7 in and leaves x = 4 out.
    EXPECT_EQ(OffsetClipRgn(canvas.dc, 2, 0), SIMPLEREGION);
    EXPECT_TRUE(PtVisible(canvas.dc, 7, 5));
    EXPECT_FALSE(PtVisible(canvas.dc, 4, 5));
    // A null region has a meaning for RGN_COPY alone, where it removes the clip.
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc, nullptr, RGN_AND), ERROR);
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc, nullptr, RGN_COPY), SIMPLEREGION); // removed
    EXPECT_TRUE(PtVisible(canvas.dc, 0, 0));
    // Without a clip, RGN_AND is the region itself.
    EXPECT_EQ(ExtSelectClipRgn(canvas.dc, middle, RGN_AND), SIMPLEREGION);
    GetClipBox(canvas.dc, &box);
    EXPECT_EQ(box.left, 2);
    DeleteObject(left);
    DeleteObject(middle);
}

// A window manager stand-in: one window whose client area sits at (10, 5), 20x20, with its
// lower right quarter covered.
struct FakeWindows {
    // Set by the test to play a destroyed window. These statics keep their values after the test.
    static inline bool gone = false;
    static inline POINT origin{10, 5};
    // Must be raised after a change of origin or gone, since the number is how a window DC notices
    // that its geometry has changed.
    static inline uint32_t serial = 1;
    // Gives the visible part in screen coordinates as two rectangles, a 20x10 strip on top and a
    // 10x10 block at the lower left. At origin (10, 5) this leaves (20, 15)-(30, 25) covered. A
    // false result means that there is no window to draw in.
    static bool geometry(HWND, bool, WindowDcGeometry& out) {
        if (gone) return false;
        out.origin = origin;
        out.visible = {RECT{origin.x, origin.y, origin.x + 20, origin.y + 10},
                       RECT{origin.x, origin.y + 10, origin.x + 10, origin.y + 20}};
        return true;
    }
    static uint32_t currentSerial() { return serial; }
};

uint32_t screenPixel(int x, int y) {
    return HeadlessPixel(x, y);
}

TEST(GdiRegion, WindowDcsDrawOnlyWhereTheWindowIsVisible) {
    // Static because the provider is registered by address, which has to stay good while it is
    // set.
    static const WindowGeometryProvider provider{FakeWindows::geometry, FakeWindows::currentSerial};
    // A made-up handle is enough: the fake geometry ignores it, and the test merely compares it.
    HWND window = reinterpret_cast<HWND>(uintptr_t(0x00401000));
    HDC none = GdiCreateWindowDC(window, false);
    PatBlt(none, 0, 0, 100, 100, WHITENESS); // no provider yet: nothing is visible
    EXPECT_EQ(screenPixel(12, 7), 0u);
    GdiDeleteWindowDC(none);

    GdiSetWindowGeometryProvider(&provider);
    HDC dc = GdiCreateWindowDC(window, false);
    EXPECT_EQ(GdiWindowOfDC(dc), window);
    EXPECT_FALSE(DeleteDC(dc)); // window DCs go back through the window manager
    uint32_t serial = HeadlessScreenSerial();
    PatBlt(dc, 0, 0, 100, 100, WHITENESS);
    EXPECT_GT(HeadlessScreenSerial(), serial);
    EXPECT_EQ(screenPixel(10, 5), 0xFFFFFFu);
    // The last visible pixel of the top strip: x = 10 + 20 - 1 and y = 5 + 10 - 1.
    EXPECT_EQ(screenPixel(29, 14), 0xFFFFFFu);
    EXPECT_EQ(screenPixel(25, 20), 0u); // covered quarter
    EXPECT_EQ(screenPixel(9, 5), 0u);   // outside the window
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
    // The clip box is in client coordinates, so it starts at 0 and not at the window's screen
    // position 10.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
    // Client (15, 15) is screen (25, 20), in the covered quarter, so it cannot be read.
    EXPECT_EQ(GetPixel(dc, 15, 15), CLR_INVALID);

    // Reading the window DC reads the screen.
    MemoryCanvas copy(2, 1, 24);
    // Starts one pixel left of the client area. BitBlt copies the black screen pixel at (9, 5)
    // next to the window's first white one, so reading is not cut at the window's edge as drawing
    // is.
    BitBlt(copy.dc, 0, 0, 2, 1, dc, -1, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(copy.dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(copy.dc, 1, 0), RGB(255, 255, 255));

    // The paint clip narrows it further, in screen coordinates.
    RECT paint{10, 5, 12, 7};
    // In client coordinates this is (0, 0)-(2, 2), so screen column 11 is painted and column 12
    // stays white.
    GdiSetPaintClip(dc, &paint, 1);
    PatBlt(dc, 0, 0, 100, 100, BLACKNESS);
    EXPECT_EQ(screenPixel(11, 6), 0u);
    EXPECT_EQ(screenPixel(12, 6), 0xFFFFFFu);
    // Lifts the paint clip, which is fixed in screen coordinates and would otherwise shut out the
    // drawing at the new position.
    GdiSetPaintClip(dc, nullptr, 0);

    // A move is seen through the serial; a window that is gone draws nothing.
    FakeWindows::origin = POINT{40, 30};
    ++FakeWindows::serial;
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, red);
    MoveToEx(dc, 0, 1, nullptr);
    // The line covers client x 0 to 2 and leaves out its end, so screen column 42 is red and 43 is
    // not.
    LineTo(dc, 3, 1);
    EXPECT_EQ(screenPixel(42, 31), 0xFF0000u);
    EXPECT_EQ(screenPixel(43, 31), 0u);
    EXPECT_EQ(screenPixel(12, 6), 0xFFFFFFu); // nothing at the old place
    SelectObject(dc, oldPen);
    DeleteObject(red);
    SetPixel(dc, 0, 0, RGB(0, 0, 255));
    EXPECT_EQ(screenPixel(40, 30), 0x0000FFu);
    FakeWindows::gone = true;
    ++FakeWindows::serial;
    // The same DC drew at (0, 0) a moment ago; with the window gone SetPixel reports failure and
    // the screen stays as it was.
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(0, 0, 255)), CLR_INVALID);
    EXPECT_EQ(screenPixel(41, 30), 0u);
    GdiDeleteWindowDC(dc);

    // The null window's DC is the whole screen.
    HDC screen = GdiCreateWindowDC(nullptr, false);
    // The rectangle runs to (650, 490), beyond the 640x480 screen, and is cut there, so the corner
    // pixel is the last one painted.
    PatBlt(screen, 630, 470, 20, 20, WHITENESS);
    EXPECT_EQ(screenPixel(639, 479), 0xFFFFFFu);
    GdiDeleteWindowDC(screen);
    // Takes the fake away so that a later window DC does not ask it, as its statics still describe
    // a moved and vanished window.
    GdiSetWindowGeometryProvider(nullptr);
}

} // namespace
