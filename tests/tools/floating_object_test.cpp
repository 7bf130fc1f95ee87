/*
 * Checks how stickers and toys become floating objects: where they land, which pixels their mask
 * covers and what the black and white option does to the image. A test builds a small image or
 * module, hands it to the creating function and reads the rectangle, mask and pixels of the object
 * that comes back. The view, the selection and the object stack are shared state reached through
 * the fixture's helpers. Input that cannot give an object must return null.
 */
#include "tools/floating_object.h"

#include <gtest/gtest.h>

#include "core/warnings.h"
#include "module_fixture.h"
#include "tools/object_fixture.h"

namespace {

class FloatingObject : public ObjectWindowTest {};

// A null object gives a rectangle that matches none of the expected ones, so a comparison fails
// without reading through null.
InclusiveRect RectOf(const PictureObject* o) {
    return o ? o->rect : InclusiveRect{-1, -1, -1, -1};
}
bool Same(const InclusiveRect& a, const InclusiveRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(FloatingObject, PlacedInTheMiddleOfWhatShows) {
    struct Case {
        InclusiveRect shown;
        int w, h;
        InclusiveRect placed;
    };
    // Edges are inclusive, and the halves round down: (479 - 100) / 2 = 189 and 189 + 100 - 1 =
    // 288. In the scrolled case the view's left edge is added, 200 + 189 = 389.
    const Case cases[] = {
        {{0, 0, 479, 359}, 100, 60, {189, 149, 288, 208}},
        {{0, 0, 479, 359}, 600, 60, {0, 149, 599, 208}},  // wider than the view: raised to its left
        {{0, 0, 479, 359}, 100, 400, {189, 0, 288, 399}}, // taller: raised to its top
        {{200, 0, 679, 359}, 100, 60, {389, 149, 488, 208}}, // scrolled: centred in what shows
    };
    for (const Case& c : cases) {
        PicWndCurrentView()->pictureRect = c.shown;
        PictureObject* o = StickerCreateFloating(Solid(c.w, c.h, 0, 0, 255), 0);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(Same(RectOf(o), c.placed)) << c.w << "x" << c.h << " at " << c.shown.left;
        // The new object must be the only one selected and the last in the stack, also when
        // earlier rounds have already added theirs.
        EXPECT_EQ(Selected(), std::vector<PictureObject*>{o});
        EXPECT_EQ(Stack().back(), o);
    }
}

TEST_F(FloatingObject, MaskedWhereDifferentFromTheFirstPixel) {
    ImageFrame* image = Solid(10, 4, 0, 0, 255);
    uint8_t* p = FrameGetPixelPtr(image, 3, 2, 1);
    // White drops out here only if the first pixel is white too, so the test relies on Solid
    // giving the image such a corner.
    p[0] = p[1] = p[2] = 255; // the key colour inside the sticker too
    PictureObject* o = StickerCreateFloating(image, 0);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(MaskHitTest(o->mask, 0, 0), 0);
    EXPECT_EQ(MaskHitTest(o->mask, 3, 2), 0);
    EXPECT_EQ(MaskHitTest(o->mask, 1, 0), 255);
    EXPECT_EQ(MaskHitTest(o->mask, 9, 3), 255);
}

TEST_F(FloatingObject, BlackAndWhiteKeepsOnlyBlackAndWhiteUpToTheLastColumn) {
    ImageFrame* image = Solid(7, 3, 10, 200, 30);
    for (int y = 0; y < 3; ++y) {
        uint8_t* black = FrameGetPixelPtr(image, 6, y, 1); // the last column
        black[0] = black[1] = black[2] = 0;
    }
    uint8_t* gray = FrameGetPixelPtr(image, 5, 1, 1);
    // A value of 1 is nearly black but must turn white, so only exact zeros count as black.
    gray[0] = gray[1] = gray[2] = 1;
    PictureObject* o = StickerCreateFloating(image, 1);
    ASSERT_NE(o, nullptr);
    ImageFrame* f = ObjImage(o);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint8_t* q = FrameGetPixelPtr(f, x, y, 0);
            const uint8_t want = x == 6 ? 0 : 255;
            EXPECT_EQ(q[0], want) << x << "," << y;
            EXPECT_EQ(q[1], want);
            EXPECT_EQ(q[2], want);
        }
    // The mask was taken before: the coloured pixels still count as the sticker.
    EXPECT_EQ(MaskHitTest(o->mask, 2, 1), 255);
}

TEST_F(FloatingObject, ToyFromItsClipModule) {
    const std::string folder = testsupport::MakeTempFolder("toyload");
    const std::string path = ToyModule(folder, 305);
    ASSERT_FALSE(path.empty());
    const size_t before = Stack().size();
    PictureObject* toy = ToyObjectLoad(path.c_str(), 305);
    ASSERT_NE(toy, nullptr);
    EXPECT_EQ(toy->kind, kObjectToy);
    EXPECT_EQ(toy->toyNumber, 305u);
    // The 12 x 8 frame is centred as the stickers are: (479 - 12) / 2 = 233 and (359 - 8) / 2 =
    // 175.
    EXPECT_TRUE(Same(RectOf(toy), {233, 175, 244, 182}));
    // A missing module or one without the frame adds nothing.
    modfix::Compiled empty = modfix::Compile(folder, "bare", "STRINGTABLE BEGIN 1, \"x\" END\n");
    // This module compiles but holds just a string table, so the load gets as far as looking for
    // the frame.
    ASSERT_EQ(empty.status, 0) << empty.errors;
    EXPECT_EQ(ToyObjectLoad(winlayer::WinPathFromHost(empty.module).c_str(), 1), nullptr);
    EXPECT_EQ(ToyObjectLoad("C:\\no\\such.toy", 1), nullptr);
    EXPECT_EQ(ToyObjectLoad(nullptr, 1), nullptr);
    // The one extra object is the toy, so the three failed loads left nothing behind in the stack.
    EXPECT_EQ(Stack().size(), before + 1);
}

TEST_F(FloatingObject, NothingWithoutAPicture) {
    EXPECT_EQ(StickerFromResource(nullptr, 1, 0), nullptr);
    EXPECT_EQ(StickerFromResourceName(nullptr, "x", 0), nullptr);
    EXPECT_EQ(StickerCreateFloating(nullptr, 0), nullptr);
}

} // namespace
