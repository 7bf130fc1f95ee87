#include "tools/drag_outline.h"

#include <gtest/gtest.h>

#include <vector>

#include "win/headless.h"
#include "win/win32.h"

namespace {

class DragOutlineTest : public ::testing::Test {
protected:
    HWND window = nullptr;
    RECT area{};
    void SetUp() override {
        window = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 30, 200, 150, nullptr,
                                nullptr, GetModuleHandle(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        HDC dc = GetDC(window);
        // A picture of stripes, so that inverting shows on every colour.
        for (int x = 0; x < 200; x += 10) {
            const RECT r{x, 0, x + 10, 150};
            FillRect(dc, &r, HBRUSH(GetStockObject(x % 20 ? GRAY_BRUSH : WHITE_BRUSH)));
        }
        ReleaseDC(window, dc);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        area = RECT{origin.x, origin.y, origin.x + 200, origin.y + 150};
    }
    void TearDown() override { DestroyWindow(window); }
    std::vector<uint32_t> Screen() { return winlayer::HeadlessReadScreen(area); }
};

// Every outline changes the screen, and drawing it again restores every pixel.
TEST_F(DragOutlineTest, DrawingTwiceRestores) {
    const std::vector<uint32_t> before = Screen();
    const InclusiveRect front{30, 20, 90, 70}, back{60, 50, 150, 110}, upward{90, 100, 20, 30};
    for (int32_t kind = 5; kind <= 22; ++kind) {
        for (const InclusiveRect& r : {front, upward}) {
            OutlineDraw(window, nullptr, &r, kind);
            EXPECT_NE(Screen(), before) << kind;
            OutlineDraw(window, nullptr, nullptr, 0); // the stored one
            EXPECT_EQ(Screen(), before) << kind;
        }
        if (kind < 13) continue;
        OutlineDraw3D(window, nullptr, &front, &back, kind);
        EXPECT_NE(Screen(), before) << kind;
        OutlineDraw3D(window, nullptr, &front, &back, kind);
        EXPECT_EQ(Screen(), before) << "solid " << kind;
    }
    for (int32_t kind : {0, 4, 23, 300 & 0xFF00}) {
        OutlineDraw(window, nullptr, &front, kind);
        EXPECT_EQ(Screen(), before) << kind;
    }
}

// A drag up and to the left stays inverted; the end orders it as the kind needs.
TEST_F(DragOutlineTest, EndOrdersCornersByKind) {
    const struct {
        int32_t kind;
        InclusiveRect expected;
    } cases[] = {
        {5, {20, 30, 90, 100}},  {6, {20, 30, 90, 100}},  {7, {90, 100, 20, 30}},
        {8, {90, 100, 20, 30}},  {11, {90, 30, 20, 100}}, {12, {20, 100, 90, 30}},
        {15, {20, 100, 90, 30}}, {10, {20, 30, 90, 100}},
    };
    const std::vector<uint32_t> before = Screen();
    for (const auto& c : cases) {
        InclusiveRect r{};
        OutlineBegin(window, nullptr, &r, c.kind | kOutlineStart, 90, 100);
        OutlineDrag(window, nullptr, &r, c.kind, 20, 30, 0, 1, 1, 0, 0);
        EXPECT_EQ(r.left, 90);
        EXPECT_EQ(r.right, 20);
        OutlineEnd(window, nullptr, &r, c.kind, 1);
        EXPECT_EQ(Screen(), before) << c.kind;
        EXPECT_EQ(r.left, c.expected.left) << c.kind;
        EXPECT_EQ(r.top, c.expected.top) << c.kind;
        EXPECT_EQ(r.right, c.expected.right) << c.kind;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.kind;
    }
}

TEST_F(DragOutlineTest, AspectEdgesAndMoves) {
    // Ctrl: 40 x 10 becomes 10 x 10 at the press point.
    InclusiveRect r{};
    OutlineBegin(window, nullptr, &r, 5 | kOutlineStart, 10, 10);
    OutlineDrag(window, nullptr, &r, 5, 49, 19, 1, 1, 1, 0, 0);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 19);
    EXPECT_EQ(r.bottom, 19);
    OutlineEnd(window, nullptr, &r, 5, 1);

    // Past the edge: the corner stops at the last pixel of the window.
    OutlineBegin(window, nullptr, &r, 5 | kOutlineStart, 150, 100);
    OutlineDrag(window, nullptr, &r, 5, 400, 300, 0, 1, 1, 0, 0);
    EXPECT_EQ(r.right, 199);
    EXPECT_EQ(r.bottom, 149);
    // Moved with the right button: stops at the edge without shrinking.
    OutlineDrag(window, nullptr, &r, 5, 199, 149, 0, 1, 1, 1, 0);
    OutlineDrag(window, nullptr, &r, 5, 0, 0, 0, 1, 1, 1, 0);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 49);
    EXPECT_EQ(r.bottom, 49);
    OutlineEnd(window, nullptr, &r, 5, 1);
}

// The depth of cylinders and cones follows one axis, by kind and the front's proportions.
TEST_F(DragOutlineTest, DepthAxisByKind) {
    const struct {
        int32_t kind;
        InclusiveRect front;
        int moveX, moveY;
    } cases[] = {
        {14, {10, 10, 90, 40}, 0, 1}, // wide cylinder: vertical only
        {14, {10, 10, 40, 90}, 1, 0}, // tall cylinder: horizontal only
        {20, {10, 10, 90, 40}, 0, 1}, {17, {10, 10, 90, 40}, 1, 0},
        {18, {10, 10, 40, 90}, 0, 1}, {13, {10, 10, 40, 40}, 1, 1},
    };
    const std::vector<uint32_t> before = Screen();
    for (const auto& c : cases) {
        InclusiveRect front = c.front, back = c.front;
        OutlineBegin(window, nullptr, &front, c.kind | kOutlineStart, 50, 50);
        OutlineEnd(window, nullptr, &front, c.kind, 1);
        front = c.front;
        OutlineDraw3D(window, nullptr, &front, &back, c.kind);
        OutlineDepthDrag(window, nullptr, &front, &back, c.kind, 70, 65);
        EXPECT_EQ(back.left - c.front.left, 20 * c.moveX) << c.kind;
        EXPECT_EQ(back.top - c.front.top, 15 * c.moveY) << c.kind;
        OutlineEnd3D(window, nullptr, &front, &back, c.kind, 1);
        EXPECT_EQ(Screen(), before) << c.kind;
    }
}

// The widening solids' back face: 2s/100 up and left, the cylinder about its centre.
TEST(OutlineWidenTest, BackFaceGrowth) {
    const struct {
        int32_t kind;
        InclusiveRect front, back, expected;
    } cases[] = {
        // A 40-pixel move: s = 480, 2s/100 = 9.
        {19, {0, 0, 50, 50}, {40, 0, 90, 50}, {31, -9, 90, 50}},
        {21, {0, 0, 50, 50}, {0, 40, 50, 90}, {-9, 31, 50, 90}},
        {21, {0, 50, 50, 0}, {0, 90, 50, 40}, {-9, 99, 50, 40}}, // upside down
        // 90 x 45 moved 40 down: 4 left and right, 2 up and down.
        {20, {0, 0, 90, 45}, {0, 40, 90, 85}, {-4, 38, 94, 87}},
        // 45 x 90 moved 40 right: 4 up and down, trunc(480 / 200) = 2 left and right.
        {20, {0, 0, 45, 90}, {40, 0, 85, 90}, {38, -4, 87, 94}},
        {13, {0, 0, 50, 50}, {40, 0, 90, 50}, {40, 0, 90, 50}},
    };
    for (const auto& c : cases) {
        InclusiveRect back = c.back;
        OutlineWidenBack(c.kind, &c.front, &back, 12);
        EXPECT_EQ(back.left, c.expected.left) << c.kind;
        EXPECT_EQ(back.top, c.expected.top) << c.kind;
        EXPECT_EQ(back.right, c.expected.right) << c.kind;
        EXPECT_EQ(back.bottom, c.expected.bottom) << c.kind;
    }
}

int chainedCalls = 0;
void Chained(HDC, const InclusiveRect*) {
    ++chainedCalls;
}

// After a repaint the overlay puts the live outline back and calls the callback it replaced.
TEST_F(DragOutlineTest, OverlayRedrawsAndChains) {
    const std::vector<uint32_t> before = Screen();
    InclusiveRect r{};
    OutlineBegin(window, nullptr, &r, 6 | kOutlineStart, 20, 20);
    OutlineDrag(window, nullptr, &r, 6, 120, 90, 0, 1, 1, 0, 0);
    const std::vector<uint32_t> shown = Screen();
    OutlineSetChainedOverlay(Chained);
    HDC dc = GetDC(window);
    OutlineOverlay(dc, nullptr);
    EXPECT_EQ(Screen(), before);
    OutlineOverlay(dc, nullptr);
    EXPECT_EQ(Screen(), shown);
    ReleaseDC(window, dc);
    EXPECT_EQ(chainedCalls, 2);
    OutlineSetChainedOverlay(nullptr);
    OutlineEnd(window, nullptr, &r, 6, 1);
    EXPECT_EQ(Screen(), before);
}

} // namespace
