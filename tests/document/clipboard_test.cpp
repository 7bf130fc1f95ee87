// Copy and paste through the exchange files and the clipboard: what a copy writes for a
// selection, the page alone and selected objects; the formats rendered on demand; pasting the
// private block (a moving toy stays one) and other programs' bitmaps; placement in the view;
// and the failures of both steps.
#include "document/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/app_state.h"
#include "core/warnings.h"
#include "document/mask_image.h"
#include "document/open_save.h"
#include "document/picture_window.h"
#include "image/display.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "test_support.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// Clipboard data is offered by promise: when another window asks for a promised format, Windows
// sends the owner WM_RENDERFORMAT, and when the owner is destroyed with promises still open,
// WM_RENDERALLFORMATS. Forwarding both to ClipHandleRenderMessage is what lets the fixture's plain
// windows act as clipboard owners. Without it a promised format would come back as null.
LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_RENDERFORMAT || message == WM_RENDERALLFORMATS)
        return ClipHandleRenderMessage(window, message, wParam);
    return DefWindowProc(window, message, wParam, lParam);
}

// Gives each test a document whose page pixels encode their own position, a temporary work folder
// for the exchange files, a 24-bit display and two hidden windows. The window owner offers the
// copies; other plays a second program that reads them or puts its own data on the clipboard. A
// test usually runs export, offer, fetch and paste in that order, each step leaving its result in
// the exchange files, the clipboard or the shared ClipState.
struct Clipboard : PictureFixture {
    std::string host, win;
    HWND owner = nullptr, other = nullptr;
    HDC screen = nullptr;

    void SetUp() override {
        PictureFixture::SetUp();
        UseProgramModule();
        MsgClearShownBoxes();
        host = testsupport::MakeTempFolder("clip");
        // The trailing backslash matters: Win() builds a path by appending the bare file name, and
        // the tests compare the result with the paths the clipboard code makes from workFolder.
        win = winlayer::WinPathFromHost(host) + "\\";
        std::strcpy(App().workFolder, win.c_str());
        winlayer::ScreenRecreate(640, 480, 24);
        screen = GetDC(nullptr);
        // The display is created from the screen's device context after the screen has been remade
        // at 24 bits, so it describes that screen.
        App().display = DispCreate(screen, nullptr, 1, 1);
        WNDCLASS wc{};
        wc.lpfnWndProc = OwnerProc;
        wc.lpszClassName = "ClipOwner";
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "ClipOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        other = CreateWindowEx(0, "ClipOwner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        // The page: pixel (x, y) is (10x, 10y, 7).
        ImageFrame* image = DocPageImage(&doc);
        // Red gives the column and green the row, so one pixel tells where a copied area came
        // from. The largest values on the 20 x 10 page are 190 and 90, which fit in a byte.
        for (int y = 0; y < kPageHeight; ++y)
            for (int x = 0; x < kPageWidth; ++x) {
                uint8_t* p = FrameGetPixelPtr(image, x, y, 1);
                p[0] = uint8_t(10 * x), p[1] = uint8_t(10 * y), p[2] = 7;
            }
        // The clipboard state is shared by the whole process, so paths, kinds and toy numbers from
        // an earlier test are wiped here.
        ClipGetState() = ClipState{};
    }
    // The windows go first: destroying an owner with unrendered promises runs the render handler,
    // which then still finds the display and the work folder in place. The screen's device context
    // is released only after the display made from it is gone.
    void TearDown() override {
        DestroyWindow(owner);
        DestroyWindow(other);
        DispDestroy(App().display);
        App().display = nullptr;
        ReleaseDC(nullptr, screen);
        App().workFolder[0] = 0;
        PictureFixture::TearDown();
    }
    std::string Win(const char* name) const { return win + name; }
    bool Exists(const char* name) const {
        return GetFileAttributes(Win(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    ImageFrame* Read(const char* name, int32_t type = -1) {
        int32_t fileType = kPicTypeUnknown;
        return keep(PicReadImageFile(Win(name).c_str(), type, nullptr, &fileType));
    }
    // Packs the first byte as the highest, so page pixel (4, 2) with bytes 40, 20, 7 reads as
    // 0x281407.
    static uint32_t Rgb(ImageFrame* f, int x, int y) {
        const uint8_t* p = FrameGetPixelPtr(f, x, y, 0);
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
    static int Gray(ImageFrame* f, int x, int y) { return *FrameGetPixelPtr(f, x, y, 0); }
    // A selection of the page: 255 over rect.
    void Select(InclusiveRect rect) {
        // Only the rows inside rect are written and nothing is cleared, so a second call adds to
        // coverage that is already there. The rectangle is inclusive, hence the + 1 in the row
        // length, and must lie within the page.
        MaskImage* mask = DocEnsureSelectionMask(&doc, 0, 0, nullptr);
        for (int y = rect.top; y <= rect.bottom; ++y)
            std::memset(FrameGetPixelPtr(mask->coverage.image, rect.left, y, 1), 255,
                        size_t(rect.right - rect.left + 1));
        // The coverage is written directly into the pixels, so the bounds have to be set by hand
        // to match it.
        mask->bounds = rect;
    }
    // 0 stands for no warning shown since the list was last cleared.
    UINT LastBox() const { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
    // Puts bytes on the clipboard as other's, in one format.
    void PutForeign(UINT format, const std::vector<uint8_t>& bytes) {
        // SetClipboardData wants a movable block and takes it over on success, so it is not freed
        // here.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        ASSERT_TRUE(OpenClipboard(other));
        // Emptying the clipboard while other has it open makes other the owner and drops whatever
        // was offered before, including the promises of an own copy.
        EmptyClipboard();
        SetClipboardData(format, block);
        CloseClipboard();
    }
};

// A packed DIB: 40-byte header, colours, rows as given.
std::vector<uint8_t> Dib(int w, int h, int bits, uint32_t compression, uint32_t sizeImage,
                         std::vector<RGBQUAD> colours, std::vector<uint8_t> rows) {
    // The colour count in the header is the size of the table passed in. With an empty table it is
    // 0, which for 8 bits or fewer means a full table, not none. The image size goes in unchecked,
    // so a test can give 0 or a wrong one.
    BITMAPINFOHEADER hdr{
        40, w, h, 1, WORD(bits), compression, sizeImage, 0, 0, DWORD(colours.size()), 0};
    std::vector<uint8_t> out(sizeof hdr);
    std::memcpy(out.data(), &hdr, sizeof hdr);
    for (const RGBQUAD& q : colours) out.insert(out.end(), {q.rgbBlue, q.rgbGreen, q.rgbRed, 0});
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

} // namespace

TEST_F(Clipboard, CopyOfASelectionWritesItsAreaAndItsMask) {
    // Both edges belong to the area: 9 - 4 + 1 = 6 columns and 5 - 2 + 1 = 4 rows. The files hold
    // just this area, so their pixel (0, 0) is page pixel (4, 2).
    Select({4, 2, 9, 5});
    InclusiveRect bounds{};
    // With null for both paths the export uses the exchange files in the work folder; explicit
    // paths can be passed instead, as the failed copy test does.
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, &bounds, 10719), 1);
    EXPECT_EQ(bounds.left, 4);
    EXPECT_EQ(bounds.bottom, 5);
    ImageFrame* image = Read(kClipImageFile);
    ImageFrame* mask = Read(kClipMaskFile);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(image->width, 6);
    EXPECT_EQ(image->height, 4);
    EXPECT_EQ(Rgb(image, 0, 0), 0x281407u); // page (4, 2)
    EXPECT_EQ(Rgb(image, 5, 3), 0x5A3207u); // page (9, 5)
    EXPECT_EQ(mask->type, kPixGray);
    EXPECT_EQ(mask->width, 6);
    EXPECT_EQ(Gray(mask, 0, 0), 255);
    EXPECT_EQ(Gray(mask, 5, 3), 255);
    // No object was copied: kind and toy number 0; the paths are the exchange files.
    const ClipState& s = ClipGetState();
    EXPECT_EQ(Win(kClipImageFile), s.copyImagePath);
    EXPECT_EQ(Win(kClipMaskFile), s.copyMaskPath);
    EXPECT_EQ(s.kind, 0);
}

TEST_F(Clipboard, CopyOfThePageAloneWritesNoMask) {
    // Starting from ones shows that the export itself sets the bounds to zero when there is no
    // selection, instead of leaving them alone.
    InclusiveRect bounds{1, 1, 1, 1};
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, &bounds, 10719), 1);
    EXPECT_EQ(bounds.left | bounds.top | bounds.right | bounds.bottom, 0);
    ImageFrame* image = Read(kClipImageFile);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, kPageWidth);
    EXPECT_EQ(Rgb(image, 19, 9), 0xBE5A07u);
    EXPECT_FALSE(Exists(kClipMaskFile));
    EXPECT_STREQ(ClipGetState().copyMaskPath, "");
}

TEST_F(Clipboard, MovingToyCopiedAndPastedStaysAMovingToy) {
    // A toy with a round-ish mask (0 in its corners) and a plain sticker without a mask.
    PictureObject* toy = Sticker({3, 2, 8, 6}, 200, 1);
    // One cleared corner makes the mask differ from a full rectangle, so the checks further down
    // can tell whether its shape survived both the copy and the paste.
    std::memset(FrameGetPixelPtr(toy->mask->coverage.image, 0, 0, 1), 0, 1);
    toy->kind = kObjectToy;
    toy->toyNumber = 1234;
    toy->selected = 1;
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
    EXPECT_EQ(ClipGetState().kind, kObjectToy);
    EXPECT_EQ(ClipGetState().toyNumber, 1234);
    ImageFrame* mask = Read(kClipMaskFile);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(Gray(mask, 0, 0), 0);
    EXPECT_EQ(Gray(mask, 1, 0), 255);

    // Only promises are made at this point. The availability checks below do not cause any
    // rendering; the fetch does.
    ASSERT_EQ(ClipOfferFormats(owner), 1);
    EXPECT_EQ(GetClipboardOwner(), owner);
    for (UINT f : {UINT(CF_DIB), UINT(CF_BITMAP), UINT(CF_PALETTE), ClipPrivateFormat()})
        EXPECT_TRUE(IsClipboardFormatAvailable(f)) << f;
    ASSERT_EQ(ClipFetchToFiles(other), 1); // renders the private block through the owner
    // The paste fields are separate from the copy fields checked above: they are filled from the
    // private block, so equal values show that the kind and number travelled through the
    // clipboard.
    EXPECT_EQ(ClipGetState().pasteKind, kObjectToy);
    EXPECT_EQ(ClipGetState().pasteToyNumber, 1234);
    EXPECT_EQ(Win(kClipMaskFile), ClipGetState().pasteMaskPath);

    PictureObject* pasted = ClipPasteObject(&doc);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->kind, kObjectToy);
    EXPECT_EQ(pasted->toyNumber, 1234u);
    // 6 x 5 centred on the 20 x 10 page: left (0 + 19 - 6) / 2 = 6, top (0 + 9 - 5) / 2 = 2.
    EXPECT_EQ(pasted->rect.left, 6);
    EXPECT_EQ(pasted->rect.top, 2);
    EXPECT_EQ(pasted->rect.right, 11);
    EXPECT_EQ(pasted->rect.bottom, 6);
    EXPECT_EQ(Rgb(ObjImage(pasted), 2, 2), 0xC8C8C8u);
    EXPECT_EQ(MaskHitTest(pasted->mask, 0, 0), 0);
    EXPECT_EQ(MaskHitTest(pasted->mask, 3, 3), 255);
    // The new object goes on top of the others and becomes the only selected one; the copied toy,
    // selected until now, no longer counts.
    EXPECT_EQ(doc.objects.last, pasted);
    EXPECT_EQ(DocNextSelected(&doc, nullptr), pasted);
    EXPECT_EQ(DocCountSelected(&doc, nullptr), 1);
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(Clipboard, ObjectsWithoutMasksCoverTheirWholeRectangle) {
    // The plain sticker covers columns 0 to 3 and rows 0 to 3, the masked one columns 6 to 7 and
    // rows 0 to 1. Their union is 8 x 4, in which columns 4 and 5 and the area below the second
    // sticker belong to neither and must stay 0 in the mask.
    PictureObject* plain = Sticker({0, 0, 3, 3}, 50);
    PictureObject* masked = Sticker({6, 0, 7, 1}, 60, 1, 128);
    plain->selected = masked->selected = 1;
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
    ImageFrame* mask = Read(kClipMaskFile);
    ImageFrame* image = Read(kClipImageFile);
    ASSERT_NE(mask, nullptr);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(mask->width, 8); // the union of the two rectangles
    EXPECT_EQ(mask->height, 4);
    EXPECT_EQ(Gray(mask, 0, 3), 255);
    EXPECT_EQ(Gray(mask, 6, 0), 128);
    EXPECT_EQ(Gray(mask, 5, 0), 0); // between them
    EXPECT_EQ(Gray(mask, 7, 3), 0);
    EXPECT_EQ(Rgb(image, 1, 1), 0x323232u);
}

TEST_F(Clipboard, RenderedFormatsCarryTheCopiedPicture) {
    Select({0, 0, 2, 1});
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
    ASSERT_EQ(ClipOfferFormats(owner), 1);
    ASSERT_TRUE(OpenClipboard(other));
    // This request makes Windows send WM_RENDERFORMAT to the owner, which renders the DIB on the
    // spot. The handle stays the clipboard's property, so it is unlocked but not freed.
    HGLOBAL dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(dib, nullptr);
    const auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(h->biWidth, 3);
    EXPECT_EQ(h->biHeight, 2);
    EXPECT_EQ(h->biBitCount, 24);
    // A 24-bit DIB without a colour table has its pixels straight after the header, bottom row
    // first, so these bytes are row y = 1. Pixel (2, 1) starts at byte 6 with blue; its red is 10
    // * 2 = 20.
    const uint8_t* bottomRow = reinterpret_cast<const uint8_t*>(h + 1);
    EXPECT_EQ(bottomRow[3 * 2 + 2], 20); // pixel (2, 1) red, stored B G R
    EXPECT_EQ(bottomRow[3 * 2 + 1], 10);
    // Three pixels take 9 bytes, padded to 12 per row. The check is a lower bound because
    // GlobalSize may report more than was asked for.
    EXPECT_GE(GlobalSize(dib), size_t(40 + 2 * 12));
    GlobalUnlock(dib);
    HBITMAP bitmap = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    BITMAP info{};
    ASSERT_TRUE(GetObject(bitmap, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 3);
    HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(ClipPrivateFormat()));
    ASSERT_NE(block, nullptr);
    // The block names both files: 30 bytes and the two paths.
    EXPECT_EQ(GlobalSize(block), 30 + 2 * (win.size() + 11));
    // The clipboard has to be closed before the owner is destroyed, since an owner answering
    // WM_RENDERALLFORMATS must open it itself.
    CloseClipboard();
    // The owner's end renders whatever is still promised.
    DestroyWindow(owner);
    // Cleared so that TearDown does not pass on the handle of a window that is already gone.
    owner = nullptr;
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

TEST_F(Clipboard, OtherProgramsBitmapsArePastedAfterAnOwnCopy) {
    // An own copy of an area first: it must not stop the paste of another program's picture.
    Select({0, 0, 1, 1});
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
    ASSERT_EQ(ClipOfferFormats(owner), 1);
    // 24 bits, 3 x 2, bottom row first, no image size given: rows are 12 bytes (9 + padding).
    PutForeign(CF_DIB,
               Dib(3, 2, 24, BI_RGB, 0, {}, {1,  2,  3,  4,  5,  6,  7,  8,  9,  0, 0, 0, // bottom
                                             10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0})); // top
    // The foreign DIB is saved as a bitmap file of its own, and the mask path is emptied, so the
    // mask of the earlier copy cannot be applied to this picture.
    ASSERT_EQ(ClipFetchToFiles(owner), 1);
    EXPECT_EQ(Win(kClipBitmapFile), ClipGetState().pasteImagePath);
    EXPECT_STREQ(ClipGetState().pasteMaskPath, "");
    PictureObject* pasted = ClipPasteObject(&doc);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->kind, kObjectPlain);
    EXPECT_EQ(Rgb(ObjImage(pasted), 0, 0), 0x0C0B0Au); // top-left B G R = 10 11 12
    // Pixel (2, 1) is the last of the bottom row, stored as 7, 8, 9 in the order blue, green, red.
    EXPECT_EQ(Rgb(ObjImage(pasted), 2, 1), 0x090807u);
    EXPECT_EQ(MaskHitTest(pasted->mask, 2, 1), 255); // no mask: all of it

    // A bitmap alone (no DIB) is turned into one first.
    HBITMAP bitmap = CreateBitmap(2, 2, 1, 24, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 2, 2};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &all, red);
    DeleteObject(red);
    // A bitmap must not be selected into a device context when it is handed to the clipboard.
    // After SetClipboardData the system owns it, so it is not deleted here either.
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    ASSERT_EQ(ClipFetchToFiles(owner), 1);
    PictureObject* second = ClipPasteObject(&doc);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(Rgb(ObjImage(second), 1, 1), 0xFF0000u);
}

TEST_F(Clipboard, ForeignDibsThatCannotBeTakenAreRefused) {
    // One row of two 8-bit pixels, padded to 4 bytes. The second case claims 100 such rows, 400
    // bytes, with only these 4 behind its colour table.
    const std::vector<uint8_t> row8 = {0, 1, 0, 0};
    struct Case {
        const char* what;
        std::vector<uint8_t> dib;
    } cases[] = {
        {"RLE8 compression", Dib(2, 1, 8, BI_RLE8, 4, {{0, 0, 0, 0}, {255, 255, 255, 0}}, row8)},
        {"rows beyond the block", Dib(2, 100, 8, BI_RGB, 0, {{0, 0, 0, 0}, {1, 1, 1, 0}}, row8)},
        {"colour table beyond the block", Dib(2, 1, 8, BI_RGB, 4, {}, row8)},
        {"header cut short", std::vector<uint8_t>(20, 0)},
    };
    // Byte 32 is the low byte of the header's colour count. A table of 200 entries would need 800
    // bytes, while the whole block is 40 + 4 = 44 bytes.
    cases[2].dib[32] = 200;                   // 200 colours said, none there
    std::vector<uint8_t> core(12 + 6 + 4, 0); // a 12-byte core header
    core[0] = 12;
    for (auto& c : cases) {
        PutForeign(CF_DIB, c.dib);
        EXPECT_EQ(ClipFetchToFiles(owner), 0) << c.what;
    }
    PutForeign(CF_DIB, core);
    EXPECT_EQ(ClipFetchToFiles(owner), 0);
    // Nothing on the clipboard at all.
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(ClipFetchToFiles(owner), 0);
    // Foreign data is refused without a message, unlike a bad private block. SetUp cleared the
    // list, so this one check covers all the refusals above.
    EXPECT_TRUE(MsgShownBoxes().empty());
}

TEST_F(Clipboard, BadPrivateBlocksAreRefusedWithTheirWarning) {
    const std::vector<std::vector<uint8_t>> blocks = {
        {16, 0, 2, 0, 0, 0},                                     // version 2, cut short
        {16, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 0}, // an item past the end
    };
    for (const auto& b : blocks) {
        // Cleared for each block, so that the warning found below was raised by this block and not
        // by the one before.
        MsgClearShownBoxes();
        PutForeign(ClipPrivateFormat(), b);
        EXPECT_EQ(ClipFetchToFiles(owner), 0);
        EXPECT_EQ(LastBox(), UINT(IDS_BAD_PRIVATE_CLIPBOARD));
    }
    char text[256];
    ResLoadStringTo(IDS_BAD_PRIVATE_CLIPBOARD, text);
    EXPECT_STREQ(text, "Unsupported 'QUILLMOOR_BRIVORA' clipboard type.");
}

TEST_F(Clipboard, PasteIsPlacedInTheViewNeverBeforeItsCorner) {
    PictureView view{};
    doc.view = &view;
    struct Case {
        InclusiveRect shown;
        int w, h;
        int32_t left, top;
    } cases[] = {
        {{0, 0, 19, 9}, 4, 4, 7, 2},   // (0 + 19 - 4) / 2 = 7, (0 + 9 - 4) / 2 = 2
        {{0, 0, 19, 9}, 30, 4, 0, 2},  // wider than the view: at its left edge
        {{5, 3, 14, 9}, 40, 20, 5, 3}, // larger both ways: the view's top-left corner
    };
    // The paths are put straight into the state, because the paste works from them and needs no
    // clipboard. For the second case the centring gives (0 + 19 - 30) / 2 = -5, which is raised to
    // the view's left edge 0; for the third it gives -10 and -4, raised to 5 and 3.
    for (const Case& c : cases) {
        view.pictureRect = c.shown;
        ImageFrame* image = keep(Filled(c.w, c.h, 9));
        ASSERT_TRUE(
            PicWriteImageFile(Win("piece.tif").c_str(), image, nullptr, 10719, kPicTypeTiff, 0));
        ClipState& s = ClipGetState();
        std::strcpy(s.pasteImagePath, Win("piece.tif").c_str());
        s.pasteMaskPath[0] = 0;
        PictureObject* o = ClipPasteObject(&doc);
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->rect.left, c.left) << c.w;
        EXPECT_EQ(o->rect.top, c.top) << c.w;
        // An oversized picture is neither scaled nor cropped: the one 30 wide reaches from 0 to
        // 29, past the 20 columns of the page.
        EXPECT_EQ(o->rect.right, c.left + c.w - 1);
    }
    // The view is a local variable, so the document must let go of it before the test returns and
    // the fixture is torn down.
    doc.view = nullptr;
}

TEST_F(Clipboard, FailedPastesAddNothingAndSayWhy) {
    // SetUp left the paste mask path empty, so the first two failures concern the image file
    // alone.
    ClipState& s = ClipGetState();
    // A missing image file, a file that is no image, a mask of another size.
    std::strcpy(s.pasteImagePath, Win("missing.tif").c_str());
    EXPECT_EQ(ClipPasteObject(&doc), nullptr);
    EXPECT_EQ(LastBox(), UINT(IDS_CANNOT_OPEN_IMAGE));
    HANDLE f =
        CreateFile(Win("junk.tif").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    // The bytes start with the signature of a little-endian TIFF, so the file opens and fails only
    // while being read, which gives a different warning from a missing file. The length is written
    // out because the literal contains a NUL: 4 + 7 = 11 bytes.
    WriteFile(f, "II*\0garbage", 11, &n, nullptr);
    // The file was opened without sharing, so it has to be closed before the paste can open it.
    CloseHandle(f);
    std::strcpy(s.pasteImagePath, Win("junk.tif").c_str());
    EXPECT_EQ(ClipPasteObject(&doc), nullptr);
    EXPECT_EQ(LastBox(), UINT(IDS_READ_ERROR));
    ImageFrame* image = keep(Filled(4, 4, 9));
    // Both files are valid by themselves; only the 3 x 3 mask against the 4 x 4 image makes the
    // pair unusable.
    ImageFrame* mask = make(kPixGray, 3, 3);
    ASSERT_TRUE(PicWriteImageFile(Win("i.tif").c_str(), image, nullptr, 10719, kPicTypeTiff, 0));
    ASSERT_TRUE(PicWriteImageFile(Win("m.tif").c_str(), mask, nullptr, 10714, kPicTypeTiff, 0));
    std::strcpy(s.pasteImagePath, Win("i.tif").c_str());
    std::strcpy(s.pasteMaskPath, Win("m.tif").c_str());
    EXPECT_EQ(ClipPasteObject(&doc), nullptr);
    EXPECT_EQ(LastBox(), UINT(IDS_BAD_CLIPBOARD_FORMAT));
    // The test adds no object of its own, so 1 is the count the fixture's document starts with.
    EXPECT_EQ(DocCountObjects(&doc), 1);
}

TEST_F(Clipboard, FailedCopyLeavesNoExchangeFileAndKeepsTheClipboard) {
    Select({0, 0, 3, 3});
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
    ASSERT_EQ(ClipOfferFormats(owner), 1);
    // Taken as a copy, because the state's own buffer could be overwritten by the next export.
    const std::string before = ClipGetState().copyImagePath;
    // The mask is written, then the image cannot be: the mask goes again.
    const std::string mask = Win("m.tif"), image = win + "no such folder\\i.tif";
    EXPECT_EQ(ClipExportSelection(&doc, image.c_str(), mask.c_str(), nullptr, 10719), 0);
    EXPECT_EQ(GetFileAttributes(mask.c_str()), INVALID_FILE_ATTRIBUTES);
    // The state, the owner and the offered formats still belong to the first copy, so a failed
    // export does not cost the user what was copied earlier.
    EXPECT_EQ(before, ClipGetState().copyImagePath);
    EXPECT_EQ(GetClipboardOwner(), owner);
    EXPECT_TRUE(IsClipboardFormatAvailable(ClipPrivateFormat()));
}

TEST_F(Clipboard, ThePaletteOfTheActivePictureIsOfferedAsACopy) {
    ASSERT_NE(App().display, nullptr);
    // LOGPALETTE declares room for a single entry; the two that follow it in this struct make up
    // the three that its count announces.
    struct {
        LOGPALETTE log;
        PALETTEENTRY more[2];
    } three{{0x300, 3, {{10, 20, 30, 0}}}, {{40, 50, 60, 0}, {70, 80, 90, 0}}};
    HPALETTE active = CreatePalette(&three.log);
    // The display's palette is swapped only for this test. It is put back before active is
    // deleted, so the display never holds a deleted palette.
    HPALETTE before = App().display->current.palette;
    App().display->current.palette = active;
    ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
    ASSERT_EQ(ClipOfferFormats(owner), 1);
    ASSERT_TRUE(OpenClipboard(other));
    HPALETTE offered = static_cast<HPALETTE>(GetClipboardData(CF_PALETTE));
    ASSERT_NE(offered, nullptr);
    // The clipboard owns and later deletes what it is given, so handing over the active palette
    // itself would take it away from the display.
    EXPECT_NE(offered, active); // a palette of the clipboard's own
    PALETTEENTRY entries[4] = {};
    // Four entries are asked for and three come back, which shows that the copy has the size of
    // the original.
    EXPECT_EQ(GetPaletteEntries(offered, 0, 4, entries), 3u);
    EXPECT_EQ(entries[2].peRed, 70);
    EXPECT_EQ(entries[2].peBlue, 90);
    CloseClipboard();
    App().display->current.palette = before;
    DeleteObject(active);
}

TEST_F(Clipboard, RoundTripsOfThePageASelectionAndASticker) {
    struct Case {
        const char* what;
        int select;       // 0 the page, 1 a selection of (2, 1)-(5, 3), 2 a sticker
        int w, h;         // of the pasted object
        uint32_t topLeft; // its first pixel
        int maskCorner;   // its mask there
    } cases[] = {
        {"the page", 0, 20, 10, 0x000007, 255},
        {"a selection", 1, 4, 3, 0x140A07, 255},
        {"a sticker", 2, 3, 2, 0x969696, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the selection of the second case would still be in place when the third one
        // copies its sticker.
        DocSetSelectionMask(&doc, nullptr);
        PictureObject* sticker = nullptr;
        if (c.select == 1) Select({2, 1, 5, 3});
        if (c.select == 2) {
            sticker = Sticker({10, 5, 12, 6}, 150, 1, 128);
            sticker->selected = 1;
        }
        ASSERT_EQ(ClipExportSelection(&doc, nullptr, nullptr, nullptr, 10719), 1);
        // The copy is already in the exchange files, so the later steps do not depend on the
        // sticker still being selected.
        if (sticker) sticker->selected = 0;
        ASSERT_EQ(ClipOfferFormats(owner), 1);
        ASSERT_EQ(ClipFetchToFiles(owner), 1);
        PictureObject* pasted = ClipPasteObject(&doc);
        ASSERT_NE(pasted, nullptr);
        EXPECT_EQ(pasted->rect.right - pasted->rect.left + 1, c.w);
        EXPECT_EQ(pasted->rect.bottom - pasted->rect.top + 1, c.h);
        EXPECT_EQ(Rgb(ObjImage(pasted), 0, 0), c.topLeft);
        EXPECT_EQ(MaskHitTest(pasted->mask, 0, 0), c.maskCorner);
        EXPECT_EQ(pasted->kind, kObjectPlain);
        // A pasted object is left selected, and the next export would copy it instead of the page
        // or the selection, so each case removes what it added.
        DocRemoveObject(&doc, pasted);
        if (sticker) DocRemoveObject(&doc, sticker);
    }
    EXPECT_TRUE(MsgShownBoxes().empty());
}
