/*
 * Transforms stickers on a real picture and checks their box, pixels, coverage, sounds and undo. A
 * transform is opened with XformBegin, changed step by step with XformApplyKind and closed with
 * XformEnd; in between, XformGetRows and XformBounds show the transformed sticker. Closing it
 * gives the sticker an image of the new size, which a single undo takes back. The last test drives
 * the same tool through its panel and the canvas handler.
 */
#include "tools/transform_tool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brush_picture_fixture.h"
#include "core/app_state.h"
#include "document/mask_image.h"
#include "document/object_transform.h"
#include "document/undo_command.h"
#include "media/sound.h"
#include "resources/resource.h"
#include "ui/control_classes.h"

namespace {

// The tool's state and the sound requests are global, so they are reset around each test;
// otherwise a kind chosen or a sound played earlier would count here too.
class TransformTool : public ::testing::Test {
protected:
    BrushPicture picture;

    void SetUp() override {
        ASSERT_TRUE(picture.Open());
        // The control classes stay registered for the rest of the run.
        CtlRegisterClasses(GetModuleHandle(nullptr));
        App().paintingMode = 2;
        TransformToolGetState() = TransformToolState{};
        SndClearRequests();
    }
    void TearDown() override {
        TransformToolGetState() = TransformToolState{};
        App().paintingMode = 0;
    }
    // A sticker of w x h at (x, y) whose pixel (i, j) is (i, j, 7), fully opaque.
    PictureObject* Sticker(int x, int y, int w, int h) {
        // With the position written into the pixels, a test can tell from a colour which source
        // pixel it is looking at.
        ImageFrame* image = FrameCreate(kPixRgb, w, h, 75);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                uint8_t* p = FrameGetPixelPtr(image, i, j, 1);
                p[0] = uint8_t(i), p[1] = uint8_t(j), p[2] = 7;
            }
        MaskImage* mask = MaskCreate(nullptr, w, h, 1, 0);
        // The rectangle includes its right and bottom edges: 20 wide at 100 ends at 119.
        const InclusiveRect rect{x, y, x + w - 1, y + h - 1};
        PictureObject* o = ObjCreate(1, image, mask, &rect, 0);
        ObjListAppend(&picture.doc->objects, o);
        return o;
    }
    // Returns a copy, so it can be compared after the sticker's image has changed. It goes row by
    // row and takes only the three bytes of each visible pixel, leaving out padding at the end of
    // a row.
    static std::vector<uint8_t> Pixels(PictureObject* o) {
        std::vector<uint8_t> out;
        ImageFrame* f = ObjImage(o);
        for (int y = 0; y < FrameGetHeight(f); ++y) {
            const uint8_t* p = FrameGetPixelPtr(f, 0, y, 0);
            out.insert(out.end(), p, p + 3 * FrameGetWidth(f));
        }
        return out;
    }
    // Counts the requests since SetUp; the name must match in upper and lower case as well.
    int Played(const char* name) const {
        int n = 0;
        for (const SndRequest& r : SndRequests()) n += std::string(r.name) == name;
        return n;
    }
    static int Width(const InclusiveRect& r) { return r.right - r.left + 1; }
    static int Height(const InclusiveRect& r) { return r.bottom - r.top + 1; }
};

// Kind 0 mirrors left to right: in a row of three, position 0 shows the pixel with red 2 and
// position 2 the one with red 0, while green still names the row.
TEST_F(TransformTool, MirroringShowsRowsReversedAndTwiceGivesTheSamePixels) {
    PictureObject* o = Sticker(100, 100, 3, 2);
    const std::vector<uint8_t> before = Pixels(o);
    ASSERT_EQ(XformBegin(o), o);
    ASSERT_EQ(XformApplyKind(o, 0), 1);
    for (int row = 0; row < 2; ++row) {
        uint8_t shown[9]{}, cover[3]{};
        ASSERT_EQ(XformGetRows(o, 0, row, 3, shown, 3, cover, 1, 0), 1);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(shown[3 * i], 2 - i) << row;
            EXPECT_EQ(shown[3 * i + 1], row);
            EXPECT_EQ(cover[i], 255);
        }
    }
    // The second mirroring cancels the first before the transform is closed, so box and pixels
    // must come out as they were.
    ASSERT_EQ(XformApplyKind(o, 0), 1);
    XformEnd(o);
    EXPECT_EQ(o->transformed, 0);
    EXPECT_EQ(o->rect.left, 100);
    EXPECT_EQ(o->rect.right, 102);
    EXPECT_EQ(Pixels(o), before);
}

// The size before the step decides. With 469 between its edges the sticker may still grow,
// although the result of 521 is wider than the page; at 521 the next step is refused with a sound
// and the box stays as it was.
TEST_F(TransformTool, GrowingStopsAtTheSizeOfThePicture) {
    PictureObject* wide = Sticker(5, 100, 470, 100);
    ASSERT_EQ(XformBegin(wide), wide);
    EXPECT_EQ(XformApplyKind(wide, 1), 1);
    // 469 x 10 / 9 = 521.1 between the edges of the box.
    EXPECT_NEAR(wide->rect.right - wide->rect.left, 521, 1);
    EXPECT_EQ(Played("WRONGANSWER3"), 0);
    const InclusiveRect grown = wide->rect;
    EXPECT_EQ(XformApplyKind(wide, 1), 0);
    EXPECT_EQ(Played("WRONGANSWER3"), 1);
    EXPECT_EQ(wide->rect.left, grown.left);
    EXPECT_EQ(wide->rect.right, grown.right);
    XformEnd(wide);
    EXPECT_EQ(FrameGetWidth(ObjImage(wide)), Width(wide->rect));

    // A sticker already at the limit in one direction can't grow in the other either.
    PictureObject* full = Sticker(0, 10, 481, 20); // 480 between its edges
    ASSERT_EQ(XformBegin(full), full);
    EXPECT_EQ(XformApplyKind(full, 3), 0) << "taller is refused at 480 wide";
    EXPECT_EQ(Played("WRONGANSWER3"), 2);
    XformEnd(full);
}

TEST_F(TransformTool, ShrinkingStopsBeforeTheStickerGetsThinnerThanTwoPixels) {
    PictureObject* o = Sticker(100, 100, 6, 6);
    ASSERT_EQ(XformBegin(o), o);
    int refused = 0;
    // Far more steps than a sticker of 6 x 6 can take, so some must be refused; each refusal has
    // to play the sound exactly once.
    for (int i = 0; i < 30; ++i) refused += XformApplyKind(o, 7) == 0;
    EXPECT_GT(refused, 0);
    EXPECT_EQ(Played("WRONGANSWER3"), refused);
    InclusiveRect b{};
    // Read before XformEnd, while the transformed box still exists.
    XformBounds(&b);
    EXPECT_GE(b.right - b.left, 2);
    XformEnd(o);
    EXPECT_GE(FrameGetWidth(ObjImage(o)), 2);
}

TEST_F(TransformTool, TurnsLayTheStickerOnItsSideWithTransparentCorners) {
    PictureObject* o = Sticker(200, 150, 41, 21);
    ASSERT_EQ(XformBegin(o), o);
    // Three steps make 45 degrees, so one step of kind 4 turns by 15 and the six of this test by
    // 90.
    for (int i = 0; i < 3; ++i) ASSERT_EQ(XformApplyKind(o, 4), 1);
    // Turned by 45 degrees: the corners of its rectangle lie outside the turned box.
    const InclusiveRect half = o->rect;
    uint8_t cover[128]{};
    // Without a pixel buffer only the coverage is asked for: 0 at the corner of the rectangle, 255
    // in its middle.
    ASSERT_EQ(XformGetRows(o, 0, 0, 1, nullptr, 3, cover, 1, 0), 1);
    EXPECT_EQ(cover[0], 0);
    const int mid = Height(half) / 2;
    ASSERT_EQ(XformGetRows(o, Width(half) / 2, mid, 1, nullptr, 3, cover, 1, 0), 1);
    EXPECT_EQ(cover[0], 255);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(XformApplyKind(o, 4), 1);
    XformEnd(o);
    // On its side: 21 wide and 41 high about the same centre (a pixel of rounding allowed).
    EXPECT_NEAR(Width(o->rect), 21, 1);
    EXPECT_NEAR(Height(o->rect), 41, 1);
    // The sticker covered 200 to 240 and 150 to 170, so its centre is (220, 160), and turning
    // mustn't move it.
    EXPECT_NEAR((o->rect.left + o->rect.right) / 2, 220, 1);
    EXPECT_NEAR((o->rect.top + o->rect.bottom) / 2, 160, 1);
    EXPECT_EQ(FrameGetWidth(ObjImage(o)), Width(o->rect));
}

TEST_F(TransformTool, UndoRestoresTheStickerAndTakesAStickerPastedInPlaceAway) {
    PictureObject* o = Sticker(100, 100, 20, 10);
    const std::vector<uint8_t> before = Pixels(o);
    ASSERT_EQ(XformBegin(o), o);
    ASSERT_EQ(XformApplyKind(o, 1), 1);
    XformEnd(o);
    ASSERT_GT(Width(o->rect), 20);
    // One undo has to bring back the box, the image and the mask together; a mask left at the
    // grown size would no longer fit the 20 pixels of the image.
    UndoExecute(picture.doc);
    EXPECT_EQ(o->rect.left, 100);
    EXPECT_EQ(o->rect.right, 119);
    EXPECT_EQ(o->rect.bottom, 109);
    EXPECT_EQ(Pixels(o), before);
    EXPECT_EQ(FrameGetWidth(ObjMask(o)->coverage.image), 20);

    PictureObject* pasted = Sticker(300, 100, 20, 10);
    // Marks the next transform as that of a sticker just pasted in place. Its undo then hides the
    // sticker instead of giving it back its old form.
    XformSetInPlace(1);
    ASSERT_EQ(XformBegin(pasted), pasted);
    ASSERT_EQ(XformApplyKind(pasted, 6), 1);
    XformEnd(pasted);
    EXPECT_EQ(pasted->hidden, 0);
    UndoExecute(picture.doc);
    EXPECT_EQ(pasted->hidden, 1);
}

TEST_F(TransformTool, PanelCommandsWantStickersAndCopyComesBackToTheKind) {
    std::vector<WPARAM> commands;
    picture.room.onCommand = [&](WPARAM id) { commands.push_back(id); };
    HWND panel = CreateDialogParam(GetModuleHandle(nullptr), MAKEINTRESOURCE(IDD_XFORM_PANEL),
                                   picture.room.main(), ToolTransformPanelProc, 0);
    ASSERT_NE(panel, nullptr);
    // There is no sticker on the page yet, so all three commands are refused with a sound and none
    // reaches the room.
    for (int id : {IDC_XFORM_TACK, IDC_XFORM_COPY, IDC_XFORM_PASTE})
        SendMessage(panel, WM_COMMAND, WPARAM(id), 0);
    EXPECT_EQ(Played("WrongAnswer2"), 3);
    EXPECT_TRUE(commands.empty());

    PictureObject* o = Sticker(100, 100, 20, 10);
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_XFORM_FIRST + 4), 0);
    EXPECT_EQ(TransformToolGetState().kind, 4);
    // Copy is a kind for one click only. The press at (105, 105) hits the sticker, sends IDM_COPY
    // to the room and returns to kind 4, the one chosen before.
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_XFORM_COPY), 0);
    EXPECT_EQ(TransformToolGetState().kind, kXformCopyKind);
    ToolTransformCanvasProc(picture.window, PackPoint(105, 105), kToolEventPress);
    EXPECT_EQ(TransformToolGetState().kind, 4);
    EXPECT_EQ(commands, std::vector<WPARAM>{IDM_COPY});
    EXPECT_EQ(o->transformed, 0) << "the copy click transforms nothing";

    // Tack Down merges the sticker into the page.
    SendMessage(panel, WM_COMMAND, WPARAM(IDC_XFORM_TACK), 0);
    EXPECT_EQ(DocCountOverlays(picture.doc), 0);
    DestroyWindow(panel);
}

} // namespace
