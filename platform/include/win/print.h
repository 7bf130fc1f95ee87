// Printing: the print and print-setup dialog (PrintDlg) with DEVMODE and DEVNAMES blocks,
// printer device contexts (CreateDC with a printer's name), and the document calls StartDoc,
// StartPage, EndPage, EndDoc, AbortDoc and SetAbortProc.
//
// The printers offered are "Save as PDF", always there, and the destinations CUPS lists
// (`lpstat`); the default is CUPS' default destination, else "Save as PDF". A printer DC draws
// each page into a 24-bit raster of the printable area at the printer's resolution (300 dpi
// unless the DEVMODE asks for another, A4 or Letter as the DEVMODE or /etc/papersize says, a
// quarter-inch margin all round); GetDeviceCaps reports that page. EndDoc writes the pages as a
// PDF of zlib-compressed image pages: for "Save as PDF" to DOCINFO's output file when given,
// else "<document name>.pdf" in $DAUBEL_PRINT_FOLDER (headless: the settings folder; otherwise
// ~/Documents or ~); for a CUPS destination to a temporary file handed to `lp`. The abort
// procedure is called at every EndPage. Failures return SP_ERROR with the reason in GetLastError.
//
// Headless, no CUPS is asked and no dialog is shown unless a test asks: a dialog takes the next
// scripted answer (none left: OK with the printer it was given), and a test may set the page, offer
// further printers, name the program that takes jobs and make a call fail with an error code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "win/types.h"

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

// DEVMODE as Windows lays it out, up to dmDisplayFrequency.
struct DEVMODE {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength; // tenths of a millimetre
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality; // dots per inch when positive
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
};
typedef DEVMODE* LPDEVMODE;
static_assert(sizeof(DEVMODE) == 124);

#define DM_ORIENTATION 0x00000001
#define DM_PAPERSIZE 0x00000002
#define DM_PAPERLENGTH 0x00000004
#define DM_PAPERWIDTH 0x00000008
#define DM_COPIES 0x00000100
#define DM_PRINTQUALITY 0x00000400
#define DM_YRESOLUTION 0x00002000
#define DMORIENT_PORTRAIT 1
#define DMORIENT_LANDSCAPE 2
#define DMPAPER_LETTER 1
#define DMPAPER_A4 9
#define DM_SPECVERSION 0x0401

// The names of a printer: offsets (in characters from the record's start) of the driver, device
// and output port strings that follow it.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
typedef DEVNAMES* LPDEVNAMES;
#define DN_DEFAULTPRN 0x0001

typedef UINT_PTR(CALLBACK* LPPRINTHOOKPROC)(HWND, UINT, WPARAM, LPARAM);
typedef UINT_PTR(CALLBACK* LPSETUPHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;  // in and out; the caller frees what comes back
    HGLOBAL hDevNames; // in and out
    HDC hDC;           // out, with PD_RETURNDC
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};
typedef PRINTDLG* LPPRINTDLG;

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_NOWARNING 0x00000080
#define PD_RETURNDC 0x00000100
#define PD_RETURNIC 0x00000200
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_DISABLEPRINTTOFILE 0x00080000
#define PD_HIDEPRINTTOFILE 0x00100000

#define CDERR_MEMALLOCFAILURE 0x0009
#define PDERR_RETDEFFAILURE 0x1003
#define PDERR_NODEVICES 0x1007
#define PDERR_CREATEICFAILURE 0x100A
#define PDERR_PRINTERNOTFOUND 0x100B

// OK: 1 with the chosen printer's handles (and DC); cancel or failure: 0, and
// CommDlgExtendedError tells a failure from a cancel.
BOOL PrintDlg(LPPRINTDLG pd);

struct DOCINFO {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput; // a file to print to, or null
    LPCSTR lpszDatatype;
    DWORD fwType;
};
typedef BOOL(CALLBACK* ABORTPROC)(HDC dc, int code);

#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// GetDeviceCaps of a printer DC also answers these.
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113

int StartDoc(HDC dc, const DOCINFO* info); // a job id above 0, or SP_ERROR
int StartPage(HDC dc);
int EndPage(HDC dc);
int EndDoc(HDC dc);
int AbortDoc(HDC dc);
int SetAbortProc(HDC dc, ABORTPROC proc);

namespace winlayer {

// The calls a test can make fail.
enum class PrintCall { StartDoc, StartPage, EndPage, EndDoc };

struct HeadlessPrinterSetup {
    int dpiX = 300, dpiY = 300;
    int printableWidth = 0, printableHeight = 0; // pixels; 0 for the paper's
    int marginX = 75, marginY = 75;              // pixels from the paper's edge
    std::vector<std::string> printers; // offered after "Save as PDF"; the first is the default
    std::string jobProgram;            // runs as `program -d NAME -t TITLE -- FILE` (lp's form)
};
void HeadlessSetPrinter(const HeadlessPrinterSetup& setup);
// The next such call fails with SP_ERROR and the error code (ERROR_OUT_OF_PAPER, ...).
void HeadlessFailPrintCall(PrintCall call, DWORD error);
// Runs at each of those calls of a printer DC before it does its work (an empty one: none).
void HeadlessSetPrintCallHook(std::function<void(PrintCall)> hook);

struct PrintDialogAnswer {
    bool ok = true;
    std::string printer; // empty: the one the dialog was given
};
struct PrintDialogRecord {
    DWORD flags;
    std::string printer; // the printer chosen, empty when cancelled
    bool ok;
};
void HeadlessSetPrintDialogAnswers(std::vector<PrintDialogAnswer> answers);
const std::vector<PrintDialogRecord>& HeadlessPrintDialogs();
// Shows the dialogs instead when no answer waits (modal, driven by scripted input); recorded.
void HeadlessShowPrintDialogs(bool show);
// The host paths of the PDF files printed so far (to "Save as PDF").
const std::vector<std::string>& HeadlessPrintedFiles();

} // namespace winlayer
