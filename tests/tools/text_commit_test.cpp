/*
 * Checks what committing text adds to the picture, judged by the result code, the object count and
 * the place of the new object. One test types through a whole input, from TextBegin to TextEnd;
 * the others hand TextCommitObject a gray image built by hand, where a nonzero pixel is ink.
 */
#include "tools/text/text_commit.h"

#include <gtest/gtest.h>

#include "core/warnings.h"
#include "document/mask_image.h"
#include "text_fixture.h"

namespace {

using TextCommit = TextPictureTest;

TEST_F(TextCommit, TinyTextWithInkIsCommittedAndBlankTextCommitsNothing) {
    TextGetSettings().size = 16;
    struct Case {
        const char* text;
        int result;
    } cases[] = {{".", kTextCommitted}, {"i", kTextCommitted}, {"   ", kTextNothing}};
    for (const Case& c : cases) {
        MsgClearShownBoxes();
        const int before = ObjectCount();
        ASSERT_EQ(TextBegin(window, 10, 50), 1);
        Type(c.text);
        EXPECT_EQ(TextRender(window), c.result) << c.text;
        EXPECT_EQ(ObjectCount(), before + (c.result == kTextCommitted)) << c.text;
        TextEnd(window, 1);
        EXPECT_TRUE(MsgShownBoxes().empty()) << c.text;
    }
}

TEST_F(TextCommit, AnImageWithoutInkAddsNothing) {
    ImageFrame* blank = FrameCreate(kPixGray, 8, 8, 75);
    for (int y = 0; y < 8; ++y) std::memset(FrameGetPixelPtr(blank, 0, y, 1), 0, 8);
    const InclusiveRect at{5, 5, 12, 12};
    const int before = ObjectCount();
    EXPECT_EQ(TextCommitObject(blank, &at), kTextNothing);
    EXPECT_EQ(ObjectCount(), before);
}

TEST_F(TextCommit, TheObjectLiesAtTheInkMovedByTheBounds) {
    ImageFrame* ink = FrameCreate(kPixGray, 8, 8, 75);
    for (int y = 0; y < 8; ++y) std::memset(FrameGetPixelPtr(ink, 0, y, 1), 0, 8);
    // Ink fills columns 3 to 4 and rows 2 to 4. Moved by the bounds' left 100 and top 200 it gives
    // 103 to 104 and 202 to 204, both ends included.
    for (int y = 2; y <= 4; ++y) std::memset(FrameGetPixelPtr(ink, 3, y, 1), 255, 2);
    ASSERT_EQ(TextBegin(window, 10, 50), 1);
    const InclusiveRect at{100, 200, 107, 207};
    ASSERT_EQ(TextCommitObject(ink, &at), kTextCommitted);
    PictureObject* text = Top();
    EXPECT_EQ(text->rect.left, 103);
    EXPECT_EQ(text->rect.top, 202);
    EXPECT_EQ(text->rect.right, 104);
    EXPECT_EQ(text->rect.bottom, 204);
    EXPECT_EQ(text->selected, 1);
    // The mask is cut to the ink's 2 by 3 pixels, so (1, 2) is its last pixel.
    EXPECT_EQ(*FrameGetPixelPtr(ObjMask(text)->coverage.image, 1, 2, 0), 255);
}

} // namespace
