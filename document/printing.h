// Printing the current picture on one page of the chosen printer: the printing bitmap (8-bit,
// dithered) fitted to the printable area keeping its proportions, centred across and placed at
// the top, the bottom or the middle, sent with one StretchDIBits while a small modeless dialog
// with a cancel button stays up and the abort procedure keeps messages flowing. The program keeps
// one chosen printer for the run: the default one at start-up, replaced by what the setup or
// print dialog returns.
#pragma once

#include <cstdint>

#include "core/fixed.h"
#include "core/rect.h"
#include "document/picture_doc.h"
#include "win/print.h"
#include "win/types.h"

inline constexpr int kPrintDialogId = 4100;
inline constexpr int kPrintPictureControlId = 10800;
inline constexpr uint16_t kPrintResolution = 50; // pixels per inch of the picture on paper

// Placement bits of PrintPicture: bit 0 top, else bit 1 bottom, else centred.
inline constexpr int kPrintPlaceTop = 1;
inline constexpr int kPrintPlaceBottom = 2;

struct PrintingSize {
    InclusiveRect rect; // (0, 0, width - 1, height - 1) of the page image
    uint16_t resolution;
    Fixed inchesAcross, inchesDown;
};

struct PrinterState {
    HGLOBAL devMode;  // owned, or null
    HGLOBAL devNames; // owned, or null
    HDC printDC;      // of the print in progress
    HWND abortDialog; // dialog 4100 while it is open
    int32_t cancelled;
    PrintingSize size;
};
PrinterState& PrintGetState();

// The default printer's device names handle (kept with its device mode), or 0.
HGLOBAL PrintGetDefaultPrinter();
void PrintFreePrinter();
// 1 when the page was printed; 0 when nothing was printed, or it was cancelled or failed.
int PrintPicture(HWND owner, PictureDoc* doc, int placement);
// The print-setup dialog; its choice is kept. Warning 30081 when it fails (not on cancel).
void PrintSetup();
// The print dialog when the setup file asks for it ("UsePrintDialog"), else the kept printer; a
// printer DC, or null (after warning 30081 unless the dialog was cancelled).
HDC PrintCreateDC();
void PrintInitDialogRecord(PRINTDLG* record);
// The printing size of the document's page image (null: the current picture's); nothing
// changes without one.
void PrintPictureSize(const PictureDoc* doc);
// Where the picture goes on a page of width x height printable dots at the resolutions:
// its natural size at 50 pixels per inch fitted to the page, centred across and placed as asked.
RECT PrintPlacePicture(int width, int height, int dotsPerInchX, int dotsPerInchY,
                       const PrintingSize& size, int placement);
BOOL CALLBACK PrintAbortProc(HDC dc, int code);
INT_PTR CALLBACK PrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The warning for the error of the step that failed: 30029 out of paper, 30022 no spool space,
// 30021 anything else.
void PrintReportError(HWND owner, DWORD error);
