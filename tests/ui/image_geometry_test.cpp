// The image control's geometry: fitting, the proportional correction of move and size requests,
// the confined sizes and the sizing hit codes.
#include "ui/image_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Comparing as text makes a failure print all four edges at once.
std::string Text(const InclusiveRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
           "," + std::to_string(r.bottom);
}

} // namespace

// The right and bottom edges belong to the rectangle, so 0 to 55 is 56 pixels wide. An inset of 1
// takes 3 pixels from each side: 115 x 90 becomes 109 x 84. The height is then 109 * 360 / 480 =
// 81.75, rounded to 82, and the spare 2 rows put the top at 3 + 1 = 4.
TEST(ImageGeometry, PicturesFitCentredWithKeptProportions) {
    struct Row {
        InclusiveRect client;
        int32_t width, height;
        int inset;
        const char* fitted;
    } rows[] = {
        {{0, 0, 55, 55}, 480, 360, 0, "0,7,55,48"},     // 56 x 42, 7 from the top
        {{0, 0, 479, 359}, 480, 360, 0, "0,0,479,359"}, // 1:1
        {{0, 0, 55, 55}, 100, 200, 0, "14,0,41,55"},    // tall: 28 x 56
        {{0, 0, 114, 89}, 480, 360, 1, "3,4,111,85"},   // 109 x 82 in the 109 x 84 inside
        {{0, 0, 114, 89}, 480, 360, 0, "0,2,114,87"},   // 115 x 86 (86.25)
        {{0, 0, 19, 19}, 1, 1, 0, "0,0,19,19"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(Text(CtlImageFitRect(&r.client, r.width, r.height, r.inset)), r.fitted)
            << Text(r.client) << " " << r.width << "x" << r.height;
}

// The present size shows which side was asked to change. If one changed, the other follows it: a
// width of 160 gives a height of 80. If both changed, the one that is too large is cut: 300 x 100
// becomes 200 x 100, and 120 x 100 becomes 120 x 60.
TEST(ImageGeometry, RequestsKeepThePicturesProportions) {
    // A 200 x 100 picture in a control of 100 x 50.
    struct Row {
        const char* name;
        ImageRequest asked;
        int confined;
        // A parent size of -1 means that there is no parent, and the position is then left alone.
        // Otherwise a control 100 wide can go left to 2 - 100 = -98, and right to 300 - 2 = 298.
        int32_t parentWidth, parentHeight;
        ImageRequest corrected;
    } rows[] = {
        {"width only", {10, 10, 160, 50}, 0, -1, -1, {10, 10, 160, 80}},
        {"height only", {10, 10, 100, 70}, 0, -1, -1, {10, 10, 140, 70}},
        {"both, too wide", {10, 10, 300, 100}, 0, -1, -1, {10, 10, 200, 100}},
        {"both, too tall", {10, 10, 120, 100}, 0, -1, -1, {10, 10, 120, 60}},
        {"a move", {30, 40, 100, 50}, 0, -1, -1, {30, 40, 100, 50}},
        // Twice the parent plus one at most (601 x 401), then fitted again: 300.5 rounds up.
        {"confined", {0, 0, 1000, 50}, 1, 300, 200, {0, 0, 601, 301}},
        {"unconfined", {0, 0, 1000, 50}, 0, 300, 200, {0, 0, 1000, 500}},
        // Two pixels stay inside the parent's client area.
        {"far left", {-500, -10, 100, 50}, 0, 300, 200, {-98, -10, 100, 50}},
        {"far up", {10, -500, 100, 50}, 0, 300, 200, {10, -48, 100, 50}},
        {"far right", {400, 250, 100, 50}, 0, 300, 200, {298, 198, 100, 50}},
        {"no parent", {-500, -500, 100, 50}, 0, -1, -1, {-500, -500, 100, 50}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A copy, because the request is corrected in place.
        ImageRequest got = r.asked;
        CtlImageCorrectRequest(&got, 100, 50, 200, 100, r.confined, r.parentWidth, r.parentHeight);
        EXPECT_EQ(got.x, r.corrected.x);
        EXPECT_EQ(got.y, r.corrected.y);
        EXPECT_EQ(got.width, r.corrected.width);
        EXPECT_EQ(got.height, r.corrected.height);
    }
    // Equal proportions stay as they are; a picture without size changes nothing.
    int32_t w = 80, h = 40;
    CtlImageFitAspect(&w, &h, 200, 100);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 40);
    CtlImageFitAspect(&w, &h, 0, 0);
    EXPECT_EQ(w, 80);
    // With a zero size to divide by, the value comes back unchanged.
    EXPECT_EQ(CtlImageFollowAspect(90, 0, 100), 90);
}

// The right and bottom edges are exclusive. Column 59 is the tenth from the left and still sizes,
// 60 moves; on the right sizing begins at 140, and at the bottom at row 120. Near two edges at
// once the corner code wins. HTCAPTION makes the system drag the control as if by its title bar.
TEST(ImageGeometry, EdgesWithinTenPixelsSizeAndTheInsideMoves) {
    const RECT window{50, 50, 150, 130}; // columns 50..149, rows 50..129
    struct Row {
        int x, y;
        LRESULT hit;
    } rows[] = {
        {50, 50, HTTOPLEFT},       {59, 59, HTTOPLEFT},   {60, 60, HTCAPTION}, {50, 90, HTLEFT},
        {59, 129, HTBOTTOMLEFT},   {149, 50, HTTOPRIGHT}, {140, 90, HTRIGHT},  {139, 90, HTCAPTION},
        {140, 120, HTBOTTOMRIGHT}, {100, 50, HTTOP},      {100, 59, HTTOP},    {100, 120, HTBOTTOM},
        {100, 119, HTCAPTION},     {100, 129, HTBOTTOM},
    };
    for (const Row& r : rows)
        EXPECT_EQ(CtlImageHitTest(&window, r.x, r.y), r.hit) << r.x << "," << r.y;
}

// The largest size is the parent plus one, 301 x 201, and the tracking limit twice that, 602 x
// 402. A proportional control keeps the tracking limit it was given, and 5000 is there to show it
// untouched.
TEST(ImageGeometry, AConfinedControlAsksAtMostTwiceItsParent) {
    for (int proportional : {0, 1}) {
        MINMAXINFO info{};
        info.ptMaxTrackSize = POINT{5000, 5000};
        CtlImageConfinedSizes(&info, 300, 200, proportional);
        EXPECT_EQ(info.ptMaxSize.x, 301);
        EXPECT_EQ(info.ptMaxSize.y, 201);
        EXPECT_EQ(info.ptMaxPosition.x, 0);
        EXPECT_EQ(info.ptMinTrackSize.x, 1);
        EXPECT_EQ(info.ptMinTrackSize.y, 1);
        EXPECT_EQ(info.ptMaxTrackSize.x, proportional ? 5000 : 602);
        EXPECT_EQ(info.ptMaxTrackSize.y, proportional ? 5000 : 402);
    }
}
