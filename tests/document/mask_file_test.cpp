/*
 * Saves a small mask to a .tif file in a temporary folder, loads it back and compares the coverage
 * bytes, for the whole mask and for the part inside its bounds. Failed loads and saves are judged
 * by their results and by the message boxes recorded, which SetUp clears first.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "core/warnings.h"
#include "document/mask_file.h"
#include "frame_fixture.h"
#include "program_module.h"
#include "test_support.h"
#include "win/win32.h"

namespace {

class MaskFileTest : public FrameTest {
protected:
    // The same folder under two names: host for the standard streams, win for the mask functions,
    // which take Windows paths.
    std::string host, win;
    MaskImage* mask = nullptr;
    void SetUp() override {
        FrameTest::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("maskfile");
        win = winlayer::WinPathFromHost(host);
        mask = MaskCreate(nullptr, 9, 7, 0, 0);
        // Gives each pixel its own value, so a shifted or swapped pixel shows up; the largest, 8 *
        // 20 + 6 = 166, still fits a byte.
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 9; ++x)
                FrameGetPixelPtr(mask->coverage.image, x, y, 1)[0] = uint8_t(x * 20 + y);
        mask->bounds = {2, 1, 5, 3};
    }
    void TearDown() override {
        MaskFree(mask);
        FrameTest::TearDown();
    }
    std::string Win(const char* name) const { return win + "\\" + name; }
    static uint8_t At(MaskImage* m, int x, int y) {
        return FrameGetPixelPtr(m->coverage.image, x, y, 0)[0];
    }
};

TEST_F(MaskFileTest, SavedMasksReadBackByteForByte) {
    // With 0 as the last argument the bounds are ignored and all 9 by 7 pixels are written.
    ASSERT_EQ(1, MaskSave(Win("whole.tif").c_str(), mask, 0));
    MaskImage* back = MaskLoad(Win("whole.tif").c_str());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(9, back->coverage.image->width);
    ASSERT_EQ(7, back->coverage.image->height);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) EXPECT_EQ(At(mask, x, y), At(back, x, y)) << x << "," << y;
    EXPECT_EQ(8, back->bounds.right) << "a loaded mask's bounds are the whole mask";
    // A loaded mask belongs to the caller.
    MaskFree(back);
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(MaskFileTest, BoundsOnlyWritesThePartInsideTheBounds) {
    ASSERT_EQ(1, MaskSave(Win("part.tif").c_str(), mask, 1));
    MaskImage* back = MaskLoad(Win("part.tif").c_str());
    ASSERT_NE(back, nullptr);
    // Bounds are inclusive: 5 - 2 + 1 = 4 columns and 3 - 1 + 1 = 3 rows.
    ASSERT_EQ(4, back->coverage.image->width);
    ASSERT_EQ(3, back->coverage.image->height);
    // The saved part starts at its own origin: (2, 1), value 41, becomes (0, 0), and (5, 3), value
    // 103, becomes (3, 2).
    EXPECT_EQ(At(mask, 2, 1), At(back, 0, 0));
    EXPECT_EQ(At(mask, 5, 3), At(back, 3, 2));
    MaskFree(back);
}

TEST_F(MaskFileTest, FailuresNameTheFile) {
    EXPECT_EQ(nullptr, MaskLoad(Win("missing.tif").c_str()));
    std::ofstream(host + "/junk.tif") << "not a picture at all";
    EXPECT_EQ(nullptr, MaskLoad(Win("junk.tif").c_str()));
    EXPECT_EQ(0, MaskSave(Win("no such folder\\x.tif").c_str(), mask, 0));
    // One box for each failure, in the order of the calls; the count is asserted before the boxes
    // are indexed.
    ASSERT_EQ(3u, MsgShownBoxes().size());
    EXPECT_EQ(30034u, MsgShownBoxes()[0].id);
    EXPECT_EQ(30057u, MsgShownBoxes()[1].id);
    EXPECT_EQ(32508u, MsgShownBoxes()[2].id);
    EXPECT_NE(std::string::npos, MsgShownBoxes()[1].text.find("junk.tif"));
}

} // namespace
