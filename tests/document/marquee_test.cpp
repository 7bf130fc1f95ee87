// The selection marquee: ants on the selection's edge in the page's colours, dashes that move with
// the phase, nothing while stopped or waiting for a paint, and the inverting outline.
#include "document/marquee.h"

#include "picture_window_fixture.h"

namespace {

// Opens a 480 by 360 gradient page whose pixels show in the window at their own coordinates, so a
// test can compare the screen with the colours computed by Page. Selections are rectangles, which
// lets OnEdge work out where ants belong without asking the code under test.
class Marquee : public PictureWindowTest {
protected:
    HWND window = nullptr;
    PictureDoc* doc = nullptr;

    void OpenPage(int32_t type = kPixRgb) {
        window = Open(Gradient(480, 360, type));
        doc = PicWndCurrentDoc();
        ASSERT_TRUE(window && doc);
    }
    // A selection of the rectangle (inclusive), coverage 255 inside.
    MaskImage* Select(InclusiveRect r) {
        MaskImage* mask = MaskCreate(nullptr, 480, 360, 0, 0);
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x)
                FrameGetPixelPtr(mask->coverage.image, x, y, 1)[0] = 255;
        // The coverage bytes were written directly, so the bounds have to be set by hand; with
        // empty bounds a tick would draw nothing.
        mask->bounds = r;
        // The document uses this very mask from here on and the tests don't free it; a later
        // change through the returned pointer changes the selection.
        DocSetSelectionMask(doc, mask);
        // Handles the paints still waiting, since a tick does nothing while one is due.
        winlayer::HeadlessDispatchAll();
        return mask;
    }
    uint32_t Page(int x, int y) const {
        const ImageFrame* page = DocPageImage(doc);
        if (page->type == kPixRgb) return GradientPixel(x, y);
        // The gray gradient wraps at 256: at (200, 100) the sum 300 becomes 44, which shows as
        // 0x2C2C2C.
        const uint8_t v = uint8_t(x + y);
        return (uint32_t(v) << 16) | (uint32_t(v) << 8) | v;
    }
    static bool OnEdge(InclusiveRect r, int x, int y) {
        const bool in = x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
        // In a rectangle one pixel wide or high every pixel counts as edge.
        return in && (x == r.left || x == r.right || y == r.top || y == r.bottom);
    }
    // Checks every pixel of the rectangle grown by 2: the edge shows ants of colours a (where
    // (x + y + phase) AND 4) and b, everything else the page.
    void ExpectAnts(InclusiveRect r, uint32_t a, uint32_t b, int phase) {
        int wrong = 0;
        // Clamped to the page so that no pixel outside it is read: for {470, 350, 479, 359} the
        // rows run from 348 to 359 and the columns from 468 to 479.
        for (int y = std::max(r.top - 2, 0); y <= std::min(r.bottom + 2, 359); ++y)
            for (int x = std::max(r.left - 2, 0); x <= std::min(r.right + 2, 479); ++x) {
                // Dashes are four pixels long. With phase 0, (100, 50) gives 150, whose bit 4 is
                // set, so colour a; (102, 50) gives 152, so colour b. One more phase step moves
                // the pattern by one pixel.
                const uint32_t want =
                    OnEdge(r, x, y) ? (((x + y + phase) & 4) ? a : b) : Page(x, y);
                // Every mismatch is counted, but only the first five are printed.
                if (At(x, y) != want && wrong++ < 5)
                    ADD_FAILURE() << x << "," << y << " shows " << std::hex << At(x, y)
                                  << " instead of " << want;
            }
        EXPECT_EQ(wrong, 0);
    }
};

TEST_F(Marquee, AntsOnAnRgbPageAreBlackAndWhiteAndMoveOneStepATick) {
    OpenPage();
    const InclusiveRect r{100, 50, 119, 59};
    Select(r);
    // The phase is compared with its value before the tick, not with 0, and it runs from 0 to 7
    // and round again.
    const int before = MarqPhase();
    MarqIdleTick();
    EXPECT_EQ(MarqPhase(), (before + 1) % 8);
    ExpectAnts(r, 0x000000, 0xFFFFFF, MarqPhase());
    MarqIdleTick();
    EXPECT_EQ(MarqPhase(), (before + 2) % 8);
    ExpectAnts(r, 0x000000, 0xFFFFFF, MarqPhase());
    // Erasing repaints the page where the ants were.
    MarqErase();
    ExpectAnts(InclusiveRect{-10, -10, -10, -10}, 0, 0, 0);
    for (int x = 100; x <= 119; ++x) EXPECT_EQ(At(x, 50), GradientPixel(x, 50));
}

TEST_F(Marquee, AntsOnAGrayPageAreRedAndGreen) {
    OpenPage(kPixGray);
    const InclusiveRect r{30, 30, 45, 37};
    Select(r);
    MarqIdleTick();
    // A gray pixel has three equal components, so neither ant colour can be mistaken for the page.
    ExpectAnts(r, 0xFF0000, 0x00FF00, MarqPhase());
}

TEST_F(Marquee, EdgeCasesOfTheSelection) {
    OpenPage();
    struct Case {
        const char* name;
        InclusiveRect r;
    } cases[] = {
        {"one pixel wide: every pixel is drawn", {200, 10, 200, 30}},
        {"at the view's left and top edges", {0, 0, 9, 5}},
        {"at the view's right and bottom edges", {470, 350, 479, 359}},
        {"the whole view", {0, 0, 479, 359}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the selection of the case before, whose ants were erased at the end of its
        // round.
        Select(c.r);
        MarqIdleTick();
        ExpectAnts(c.r, 0x000000, 0xFFFFFF, MarqPhase());
        MarqErase();
    }
}

TEST_F(Marquee, NothingIsDrawnWithoutSelectionWhileStoppedOrWhileAPaintIsDue) {
    OpenPage();
    const InclusiveRect r{100, 100, 140, 120};
    MaskImage* mask = Select(r);
    const int phase = MarqPhase();
    // A paint is due: the tick waits for it.
    RECT pending{0, 0, 5, 5};
    // Leaves a paint waiting in the queue; the unchanged phase shows that the tick did nothing.
    InvalidateRect(window, &pending, FALSE);
    MarqIdleTick();
    EXPECT_EQ(MarqPhase(), phase);
    // The paint must be out of the way, or the checks below would pass without the marquee being
    // stopped.
    winlayer::HeadlessDispatchAll();
    // Stopped.
    EXPECT_EQ(MarqFreeze(0), 1);
    // The result is the state before the call: running gives 1, already stopped gives 0, and so
    // does the restart below.
    EXPECT_EQ(MarqFreeze(0), 0);
    MarqIdleTick();
    EXPECT_EQ(MarqPhase(), phase);
    // Running again, so that only the empty bounds can hold back the next tick.
    EXPECT_EQ(MarqFreeze(1), 0);
    // Empty bounds.
    RectSetEmpty(&mask->bounds);
    MarqIdleTick();
    EXPECT_EQ(MarqPhase(), phase);
    ExpectAnts(InclusiveRect{-10, -10, -10, -10}, 0, 0, 0);
    for (int x = 100; x <= 140; ++x) EXPECT_EQ(At(x, 100), GradientPixel(x, 100));
    // Without a current document.
    PicWndActivate(nullptr);
    // The marquee was running, so this 0 comes from the missing document.
    EXPECT_EQ(MarqFreeze(0), 0);
}

TEST_F(Marquee, EqualColoursInvertAndASecondCallRestores) {
    OpenPage();
    const InclusiveRect r{60, 60, 80, 70};
    MaskImage* mask = Select(r);
    const InclusiveRect area{59, 59, 81, 71};
    // With two equal colours the edge is inverted and the colour itself, 0x123456, doesn't show.
    ASSERT_EQ(MarqDrawOutline(doc, PicWndKeptDC(), DocFirstObject(doc), mask, &area, 0x123456,
                              0x123456, 0, 0),
              1);
    for (int x = 60; x <= 80; ++x) {
        // The AND drops the unused top byte that ~ also sets: 0x123456 inverts to 0xEDCBA9.
        EXPECT_EQ(At(x, 60), ~GradientPixel(x, 60) & 0xFFFFFF) << x;
        const bool edge = x == 60 || x == 80;
        EXPECT_EQ(At(x, 65), edge ? ~GradientPixel(x, 65) & 0xFFFFFF : GradientPixel(x, 65)) << x;
    }
    // Inverting the same pixels twice gives back the page, so this call must repeat the arguments
    // of the first.
    MarqDrawOutline(doc, PicWndKeptDC(), DocFirstObject(doc), mask, &area, 0x123456, 0x123456, 0,
                    0);
    ExpectAnts(InclusiveRect{-10, -10, -10, -10}, 0, 0, 0);
    for (int x = 58; x <= 82; ++x) EXPECT_EQ(At(x, 60), GradientPixel(x, 60)) << x;
    // Outside the given area nothing is drawn.
    const InclusiveRect away{300, 300, 310, 310};
    EXPECT_EQ(MarqDrawOutline(doc, PicWndKeptDC(), DocFirstObject(doc), mask, &away, 0, 0, 0, 0),
              0);
}

TEST_F(Marquee, WithoutAMaskTheSelectedObjectsAreOutlinedAtTheirOffset) {
    OpenPage();
    InclusiveRect rect{10, 10, 19, 14};
    MaskImage* shape = MaskCreate(nullptr, 10, 5, 1, 0); // covers the whole sticker
    PictureObject* sticker = ObjCreate(1, FrameCreate(kPixRgb, 10, 5, 75), shape, &rect, 0);
    ObjListAppend(&doc->objects, sticker);
    // With no mask passed, the outline comes from the selected objects.
    ObjSetSelected(sticker, 1);
    const InclusiveRect area{0, 0, 479, 359};
    ASSERT_EQ(
        MarqDrawOutline(doc, PicWndKeptDC(), sticker, nullptr, &area, 0xFFFFFF, 0xFFFFFF, 5, 3), 1);
    // The sticker's rectangle moved by the offset (5, 3): 10 + 5 = 15 and 10 + 3 = 13.
    const InclusiveRect moved{15, 13, 24, 17};
    // This range also covers part of the unmoved rectangle, such as (13, 14) on its bottom edge,
    // where no outline may show.
    for (int y = 11; y <= 19; ++y)
        for (int x = 13; x <= 26; ++x) {
            const uint32_t want =
                OnEdge(moved, x, y) ? (~GradientPixel(x, y) & 0xFFFFFF) : GradientPixel(x, y);
            EXPECT_EQ(At(x, y), want) << x << "," << y;
        }
}

} // namespace
