// The text tool and the sticker transform tool on the built data set, in the Daubel painting
// room on a new blank picture: the text tool chosen by its button shows the caret at (10, 50)
// without a click; "Hi" and Enter commit a text object in the primary colour; a drag on the page
// carries the next line. A sticker from the stickers tool is placed, mirrored twice (the same
// pixels), grown once (the box scaled by 10/9 about its centre) and tacked down into the page.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/app_state.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "harness.h"
#include "resources/resource.h"
#include "rooms/room_manager.h"
#include "toolkit/colors.h"
#include "toolkit/tool_state.h"
#include "tools/text/text_draw.h"
#include "tools/text/text_engine.h"
#include "tools/transform_tool.h"
#include "ui/dialog_registry.h"
#include "win/headless.h"
#include "win/win32.h"

#ifdef DAUBEL_DATA_SET

namespace {

constexpr int kMainRoom = 16033, kDaubelRoom = 4220;
constexpr int kTextTool = 10130, kTransformTool = 10131;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kInk = 0x0000FF; // the primary colour the text is typed in
// The stickers tool's button, its Daubel-side panel and the car of its first library, a sticker
// that is not the same mirrored.
constexpr int kStickersTool = 10126, kStickersPanelDaubel = 4227, kCarSticker = 17308;

struct TextTransform : ::testing::Test {
    void SetUp() override {
        winlayer::HeadlessClearRecords(); // the boxes counted are this scenario's own
        e2e::Data();
        e2e::WriteSetupFile();
        e2e::PresetOption("bNoTheme", 1);
        e2e::PresetOption("Hints", 0);
    }
    void TearDown() override { winlayer::HeadlessClearRecords(); }
};

POINT OnScreen(int32_t x, int32_t y) {
    ViewPictureToWindow(&x, &y);
    POINT p{x, y};
    ClientToScreen(PicWndCurrentWindow(), &p);
    return p;
}

POINT InWindow(int32_t x, int32_t y) {
    ViewPictureToWindow(&x, &y);
    return POINT{x, y};
}

RECT ScreenRect(const InclusiveRect& r) {
    const POINT a = OnScreen(r.left, r.top), b = OnScreen(r.right, r.bottom);
    return RECT{a.x, a.y, b.x + 1, b.y + 1};
}

uint32_t ScreenAt(int32_t x, int32_t y) {
    const POINT p = OnScreen(x, y);
    return e2e::Pixel(p.x, p.y);
}

uint32_t PagePixel(int32_t x, int32_t y) {
    ImageFrame* page = DocPageImage(PicWndCurrentDoc());
    const uint8_t* p = page ? FrameGetPixelPtr(page, x, y, 0) : nullptr;
    return p ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : 0xDEADu;
}

void ClickControl(int dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(DlgFind(dialog), id), &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    winlayer::HeadlessMouseMove(x, y);
    winlayer::HeadlessClick(x, y);
}

void ClickPicture(int32_t x, int32_t y) {
    const POINT p = OnScreen(x, y);
    winlayer::HeadlessMouseMove(p.x, p.y);
    winlayer::HeadlessClick(p.x, p.y);
}

// One edge of the box scaled by 10/9 about its centre, in whole pixels.
int Grown(int edge, int low, int high) {
    const double centre = (low + high) / 2.0;
    return int(std::lround(centre + (edge - centre) * 10.0 / 9.0));
}

// What the text object's mask says against what the screen shows over its rectangle: pixels of
// full coverage not in the ink colour, and pixels of no coverage not white.
std::vector<std::string> TextPixelsAmiss(const PictureObject* text) {
    std::vector<std::string> amiss;
    const ImageFrame* mask = text->mask ? text->mask->coverage.image : nullptr;
    if (!mask) return {"no mask"};
    int inked = 0;
    for (int y = text->rect.top; y <= text->rect.bottom; ++y)
        for (int x = text->rect.left; x <= text->rect.right; ++x) {
            const uint8_t* m = FrameGetPixelPtr(const_cast<ImageFrame*>(mask), x - text->rect.left,
                                                y - text->rect.top, 0);
            if (!m || (*m != 0 && *m != 255)) continue;
            const uint32_t want = *m ? kInk : kWhite;
            inked += *m != 0;
            if (ScreenAt(x, y) != want && amiss.size() < 8)
                amiss.push_back(std::to_string(x) + "," + std::to_string(y) + " " +
                                std::to_string(ScreenAt(x, y)));
        }
    if (inked == 0) amiss.push_back("no ink");
    return amiss;
}

} // namespace

TEST_F(TextTransform, TypedLineDraggedAndAStickerMirroredGrownAndTackedDown) {
    bool daubel = false;
    int textTool = 0, transformTool = 0;
    POINT caret{-1, -1}, expectedCaret{-2, -2};
    std::vector<int> fontButtonsShown;
    int objectsBeforeText = 0, objectsAfterText = 0, textKind = -1;
    std::vector<std::string> textAmiss;
    uint32_t beside = 0, underCaretLine = 0;
    POINT nextLine{}, movedLine{};
    PictureObject* sticker = nullptr;
    InclusiveRect box{}, grown{};
    uint32_t placed = 0, placedAgain = 0, mirroredOnce = 0, shownGrown = 0, tackedGrown = 1;
    int stickersTool = 0, inkedOnPage = 0;
    int overlaysAfter = -1;
    std::vector<std::string> pageAmiss;
    std::vector<std::string> boxes;

    winlayer::HeadlessAt(1300, [] { RoomGoTo(App().instance, kMainRoom, 0); });
    winlayer::HeadlessAt(1500, [] { e2e::ClickRegion(kMainRoom, 5050); });
    winlayer::HeadlessAt(2100, [] { e2e::ClickRegion(16002, 5022); }); // paint: a new picture
    winlayer::HeadlessAt(3300, [&] {
        daubel = DlgFind(kDaubelRoom) && IsWindowVisible(DlgFind(kDaubelRoom));
        const RgbTriple ink{0, 0, 255};
        ColorsSetPrimaryRgb(&ink, 1);
        ClickControl(kDaubelRoom, kTextTool);
    });
    // 1. The caret shows at (10, 50) of the picture: its top one above the ascent from there.
    winlayer::HeadlessAt(6000, [&] {
        textTool = ToolGetState()->currentTool;
        GetCaretPos(&caret);
        HFONT font =
            TextMakeFont(TextGetSettings().fontIndex, TextGetSettings().size, kFixedOne, 1);
        HDC dc = GetDC(PicWndCurrentWindow());
        HGDIOBJ old = SelectObject(dc, font);
        TEXTMETRIC tm{};
        GetTextMetrics(dc, &tm);
        SelectObject(dc, old);
        ReleaseDC(PicWndCurrentWindow(), dc);
        DeleteObject(font);
        expectedCaret = InWindow(10, 50 + 1 - tm.tmAscent);
        for (int id = IDC_TEXT_FONT_FIRST; id <= IDC_TEXT_FONT_LAST; ++id)
            if (IsWindowVisible(GetDlgItem(DlgFind(IDD_TEXT_PANEL_2), id)))
                fontButtonsShown.push_back(id);
        objectsBeforeText = DocCountObjects(PicWndCurrentDoc());
        winlayer::HeadlessTypeText("Hi");
    });
    // 2. Enter commits the line as a text object.
    winlayer::HeadlessAt(6300, [] { winlayer::HeadlessKeyPress(VK_RETURN); });
    winlayer::HeadlessAt(6600, [&] {
        objectsAfterText = DocCountObjects(PicWndCurrentDoc());
        const PictureObject* top = DocNextObject(PicWndCurrentDoc(), nullptr, 0, 0);
        if (top && objectsAfterText > objectsBeforeText) {
            textKind = top->kind;
            textAmiss = TextPixelsAmiss(top);
            beside = ScreenAt(top->rect.right + 3, (top->rect.top + top->rect.bottom) / 2);
            underCaretLine = PagePixel(top->rect.left + 1, top->rect.top + 1);
        }
        // 3. A drag on the bare page carries the next line by the drag.
        nextLine = POINT{TextGetInput().originX, TextGetInput().originY};
        const POINT a = OnScreen(300, 250), b = OnScreen(340, 270);
        winlayer::HeadlessMouseMove(a.x, a.y);
        winlayer::HeadlessMouseDown(a.x, a.y);
        winlayer::HeadlessMouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        winlayer::HeadlessMouseMove(b.x, b.y);
        winlayer::HeadlessMouseUp(b.x, b.y);
    });
    // 4. A sticker from the stickers tool: its button, then the car's picture in the panel.
    winlayer::HeadlessAt(7000, [&] {
        movedLine = POINT{TextGetInput().originX, TextGetInput().originY};
        ClickControl(kDaubelRoom, kStickersTool);
    });
    winlayer::HeadlessAt(8500, [&] {
        stickersTool = ToolGetState()->currentTool;
        HWND panel = DlgFind(kStickersPanelDaubel);
        SendMessage(panel, WM_COMMAND, WPARAM(kCarSticker), LPARAM(GetDlgItem(panel, kCarSticker)));
        // The topmost object, above the text line.
        sticker = DocNextObject(PicWndCurrentDoc(), nullptr, 0, 0);
        if (sticker && sticker->kind != kObjectText) box = sticker->rect;
    });
    winlayer::HeadlessAt(8900, [&] {
        placed = e2e::RegionChecksum(ScreenRect(box));
        ClickControl(kDaubelRoom, kTransformTool);
    });
    // 5. Mirror twice, then grow once.
    winlayer::HeadlessAt(11600, [&] {
        transformTool = ToolGetState()->currentTool;
        ClickControl(IDD_XFORM_PANEL, IDC_XFORM_FIRST); // mirror
    });
    // The clicks on the sticker lie further apart than a double click.
    winlayer::HeadlessAt(
        11900, [&] { ClickPicture((box.left + box.right) / 2, (box.top + box.bottom) / 2); });
    winlayer::HeadlessAt(12700, [&] {
        mirroredOnce = e2e::RegionChecksum(ScreenRect(box));
        ClickPicture((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    });
    winlayer::HeadlessAt(13500, [&] {
        placedAgain = e2e::RegionChecksum(ScreenRect(box));
        ClickControl(IDD_XFORM_PANEL, IDC_XFORM_FIRST + 1); // grow
    });
    winlayer::HeadlessAt(
        14300, [&] { ClickPicture((box.left + box.right) / 2, (box.top + box.bottom) / 2); });
    // 6. Tack Down.
    winlayer::HeadlessAt(15100, [&] {
        if (sticker) grown = sticker->rect;
        shownGrown = e2e::RegionChecksum(ScreenRect(grown));
        ClickControl(IDD_XFORM_PANEL, IDC_XFORM_TACK);
    });
    winlayer::HeadlessAt(15600, [&] {
        overlaysAfter = DocCountOverlays(PicWndCurrentDoc());
        // The page now holds what the grown sticker showed, and nothing around it.
        tackedGrown = e2e::RegionChecksum(ScreenRect(grown));
        for (int32_t y = grown.top; y <= grown.bottom; ++y)
            for (int32_t x = grown.left; x <= grown.right; ++x)
                inkedOnPage += PagePixel(x, y) != kWhite;
        const int midY = (grown.top + grown.bottom) / 2, midX = (grown.left + grown.right) / 2;
        const POINT outside[] = {
            {grown.left - 2, midY}, {grown.right + 2, midY}, {midX, grown.bottom + 2}};
        for (const POINT& p : outside)
            if (PagePixel(p.x, p.y) != kWhite)
                pageAmiss.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + " " +
                                    std::to_string(PagePixel(p.x, p.y)));
        for (const winlayer::MessageBoxRecord& b : winlayer::HeadlessMessageBoxes())
            boxes.push_back(b.text);
    });
    e2e::CloseAt(15900);
    EXPECT_EQ(e2e::RunProgram(1000), 0);

    EXPECT_TRUE(daubel);
    EXPECT_EQ(textTool, kTextTool);
    EXPECT_EQ(caret.x, expectedCaret.x);
    EXPECT_EQ(caret.y, expectedCaret.y);
    // The six bundled faces take the first six font buttons.
    EXPECT_EQ(fontButtonsShown, (std::vector<int>{17601, 17602, 17603, 17604, 17605, 17606}));
    EXPECT_EQ(objectsAfterText, objectsBeforeText + 1);
    EXPECT_EQ(textKind, kObjectText);
    EXPECT_EQ(textAmiss, std::vector<std::string>{});
    EXPECT_EQ(beside, kWhite);
    EXPECT_EQ(underCaretLine, kWhite) << "the text is an object, the page stays white";
    EXPECT_EQ(movedLine.x - nextLine.x, 40);
    EXPECT_EQ(movedLine.y - nextLine.y, 20);
    EXPECT_EQ(stickersTool, kStickersTool);
    ASSERT_NE(sticker, nullptr);
    EXPECT_GT(box.right - box.left, 10) << "the car lies on the page: " << box.left << ","
                                        << box.top << "-" << box.right << "," << box.bottom;
    EXPECT_EQ(transformTool, kTransformTool);
    EXPECT_NE(mirroredOnce, placed);
    EXPECT_EQ(placedAgain, placed);
    EXPECT_NEAR(grown.left, Grown(box.left, box.left, box.right), 1);
    EXPECT_NEAR(grown.right, Grown(box.right, box.left, box.right), 1);
    EXPECT_NEAR(grown.top, Grown(box.top, box.top, box.bottom), 1);
    EXPECT_NEAR(grown.bottom, Grown(box.bottom, box.top, box.bottom), 1);
    EXPECT_EQ(overlaysAfter, 0);
    EXPECT_EQ(tackedGrown, shownGrown) << "the page shows the grown sticker as it was shown";
    EXPECT_GT(inkedOnPage, 100);
    EXPECT_EQ(pageAmiss, std::vector<std::string>{});
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

#endif
