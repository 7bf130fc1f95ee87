// Printing: the printer dialogs and their blocks, printer DCs and their page geometry, pages
// rendered into PDF files (read back with pdftoppm), the job program, and the failures a
// document call can report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "outside_tools.h"
#include "pdf_raster.h"
#include "win/headless.h"
#include "win/win32.h"

namespace {

std::string NamesDevice(HGLOBAL names) {
    auto* p = static_cast<const char*>(GlobalLock(names));
    std::string device = p + reinterpret_cast<const DEVNAMES*>(p)->wDeviceOffset;
    GlobalUnlock(names);
    return device;
}

PRINTDLG Record(DWORD flags) {
    PRINTDLG pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = flags;
    return pd;
}

HDC PrinterDc(const char* name, short paper = 0, short dpi = 0) {
    DEVMODE mode{};
    if (paper) mode.dmFields |= DM_PAPERSIZE, mode.dmPaperSize = paper;
    if (dpi) mode.dmFields |= DM_PRINTQUALITY, mode.dmPrintQuality = dpi;
    return CreateDC("winspool", name, nullptr, &mode);
}

// A small page: 100 dpi, 200 x 150 printable, 10-pixel margins.
void SmallPage(std::vector<std::string> printers = {}, std::string program = "") {
    winlayer::HeadlessPrinterSetup setup;
    setup.dpiX = setup.dpiY = 100;
    setup.printableWidth = 200, setup.printableHeight = 150;
    setup.marginX = setup.marginY = 10;
    setup.printers = std::move(printers);
    setup.jobProgram = std::move(program);
    winlayer::HeadlessSetPrinter(setup);
}

void FillBox(HDC dc, int left, int top, int right, int bottom, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// What a shown dialog's test does once the dialog is up.
std::function<void(HWND)>& DialogAction() {
    static std::function<void(HWND)> action;
    return action;
}

void CALLBACK ActOnDialog(HWND, UINT, UINT_PTR id, DWORD) {
    HWND dialog = GetActiveWindow();
    if (!dialog || !GetDlgItem(dialog, 1139)) return;
    KillTimer(nullptr, id);
    DialogAction()(dialog);
}

} // namespace

TEST(PrintDialog, DefaultPrinterSetupChoiceAndCancel) {
    winlayer::HeadlessPrinterSetup setup;
    winlayer::HeadlessSetPrinter(setup);
    PRINTDLG pd = Record(PD_RETURNDEFAULT);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(NamesDevice(pd.hDevNames), "Save as PDF");
    auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    EXPECT_EQ(names->wDefault, DN_DEFAULTPRN);
    EXPECT_STREQ(reinterpret_cast<const char*>(names) + names->wDriverOffset, "winspool");
    GlobalUnlock(pd.hDevNames);
    auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    EXPECT_STREQ(reinterpret_cast<const char*>(mode->dmDeviceName), "Save as PDF");
    EXPECT_EQ(mode->dmSize, sizeof(DEVMODE));
    EXPECT_EQ(mode->dmPrintQuality, 300);
    GlobalUnlock(pd.hDevMode);
    // Asking for the default with blocks in hand is an error, not a dialog.
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(PDERR_RETDEFFAILURE));

    // Setup: the answer picks another printer; the caller's blocks are reused.
    setup.printers = {"Office"};
    winlayer::HeadlessSetPrinter(setup);
    HGLOBAL keptNames = pd.hDevNames, keptMode = pd.hDevMode;
    pd.Flags = PD_PRINTSETUP;
    winlayer::HeadlessSetPrintDialogAnswers({{true, "Office"}, {false, ""}});
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(pd.hDevNames, keptNames);
    EXPECT_EQ(pd.hDevMode, keptMode);
    EXPECT_EQ(NamesDevice(pd.hDevNames), "Office");
    // A cancel fails without an extended error and leaves the blocks as they were.
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(NamesDevice(pd.hDevNames), "Office");
    const auto& records = winlayer::HeadlessPrintDialogs();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].flags, DWORD(PD_PRINTSETUP));
    EXPECT_TRUE(records[0].ok);
    EXPECT_FALSE(records[1].ok);
    // A record of the wrong size is refused.
    pd.lStructSize = 66;
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), DWORD(CDERR_STRUCTSIZE));
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
}

TEST(PrintDialog, ReturnsADcForTheChosenPrinter) {
    SmallPage();
    PRINTDLG pd = Record(PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES |
                         PD_HIDEPRINTTOFILE);
    ASSERT_TRUE(PrintDlg(&pd)); // no answer waiting: OK with the default
    ASSERT_NE(pd.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 200);
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
}

TEST(PrinterDc, PageGeometryFromPaperAndResolution) {
    struct Case {
        short paper, dpi;
        int paperWidth, paperHeight, horzRes, vertRes, offset;
    };
    // A4 is 210 x 297 mm, Letter 8.5 x 11 in; a quarter inch of margin on every side.
    const Case cases[] = {
        {DMPAPER_A4, 300, 2480, 3508, 2330, 3358, 75},
        {DMPAPER_LETTER, 300, 2550, 3300, 2400, 3150, 75},
        {DMPAPER_LETTER, 600, 5100, 6600, 4800, 6300, 150},
    };
    for (const Case& c : cases) {
        HDC dc = PrinterDc("Save as PDF", c.paper, c.dpi);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), c.paperWidth) << c.paper << " " << c.dpi;
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.paperHeight);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), c.horzRes);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.vertRes);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), c.offset);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), c.dpi);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
        DeleteDC(dc);
    }
    // Only the printers offered make DCs.
    EXPECT_EQ(PrinterDc("No such printer"), nullptr);
}

TEST(PrinterDc, PagesBecomeAPdfThatShowsWhatWasDrawn) {
    if (!pdftest::HavePdfToPpm()) GTEST_SKIP() << "pdftoppm is not installed";
    SmallPage();
    HDC dc = PrinterDc("Save as PDF");
    ASSERT_NE(dc, nullptr);
    int aborts = 0;
    static int* counter;
    counter = &aborts;
    ASSERT_GT(SetAbortProc(dc, [](HDC, int) -> BOOL { return ++*counter > 0; }), 0);
    DOCINFO info{sizeof(DOCINFO), "Two pages", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    // Nothing draws outside a page.
    FillBox(dc, 0, 0, 200, 150, RGB(0, 0, 0));
    ASSERT_GT(StartPage(dc), 0);
    FillBox(dc, 20, 30, 60, 70, RGB(255, 0, 0));
    // A DIB stretched to twice its size, as the printing bitmap is sent.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD colors[2];
    } bmi{{sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 2, 0},
          {{255, 0, 0, 0}, {0, 255, 0, 0}}};
    const uint8_t bits[8] = {0, 1, 0, 0, 1, 0, 0, 0}; // bottom row blue green, top green blue
    EXPECT_EQ(StretchDIBits(dc, 100, 40, 40, 40, 0, 0, 2, 2, bits,
                            reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, SRCCOPY),
              2);
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(StartPage(dc), 0);
    FillBox(dc, 0, 0, 200, 150, RGB(0, 0, 255));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(aborts, 2); // once a page
    DeleteDC(dc);

    const auto& files = winlayer::HeadlessPrintedFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("Two pages.pdf"), std::string::npos);
    EXPECT_EQ(pdftest::PdfPageCount(files[0]), 2);
    // At the printer's resolution a pixel of the page is a pixel of the rendering, moved by the
    // margin; the paper is 220 x 170.
    pdftest::Raster page = pdftest::RenderPdfPage(files[0], 100);
    ASSERT_EQ(page.width, 220);
    ASSERT_EQ(page.height, 170);
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {5, 5, 0xFFFFFF},    // margin
        {15, 15, 0xFFFFFF},  // printable area, untouched: white
        {31, 41, 0xFF0000},  // the red box's first pixel
        {69, 79, 0xFF0000},  // its last
        {71, 81, 0xFFFFFF},  // just past it
        {112, 52, 0x00FF00}, // the DIB's top-left quarter: green
        {132, 52, 0x0000FF}, // top-right: blue
        {112, 72, 0x0000FF}, // bottom-left: blue
        {132, 72, 0x00FF00}, // bottom-right: green
    };
    for (const Probe& p : probes) EXPECT_EQ(page.At(p.x, p.y), p.rgb) << p.x << "," << p.y;
    pdftest::Raster second = pdftest::RenderPdfPage(files[0], 100, 2);
    ASSERT_EQ(second.width, 220);
    EXPECT_EQ(second.At(110, 85), 0x0000FFu);
    EXPECT_EQ(second.At(3, 3), 0xFFFFFFu);
}

TEST(PrinterDc, FailuresAbortsAndOrder) {
    SmallPage();
    HDC dc = PrinterDc("Save as PDF");
    ASSERT_NE(dc, nullptr);
    DOCINFO info{sizeof(DOCINFO), "Failing", nullptr, nullptr, 0};
    // Calls out of order.
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(AbortDoc(dc), SP_ERROR);
    // An armed failure gives SP_ERROR and its code once.
    struct Case {
        winlayer::PrintCall call;
        DWORD error;
    };
    for (Case c : {Case{winlayer::PrintCall::StartDoc, DWORD(ERROR_NO_SPOOL_SPACE)},
                   Case{winlayer::PrintCall::StartPage, DWORD(ERROR_OUT_OF_PAPER)}}) {
        winlayer::HeadlessFailPrintCall(c.call, c.error);
        SetLastError(0);
        int result = StartDoc(dc, &info);
        if (c.call == winlayer::PrintCall::StartPage) {
            ASSERT_GT(result, 0);
            result = StartPage(dc);
            AbortDoc(dc);
        }
        EXPECT_EQ(result, SP_ERROR);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // An abort procedure that says stop ends the document at EndPage.
    SetAbortProc(dc, [](HDC, int) -> BOOL { return FALSE; });
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    SetAbortProc(dc, nullptr);
    // AbortDoc writes nothing.
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_TRUE(winlayer::HeadlessPrintedFiles().empty());
    // A full disk: no spool space, no partial file.
    char folder[MAX_PATH];
    GetWindowsDirectory(folder, sizeof folder);
    const char* home = std::getenv("DAUBEL_HOME");
    ASSERT_NE(home, nullptr);
    winlayer::SetFolderFreeSpace(home, 100);
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    ASSERT_GT(EndPage(dc), 0);
    SetLastError(0);
    EXPECT_EQ(EndDoc(dc), SP_ERROR);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_SPOOL_SPACE));
    winlayer::ClearFolderFreeSpace();
    EXPECT_EQ(GetFileAttributes((std::string(folder) + "\\Failing.pdf").c_str()),
              INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(winlayer::HeadlessPrintedFiles().empty());
    // Deleting a DC with a document open drops the document.
    ASSERT_GT(StartDoc(dc, &info), 0);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(StartPage(dc), SP_ERROR);
}

TEST(PrinterDc, JobsForOtherPrintersGoToTheJobProgram) {
    const char* home = std::getenv("DAUBEL_HOME");
    ASSERT_NE(home, nullptr);
    const std::string folder = home, script = folder + "/fake-lp", out = folder + "/job";
    {
        std::ofstream s(script);
        s << "#!/bin/sh\n[ \"$1\" = -d ] && [ \"$5\" = -- ] || exit 3\n"
          << "echo \"$2|$4\" > '" << out << "'\ncp \"$6\" '" << out << ".pdf'\n"
          << "[ \"$2\" = Broken ] && exit 1\nexit 0\n";
    }
    chmod(script.c_str(), 0755);
    SmallPage({"Office", "Broken"}, script);
    struct Case {
        const char* printer;
        bool ok;
    };
    for (Case c : {Case{"Office", true}, Case{"Broken", false}}) {
        HDC dc = PrinterDc(c.printer);
        ASSERT_NE(dc, nullptr);
        DOCINFO info{sizeof(DOCINFO), "Job title", nullptr, nullptr, 0};
        ASSERT_GT(StartDoc(dc, &info), 0);
        ASSERT_GT(StartPage(dc), 0);
        ASSERT_GT(EndPage(dc), 0);
        SetLastError(0);
        EXPECT_EQ(EndDoc(dc) > 0, c.ok) << c.printer;
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), DWORD(ERROR_GEN_FAILURE));
        }
        DeleteDC(dc);
        std::ifstream job(out);
        std::string line;
        std::getline(job, line);
        EXPECT_EQ(line, std::string(c.printer) + "|Job title");
        std::ifstream pdf(out + ".pdf");
        std::string magic(5, 0);
        pdf.read(magic.data(), 5);
        EXPECT_EQ(magic, "%PDF-");
    }
    // Nothing was kept as a "Save as PDF" file.
    EXPECT_TRUE(winlayer::HeadlessPrintedFiles().empty());
}

TEST(PrintDialog, ShownDialogListsThePrintersAndTakesTheChoice) {
    SmallPage({"Office", "Studio"});
    winlayer::HeadlessShowPrintDialogs(true);
    std::vector<std::string> listed;
    LRESULT selected = -1;
    DialogAction() = [&](HWND dialog) {
        const LRESULT n = SendDlgItemMessage(dialog, 1139, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char text[64] = {};
            SendDlgItemMessage(dialog, 1139, LB_GETTEXT, WPARAM(i), LPARAM(text));
            listed.emplace_back(text);
        }
        selected = SendDlgItemMessage(dialog, 1139, LB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dialog, 1139, LB_SETCURSEL, 2, 0);
        SendMessage(dialog, WM_COMMAND, IDOK, 0);
    };
    PRINTDLG pd = Record(PD_PRINTSETUP);
    SetTimer(nullptr, 0, 1, ActOnDialog);
    ASSERT_TRUE(PrintDlg(&pd));
    EXPECT_EQ(listed, (std::vector<std::string>{"Save as PDF", "Office", "Studio"}));
    EXPECT_EQ(selected, 1); // the default, the first printer the set-up offers
    EXPECT_EQ(NamesDevice(pd.hDevNames), "Studio");
    DialogAction() = [](HWND dialog) { SendMessage(dialog, WM_COMMAND, IDCANCEL, 0); };
    SetTimer(nullptr, 0, 1, ActOnDialog);
    EXPECT_FALSE(PrintDlg(&pd));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(NamesDevice(pd.hDevNames), "Studio");
    winlayer::HeadlessShowPrintDialogs(false);
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
}
