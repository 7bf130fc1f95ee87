// Printing a picture: where it lands on the page, the printed PDF read back with pdftoppm, the
// kept printer and its dialogs, cancelling, and the failures with their warnings.
#include "document/printing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/app_state.h"
#include "core/warnings.h"
#include "document/doc_objects.h"
#include "pdf_raster.h"
#include "picture_fixture.h"
#include "program_module.h"
#include "resources/resource.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

// The toy stand-in leaves another error behind when it goes, as any call may: a failed print
// must still report the error of the step that failed.
LRESULT CALLBACK Plain(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_DESTROY) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return DefWindowProc(w, m, wp, lp);
}

struct Printing : PictureFixture {
    HWND owner = nullptr;
    PictureDoc picture{};
    size_t printedBefore = 0;

    void SetUp() override {
        PictureFixture::SetUp();
        App().instance = UseProgramModule();
        std::strcpy(App().caption, "Daubel");
        MsgClearShownBoxes();
        // Stand-ins for the room dialog class and the toy control of dialog 4100.
        WNDCLASS room{};
        room.lpfnWndProc = DefDlgProc;
        room.cbWndExtra = DLGWINDOWEXTRA;
        room.lpszClassName = "DAUBEL_ROOM";
        room.hInstance = App().instance;
        RegisterClass(&room);
        WNDCLASS toy{};
        toy.lpfnWndProc = Plain;
        toy.cbWndExtra = 24;
        toy.lpszClassName = "toy";
        toy.hInstance = App().instance;
        RegisterClass(&toy);
        owner = CreateWindowEx(0, "toy", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr,
                               nullptr, App().instance, nullptr);
        ASSERT_NE(owner, nullptr);
        // A 48 x 36 picture: red left half, blue right half, a black 8 x 6 block at (4, 3).
        ImageFrame* page = FrameCreate(kPixRgb, 48, 36, 75);
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 48; ++x) {
                uint8_t* p = FrameGetPixelPtr(page, x, y, 1);
                const bool black = x >= 4 && x < 12 && y >= 3 && y < 9;
                p[0] = black ? 0 : x < 24 ? 255 : 0;
                p[1] = 0;
                p[2] = black ? 0 : x < 24 ? 0 : 255;
            }
        DocAddPageObject(&picture, page, nullptr, nullptr);
        picture.width = 48, picture.height = 36;
        Printer(300, 150);
        ASSERT_NE(PrintGetDefaultPrinter(), nullptr);
        printedBefore = winlayer::HeadlessPrintedFiles().size();
    }
    void TearDown() override {
        winlayer::HeadlessSetPrintCallHook(nullptr);
        PrintFreePrinter();
        DocDeleteObjects(&picture, nullptr, 0);
        DestroyWindow(owner);
        App().caption[0] = 0;
        PictureFixture::TearDown();
    }
    // A headless printer of 100 dots per inch with the printable area given, 10-dot margins.
    static void Printer(int width, int height, std::vector<std::string> printers = {}) {
        winlayer::HeadlessPrinterSetup setup;
        setup.dpiX = setup.dpiY = 100;
        setup.printableWidth = width, setup.printableHeight = height;
        setup.marginX = setup.marginY = 10;
        setup.printers = std::move(printers);
        winlayer::HeadlessSetPrinter(setup);
    }
    static UINT LastBox() { return MsgShownBoxes().empty() ? 0 : MsgShownBoxes().back().id; }
    // PDF files printed by this test.
    size_t Printed() const { return winlayer::HeadlessPrintedFiles().size() - printedBefore; }
};

} // namespace

TEST_F(Printing, ThePictureIsFittedToThePrintableAreaAndPlaced) {
    // A 480 x 360 picture at 50 pixels per inch is 9.6 x 7.2 inches.
    PrintingSize size{{0, 0, 479, 359}, 50, FixDiv(480, 50), FixDiv(360, 50)};
    struct Case {
        int width, height, dpi, placement;
        RECT place;
    } cases[] = {
        // 600 dpi: natural 5,760 x 4,320, fitted by 0.8333 to 4,800 x 3,600.
        {4800, 6600, 600, 0, {0, 1500, 4800, 5100}},
        {4800, 6600, 600, kPrintPlaceTop, {0, 0, 4800, 3600}},
        {4800, 6600, 600, kPrintPlaceBottom, {0, 3000, 4800, 6600}},
        {4800, 6600, 600, kPrintPlaceTop | kPrintPlaceBottom, {0, 0, 4800, 3600}},
        // The height decides: 667 x 500, x = (1000 - 667) / 2.
        {1000, 500, 600, 0, {166, 0, 833, 500}},
    };
    for (const Case& c : cases) {
        const RECT r = PrintPlacePicture(c.width, c.height, c.dpi, c.dpi, size, c.placement);
        EXPECT_EQ(r.left, c.place.left) << c.width << " " << c.placement;
        EXPECT_EQ(r.top, c.place.top) << c.width << " " << c.placement;
        EXPECT_EQ(r.right, c.place.right) << c.width << " " << c.placement;
        EXPECT_EQ(r.bottom, c.place.bottom) << c.width << " " << c.placement;
    }
    PrintPictureSize(&picture);
    EXPECT_EQ(PrintGetState().size.rect.right, 47);
    EXPECT_EQ(PrintGetState().size.resolution, 50);
    EXPECT_EQ(PrintGetState().size.inchesAcross, FixDiv(48, 50));
}

TEST_F(Printing, ThePrintedPageShowsThePicture) {
    if (!pdftest::HavePdfToPpm()) GTEST_SKIP() << "pdftoppm is not installed";
    struct Case {
        int width, height, placement;
        int left, top; // of the 200 x 150 picture on the paper (margins included)
    } cases[] = {
        {300, 150, 0, 10 + 50, 10}, // the height decides; centred across
        {200, 300, 0, 10, 10 + 75}, // the width decides; centred down
        {200, 300, kPrintPlaceTop, 10, 10},
        {200, 300, kPrintPlaceBottom, 10, 10 + 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement * 1000 + c.width);
        Printer(c.width, c.height);
        const size_t before = Printed();
        ASSERT_EQ(PrintPicture(owner, &picture, c.placement), 1);
        EXPECT_TRUE(MsgShownBoxes().empty());
        EXPECT_TRUE(IsWindowEnabled(owner));
        EXPECT_EQ(PrintGetState().abortDialog, nullptr);
        ASSERT_EQ(Printed(), before + 1);
        const std::string& file = winlayer::HeadlessPrintedFiles().back();
        EXPECT_NE(file.find("Daubel Picture"), std::string::npos);
        pdftest::Raster page = pdftest::RenderPdfPage(file, 100);
        ASSERT_EQ(page.width, c.width + 20);
        ASSERT_EQ(page.height, c.height + 20);
        // A picture pixel is 200 / 48 dots across and 150 / 36 down: probe cell centres.
        auto at = [&](int px, int py) {
            return page.At(c.left + (px * 200 + 100) / 48, c.top + (py * 150 + 75) / 36);
        };
        EXPECT_EQ(at(1, 1), 0xFF0000u);
        EXPECT_EQ(at(20, 30), 0xFF0000u);
        EXPECT_EQ(at(30, 1), 0x0000FFu);
        EXPECT_EQ(at(47, 35), 0x0000FFu);
        EXPECT_EQ(at(5, 4), 0x000000u);
        EXPECT_EQ(at(11, 8), 0x000000u);
        EXPECT_EQ(at(12, 9), 0xFF0000u);
        EXPECT_EQ(page.At(5, 5), 0xFFFFFFu); // the margin
        // Beside or above the picture the page stays white.
        if (c.left > 10) {
            EXPECT_EQ(page.At(c.left - 3, c.top + 5), 0xFFFFFFu);
        }
        if (c.top > 10) {
            EXPECT_EQ(page.At(c.left + 100, c.top - 3), 0xFFFFFFu);
        }
    }
}

TEST_F(Printing, FailuresOfThePrintShowTheirWarning) {
    struct Case {
        winlayer::PrintCall call;
        DWORD error;
        UINT warning;
    } cases[] = {
        {winlayer::PrintCall::StartPage, ERROR_OUT_OF_PAPER, IDS_PRINT_NO_PAPER},
        {winlayer::PrintCall::StartDoc, ERROR_NO_SPOOL_SPACE, IDS_PRINT_NO_DISK_SPACE},
        {winlayer::PrintCall::StartDoc, ERROR_GEN_FAILURE, IDS_PRINT_ERROR},
        // The file is written at the end: its failure is no success either.
        {winlayer::PrintCall::EndDoc, ERROR_NO_SPOOL_SPACE, IDS_PRINT_NO_DISK_SPACE},
    };
    for (const Case& c : cases) {
        MsgClearShownBoxes();
        winlayer::HeadlessFailPrintCall(c.call, c.error);
        EXPECT_EQ(PrintPicture(owner, &picture, 0), 0) << c.error;
        EXPECT_EQ(LastBox(), c.warning) << c.error;
        EXPECT_TRUE(IsWindowEnabled(owner));
    }
    EXPECT_EQ(Printed(), 0u);
    // Without a printer: 30081 and nothing printed.
    PrintFreePrinter();
    MsgClearShownBoxes();
    EXPECT_EQ(PrintPicture(owner, &picture, 0), 0);
    EXPECT_EQ(LastBox(), UINT(IDS_PRINTER_PROBLEM));
    EXPECT_EQ(PrintCreateDC(), nullptr);
}

TEST_F(Printing, NoMemoryForTheBitmapPrintsNothingAndSaysSo) {
    winlayer::HeadlessSetPrintCallHook([](winlayer::PrintCall call) {
        if (call == winlayer::PrintCall::StartPage) winlayer::SetMemoryLimit(1);
    });
    EXPECT_EQ(PrintPicture(owner, &picture, 0), 0);
    winlayer::SetMemoryLimit(0);
    EXPECT_EQ(LastBox(), UINT(IDS_NO_MEMORY_OPERATION));
    EXPECT_EQ(Printed(), 0u);
}

TEST_F(Printing, CancelDuringRenderingAbortsWithoutAWord) {
    static HWND printOwner;
    static bool ownerDisabled;
    printOwner = owner;
    ownerDisabled = false;
    winlayer::HeadlessSetPrintCallHook([](winlayer::PrintCall call) {
        if (call != winlayer::PrintCall::StartPage) return;
        ownerDisabled = !IsWindowEnabled(printOwner);
        HWND dialog = PrintGetState().abortDialog;
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(GetDlgItem(dialog, IDCANCEL), nullptr); // the cancel toy
        PostMessage(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(PrintPicture(owner, &picture, 0), 0);
    EXPECT_TRUE(ownerDisabled); // while the print runs
    EXPECT_EQ(PrintGetState().cancelled, 1);
    EXPECT_TRUE(MsgShownBoxes().empty());
    EXPECT_EQ(Printed(), 0u);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(PrintGetState().abortDialog, nullptr);
}

TEST_F(Printing, ThePrintDialogWhenTheSetupFileAsksForIt) {
    ASSERT_TRUE(WritePrivateProfileString("Setup", "UsePrintDialog", "1", "DAUBEL2.INI"));
    winlayer::HeadlessSetPrintDialogAnswers({{false, ""}});
    EXPECT_EQ(PrintPicture(owner, &picture, 0), 0);
    EXPECT_TRUE(MsgShownBoxes().empty());
    EXPECT_EQ(Printed(), 0u);
    ASSERT_EQ(winlayer::HeadlessPrintDialogs().size(), 1u);
    EXPECT_EQ(winlayer::HeadlessPrintDialogs()[0].flags, 0x14010Cu);
    // OK prints, and keeps the printer chosen.
    Printer(300, 150, {"Office"});
    winlayer::HeadlessSetPrintDialogAnswers({{true, "Save as PDF"}});
    EXPECT_EQ(PrintPicture(owner, &picture, 0), 1);
    EXPECT_EQ(Printed(), 1u);
}

TEST_F(Printing, SetupKeepsTheChoiceAndWarnsOnlyOnFailure) {
    Printer(300, 150, {"Office"});
    winlayer::HeadlessSetPrintDialogAnswers({{true, "Office"}, {false, ""}, {true, "Gone"}});
    PrintSetup();
    auto device = [] {
        auto* p = static_cast<const char*>(GlobalLock(PrintGetState().devNames));
        std::string name = p + reinterpret_cast<const DEVNAMES*>(p)->wDeviceOffset;
        GlobalUnlock(PrintGetState().devNames);
        return name;
    };
    EXPECT_EQ(device(), "Office");
    PrintSetup(); // cancelled: nothing said, nothing changed
    EXPECT_TRUE(MsgShownBoxes().empty());
    EXPECT_EQ(device(), "Office");
    PrintSetup(); // a printer that is not there
    EXPECT_EQ(LastBox(), UINT(IDS_PRINTER_PROBLEM));
    EXPECT_EQ(device(), "Office");
}
