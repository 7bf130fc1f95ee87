/*
 * Builds four small picture libraries on disk, opens the brush panel on them and checks the image
 * brush the tool leaves in the global PaintingRoomBrush. Presses go in by control id: 17500 steps
 * the library, 17501 to 17504 choose a brush in it, and HitTest presses on the page itself, which
 * reloads the picture if the primary colour has changed. The panel looks for libraries in the
 * shared App().cdFolder, so that has to be set before the panel opens. The library index may start
 * at any value, which is why OpenFirst winds it on to library 1.
 */
#include "tools/crazy_lines_tool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/extension_lists.h"
#include "image/pixel_types.h"
#include "module_fixture.h"
#include "test_support.h"
#include "tiff_builder.h"
#include "tools/brush_panel_fixture.h"
#include "win/handles.h"
#include "win/layer.h"

namespace {

// A side x side picture (RGB, or gray with one sample): white with a square of the gray 153,
// which the brush turns into the primary colour, in its middle; frames of them one below the
// other.
std::vector<uint8_t> Picture(int side, int frames, int samples) {
    std::vector<uint8_t> data;
    for (int y = 0; y < side * frames; ++y)
        for (int x = 0; x < side; ++x) {
            // The remainder restarts the square in each frame. With side 20 it covers 3 to 16 both
            // ways, so row 25 of a strip is row 5 of the second frame and is gray there too.
            const int fy = y % side;
            const bool inside = x >= 3 && x < side - 3 && fy >= 3 && fy < side - 3;
            for (int s = 0; s < samples; ++s) data.push_back(inside ? 153 : 255);
        }
    const tiffbuild::Tiff t = tiffbuild::Plain(uint32_t(side), uint32_t(side * frames), samples, 8,
                                               samples == 3 ? 2 : 1, data);
    return tiffbuild::Build(t);
}

// The four libraries of the program's list in a CD folder of their own. Library n's first brush
// is 10 + 2n pixels wide; the second is a strip of two frames with the option "/r", the third a
// gray picture, the fourth is missing.
struct Libraries {
    std::string cdHost;
    Libraries() {
        cdHost = testsupport::MakeTempFolder("crazy_cd");
        for (int n = 1; n <= 4; ++n) {
            const std::string tag = std::to_string(n);
            modfix::WriteBytes(cdHost + "/one" + tag + ".tif", Picture(10 + 2 * n, 1, 3));
            modfix::WriteBytes(cdHost + "/strip.tif", Picture(20, 2, 3));
            modfix::WriteBytes(cdHost + "/gray.tif", Picture(20, 1, 1));
            // String 0 is the caption the library button shows. String 2 shares its number with
            // TIFF 2, and its "/r" must reach that brush alone as randomFrames.
            const std::string script = "STRINGTABLE\nBEGIN\n    0 \"Library " + tag +
                                       "\"\n    2 \"/r\"\nEND\n1 TIFF \"one" + tag +
                                       ".tif\"\n2 TIFF \"strip.tif\"\n3 TIFF \"gray.tif\"\n";
            const modfix::Compiled c = modfix::Compile(cdHost, "crazy" + tag, script);
            // A fatal ASSERT contains a return that does not compile in a constructor, hence
            // EXPECT.
            EXPECT_EQ(c.status, 0) << c.errors;
            std::rename(c.module.c_str(), (cdHost + "/CRAZY" + tag + ".LIB").c_str());
        }
    }
};

// Built on the first call and then shared, so the resources are compiled once per run. No test may
// change these files.
const Libraries& Set() {
    static const Libraries set;
    return set;
}

class CrazyLines : public BrushPanelTest {
protected:
    char savedCd[MAX_PATH]{};
    void SetUp() override {
        BrushPanelTest::SetUp();
        UseTool(ToolCrazyLinesPanelProc, ToolCrazyLinesCanvasProc, kCrazyLinesPanel, 10123);
        lstrcpyn(savedCd, App().cdFolder, MAX_PATH);
        UseCd(Set().cdHost);
    }
    void TearDown() override {
        BrushPanelTest::TearDown();
        // Put back last, so that the base class still sees the test's folder while it shuts down.
        lstrcpyn(App().cdFolder, savedCd, MAX_PATH);
    }
    static void UseCd(const std::string& host) {
        lstrcpyn(App().cdFolder, (winlayer::WinPathFromHost(host) + "\\").c_str(), MAX_PATH);
    }
    // Opens the Daubel panel on library 1 and brush 1 with a red primary colour.
    void OpenFirst() {
        // The index keeps counting past four, hence the remainder: at 6, two presses reach 8,
        // which is library 1 again. The message follows Primary because loading bakes the colour
        // in, and tests expect red without a press on the page.
        OpenPanel(2);
        while (CrazyLinesLibraryIndex() % 4) Press(17500);
        Press(17501);
        Primary(255, 0, 0);
        SendMessage(panel, 1030, 0, 0);
    }
    // Within the fixture this name hides the free function that makes the TIFF bytes. Null means
    // no brush or a brush without a picture, so tests check the brush first.
    ImageFrame* Picture() const {
        return PaintingRoomBrush ? PaintingRoomBrush->brushImage : nullptr;
    }
    // Half the width serves for x and y, so a 20 x 40 strip is read at 10,10, in the first frame's
    // square, not on the seam between frames. The value for a missing picture has its top byte set
    // and can't equal a 24-bit colour.
    uint32_t PictureMiddle() const {
        ImageFrame* f = Picture();
        if (!f) return 0xFFFFFFFFu;
        const uint8_t* p = FrameGetPixelPtr(f, FrameGetWidth(f) / 2, FrameGetWidth(f) / 2, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    std::string Caption() const {
        char text[80]{};
        GetDlgItemText(panel, 17500, text, sizeof text);
        return text;
    }
};

TEST_F(CrazyLines, TheBuildMakesAnImageBrushWithTheChosenPictureInThePrimaryColour) {
    OpenFirst();
    ASSERT_NE(PaintingRoomBrush, nullptr);
    EXPECT_EQ(PaintingRoomBrush->pointMode, 2);
    EXPECT_EQ(PaintingRoomBrush->spacing, 100);
    EXPECT_EQ(Caption(), "Library 1");
    ASSERT_NE(Picture(), nullptr);
    EXPECT_EQ(FrameGetWidth(Picture()), 12);
    EXPECT_EQ(PictureMiddle(), 0xFF0000u);
    EXPECT_EQ(BrushGetSize(PaintingRoomBrush), 12) << "the key colour's brush takes the frame size";
}

// The order of the cases matters: 17504 must still show the 20 x 20 picture that 17503 loaded,
// although the current brush becomes 3. The last case proves that the random option of brush 2
// does not stick.
TEST_F(CrazyLines, TheBrushIconsChooseThePictureAndItsOptions) {
    OpenFirst();
    struct Case {
        int icon;
        int width, height, random;
    };
    // Brush 4 has no picture: the brush keeps the one it has.
    const Case cases[] = {
        {17502, 20, 40, 1}, {17503, 20, 20, 0}, {17504, 20, 20, 0}, {17501, 12, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.icon);
        Press(c.icon);
        EXPECT_EQ(CrazyLinesCurrentBrush(), c.icon - 17501);
        ASSERT_NE(Picture(), nullptr);
        EXPECT_EQ(FrameGetWidth(Picture()), c.width);
        EXPECT_EQ(FrameGetHeight(Picture()), c.height);
        EXPECT_EQ(FrameGetType(Picture()), kPixRgb) << "a gray picture is made RGB";
        EXPECT_EQ(PaintingRoomBrush->randomFrames, c.random);
        EXPECT_EQ(PictureMiddle(), 0xFF0000u);
    }
}

TEST_F(CrazyLines, TheLibraryButtonStepsThroughTheLibrariesAndWraps) {
    OpenFirst();
    const int start = CrazyLinesLibraryIndex();
    const struct {
        const char* caption;
        int width;
    } steps[] = {{"Library 2", 14}, {"Library 3", 16}, {"Library 4", 18}, {"Library 1", 12}};
    for (const auto& s : steps) {
        Press(17500);
        EXPECT_EQ(Caption(), s.caption);
        ASSERT_NE(Picture(), nullptr);
        EXPECT_EQ(FrameGetWidth(Picture()), s.width) << s.caption;
        // The icon keeps the module it draws from in its window data. Any module but the program's
        // own means a library was opened.
        const HMODULE shown = winlayer::HandleFromValue<HMODULE>(
            static_cast<uint32_t>(GetWindowLong(GetDlgItem(panel, 17501), 12)));
        EXPECT_NE(shown, App().instance) << "the icons show the library's pictures";
    }
    EXPECT_EQ(CrazyLinesLibraryIndex(), start + 4) << "the index grows; the lookup wraps";
}

// Loading recolours the picture, so a press reloads it when, and only when, the primary colour
// is not the one of the last load. A mark in the loaded picture tells whether it was loaded
// again.
TEST_F(CrazyLines, APressReloadsThePictureOnlyAfterThePrimaryChanged) {
    OpenFirst();
    struct Case {
        uint8_t r, g, b;
        bool reloaded;
    };
    // The mark at 6,6 is the very pixel PictureMiddle reads in a 12-pixel picture, so an untouched
    // picture answers 010203. Blue 254 after 255 shows that a difference of one is enough to
    // reload.
    const Case cases[] = {{255, 0, 0, false}, {255, 0, 0, false}, {0, 0, 255, true},
                          {0, 0, 255, false}, {0, 0, 254, true},  {255, 0, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.r) << "," << int(c.g) << "," << int(c.b));
        ASSERT_NE(Picture(), nullptr);
        uint8_t* mark = FrameGetPixelPtr(Picture(), 6, 6, 1);
        mark[0] = 1, mark[1] = 2, mark[2] = 3;
        Primary(c.r, c.g, c.b);
        ASSERT_EQ(HitTest(100, 100), 1);
        const uint32_t expected = (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
        EXPECT_EQ(PictureMiddle(), c.reloaded ? expected : 0x010203u);
    }
}

TEST_F(CrazyLines, AStrokeStampsThePictureInThePrimaryColour) {
    OpenFirst();
    Primary(0, 0, 255);
    const std::vector<uint32_t> before = PagePixels();
    PaintingRoomStandIn::Drag({{100, 100}, {140, 100}, {180, 100}});
    std::vector<uint32_t> after = PagePixels();
    int blue = 0, other = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        const int x = int(i % 480), y = int(i / 480);
        if (after[i] == 0x0000FFu) ++blue;
        // The 12-pixel picture reaches about 6 pixels round the path from 100 to 180, roughly 94
        // to 186. The limits leave a few pixels to spare.
        if (x < 90 || x > 190 || y < 90 || y > 110) ++other;
    }
    EXPECT_GT(blue, 0);
    EXPECT_EQ(other, 0) << "only pixels along the stroke change";
}

// The empty folder is set before the panel opens, as the libraries are looked up from there. The
// brush is asserted first, since Picture() would also be null without one.
TEST_F(CrazyLines, WithoutLibrariesTheProgramModuleServesAndTheBrushHasNoPicture) {
    UseCd(testsupport::MakeTempFolder("crazy_empty_cd"));
    OpenPanel(2);
    ASSERT_NE(PaintingRoomBrush, nullptr);
    EXPECT_EQ(Picture(), nullptr);
    const HMODULE shown = winlayer::HandleFromValue<HMODULE>(
        static_cast<uint32_t>(GetWindowLong(GetDlgItem(panel, 17501), 12)));
    EXPECT_EQ(shown, App().instance);
    Press(17500);
    Press(17505);
    EXPECT_EQ(Picture(), nullptr);
    Primary(0, 0, 0);
    EXPECT_EQ(HitTest(100, 100), 1) << "the brush paints without a picture";
}

} // namespace
