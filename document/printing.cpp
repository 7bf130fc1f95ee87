/*
 * Prints one picture on one page, with the chosen printer, the DC, the cancel flag and the
 * progress dialog all kept in the single PrinterState. PrintPicture drives the job: it gets a DC,
 * disables the owner, opens the dialog, then goes through SetAbortProc, StartDoc, StartPage, the
 * bitmap, EndPage and EndDoc. Between steps it runs the abort procedure, which dispatches waiting
 * messages so that PrintDlgProc can set the cancel flag. The first failing step ends the sequence,
 * and a shared tail aborts or finishes the document, restores the windows and reports the error.
 */
#include "document/printing.h"

#include <cstring>
#include <string>

#include "core/app_hooks.h"
#include "core/app_state.h"
#include "core/string_res.h"
#include "core/ui_window.h"
#include "core/warnings.h"
#include "document/dither_document.h"
#include "document/doc_objects.h"
#include "document/picture_window.h"
#include "image/dib_image.h"
#include "image/dither_dib.h"
#include "resources/resource.h"
#include "win/common_dialogs.h"
#include "win/dialog.h"
#include "win/errors.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/profile.h"
#include "win/user.h"

namespace {

// One page is printed, so the dialog offers no selection or page range, and copies are left to the
// printer driver.
constexpr DWORD kPrintDialogFlags =
    PD_RETURNDC | PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIES | PD_HIDEPRINTTOFILE;
constexpr int kToyOpaqueWord = 16; // the toy control's word: non-zero draws its bitmap opaque
constexpr UINT kCtlColorOld = 0x0019;
constexpr size_t kDocNameChars = 80;

// Keeps the handles a dialog returned, freeing kept ones it replaced.
void Keep(const PRINTDLG& pd) {
    PrinterState& s = PrintGetState();
    // The dialog may hand back the same handle it was given; only a different one makes the kept
    // block stale, so comparing first avoids freeing a block still in use.
    if (s.devMode && s.devMode != pd.hDevMode) GlobalFree(s.devMode);
    if (s.devNames && s.devNames != pd.hDevNames) GlobalFree(s.devNames);
    s.devMode = pd.hDevMode;
    s.devNames = pd.hDevNames;
}

// The DC of the kept printer, or null.
HDC KeptPrinterDC() {
    PrinterState& s = PrintGetState();
    if (!s.devNames) return nullptr;
    const SIZE_T size = GlobalSize(s.devNames);
    const auto* names = static_cast<const char*>(GlobalLock(s.devNames));
    if (!names) return nullptr;
    HDC dc = nullptr;
    const auto* dn = reinterpret_cast<const DEVNAMES*>(names);
    // An offset counts only if a terminating zero follows it inside the block. The offset test
    // must come before memchr, or size - offset would wrap around.
    auto inside = [&](WORD offset) {
        return size >= sizeof(DEVNAMES) && offset < size &&
               std::memchr(names + offset, 0, size - offset);
    };
    if (inside(dn->wDriverOffset) && inside(dn->wDeviceOffset) && inside(dn->wOutputOffset)) {
        // Without a usable DEVMODE the DC is created with a null mode, which means the driver's
        // default settings.
        const void* mode =
            s.devMode && GlobalSize(s.devMode) >= sizeof(DEVMODE) ? GlobalLock(s.devMode) : nullptr;
        dc = CreateDC(names + dn->wDriverOffset, names + dn->wDeviceOffset,
                      names + dn->wOutputOffset, mode);
        if (mode) GlobalUnlock(s.devMode);
    }
    GlobalUnlock(s.devNames);
    return dc;
}

void DocumentName(char* name) {
    std::string text = App().caption;
    text += ResLoadStringTo(IDS_PICTURE_SUFFIX, nullptr);
    // strncpy adds no terminator when the text fills the count, so a name of 79 characters or more
    // is cut to 79 and closed by hand.
    std::strncpy(name, text.c_str(), kDocNameChars - 1);
    name[kDocNameChars - 1] = 0;
}

// Runs the abort procedure; true when the print goes on.
bool Pump() {
    return PrintAbortProc(PrintGetState().printDC, 0) != 0;
}

// The step's result: true when it worked; otherwise the error is taken now, before anything
// else can overwrite it.
bool Step(int result, bool& failed, DWORD& error) {
    // The GDI print calls return a positive value on success, so zero and negative codes both
    // count as failure.
    if (result > 0) return true;
    failed = true;
    error = GetLastError();
    return false;
}

} // namespace

PrinterState& PrintGetState() {
    static PrinterState state{};
    return state;
}

// Callers set Flags themselves. Passing the kept handles makes a dialog open on the printer chosen
// before.
void PrintInitDialogRecord(PRINTDLG* record) {
    std::memset(record, 0, sizeof *record);
    record->lStructSize = sizeof *record;
    record->hwndOwner = App().mainWindow;
    record->hDevMode = PrintGetState().devMode;
    record->hDevNames = PrintGetState().devNames;
}

HGLOBAL PrintGetDefaultPrinter() {
    PRINTDLG pd;
    PrintInitDialogRecord(&pd);
    pd.hDevMode = pd.hDevNames = nullptr; // asking for the default takes no blocks
    pd.Flags = PD_RETURNDEFAULT;
    if (!PrintDlg(&pd)) return nullptr;
    Keep(pd);
    // The handle stays owned by the state; the caller must not free it.
    return PrintGetState().devNames;
}

void PrintFreePrinter() {
    PrinterState& s = PrintGetState();
    if (s.devMode) GlobalFree(s.devMode);
    if (s.devNames) GlobalFree(s.devNames);
    // Clearing both handles makes a second call harmless and leaves KeptPrinterDC returning null.
    s.devMode = s.devNames = nullptr;
}

void PrintSetup() {
    PRINTDLG pd;
    PrintInitDialogRecord(&pd);
    pd.Flags = PD_PRINTSETUP;
    // PrintDlg returns zero for a cancel as well as a failure; the extended error is zero only for
    // the cancel, which stays silent.
    if (PrintDlg(&pd))
        Keep(pd);
    else if (CommDlgExtendedError())
        MsgWarning(IDS_PRINTER_PROBLEM);
}

HDC PrintCreateDC() {
    HDC dc = nullptr;
    if (GetPrivateProfileInt("Setup", "UsePrintDialog", 0, "DAUBEL2.INI") != 0) {
        PRINTDLG pd;
        PrintInitDialogRecord(&pd);
        pd.Flags = kPrintDialogFlags;
        if (!PrintDlg(&pd)) {
            if (CommDlgExtendedError()) MsgWarning(IDS_PRINTER_PROBLEM);
            return nullptr;
        }
        Keep(pd);
        dc = pd.hDC;
    } else {
        dc = KeptPrinterDC();
    }
    if (!dc) MsgWarning(IDS_PRINTER_PROBLEM);
    return dc;
}

void PrintPictureSize(const PictureDoc* doc) {
    const ImageFrame* page = DocPageImage(doc ? doc : PicWndCurrentDoc());
    // Without a page image the size from the previous call stays in the state.
    if (!page) return;
    PrintingSize& size = PrintGetState().size;
    size.rect = InclusiveRect{0, 0, page->width - 1, page->height - 1};
    size.resolution = kPrintResolution;
    // A page 320 pixels wide at 50 pixels per inch comes to 6.4 inches.
    size.inchesAcross = FixDiv(page->width, kPrintResolution);
    size.inchesDown = FixDiv(page->height, kPrintResolution);
}

RECT PrintPlacePicture(int width, int height, int dotsPerInchX, int dotsPerInchY,
                       const PrintingSize& size, int placement) {
    int32_t fittedWidth = width, fittedHeight = height;
    // The last two arguments are the natural size in printer dots: 6.4 inches at 300 dots per inch
    // give 1920.
    RectFitSize(&fittedWidth, &fittedHeight, FixMul(dotsPerInchX, size.inchesAcross),
                FixMul(dotsPerInchY, size.inchesDown));
    const int x = (width - fittedWidth) / 2;
    // If a 2400 x 3000 page gets a 2000 x 1500 picture, x is 200 and y is 0 at the top, 1500 at
    // the bottom or 750 in the middle. The top bit wins when both are set.
    const int y = (placement & kPrintPlaceTop)      ? 0
                  : (placement & kPrintPlaceBottom) ? height - fittedHeight
                                                    : (height - fittedHeight) / 2;
    return RECT{x, y, x + fittedWidth, y + fittedHeight};
}

int PrintPicture(HWND owner, PictureDoc* doc, int placement) {
    PrinterState& s = PrintGetState();
    char name[kDocNameChars];
    DocumentName(name);
    // A flag left from an earlier cancelled print would make the first Pump stop this one.
    s.cancelled = 0;
    s.printDC = PrintCreateDC();
    if (!s.printDC) return 0;
    // Messages are dispatched while printing, so the owner is disabled to keep the user from
    // working in it behind the modeless dialog.
    EnableWindow(owner, FALSE);
    s.abortDialog =
        CreateDialogParam(App().instance, MAKEINTRESOURCE(kPrintDialogId), owner, PrintDlgProc, 0);
    bool failed = false, docStarted = false, pageStarted = false, noBitmap = false;
    DWORD error = 0;
    // The abort procedure has to be installed before StartDoc. Each && stops the chain at the
    // first failure or cancel.
    if (Step(SetAbortProc(s.printDC, PrintAbortProc), failed, error) && Pump()) {
        DOCINFO info{sizeof(DOCINFO), name, nullptr, nullptr, 0};
        docStarted = Step(StartDoc(s.printDC, &info), failed, error);
        if (docStarted && Pump() && Step(StartPage(s.printDC), failed, error)) {
            pageStarted = true;
            // Fills s.size, which the placement below reads.
            PrintPictureSize(doc);
            const RECT place = PrintPlacePicture(
                GetDeviceCaps(s.printDC, HORZRES), GetDeviceCaps(s.printDC, VERTRES),
                GetDeviceCaps(s.printDC, LOGPIXELSX), GetDeviceCaps(s.printDC, LOGPIXELSY), s.size,
                placement);
            if (Pump()) {
                // Initialised before creation, so the one DibDitherDestroy below serves success,
                // failure and cancel alike.
                DitherDib dither;
                DibDitherInit(&dither);
                if (!DibDitherCreate(&dither, doc, nullptr)) {
                    noBitmap = true;
                } else if (Pump()) {
                    if (!DibDitherRenderDoc(&dither, doc)) {
                        noBitmap = true;
                    } else if (Pump()) {
                        const int lines = DibStretchDraw(
                            &dither.dib, s.printDC, place.left, place.top, place.right - place.left,
                            place.bottom - place.top, 0, 0, -1, -1, DIB_RGB_COLORS, SRCCOPY);
                        // GDI_ERROR is turned into 0 so that Step sees a failure; zero lines drawn
                        // count as one too.
                        if (Step(lines == int(GDI_ERROR) ? 0 : lines, failed, error)) Pump();
                    }
                }
                DibDitherDestroy(&dither);
            }
        }
    }
    if (noBitmap && !s.cancelled) {
        // Without its bitmap the page would come out blank: nothing is printed.
        AbortDoc(s.printDC);
        failed = true;
    } else if (pageStarted && !s.cancelled && !failed) {
        // EndDoc is sent only after EndPage has worked.
        if (Step(EndPage(s.printDC), failed, error)) Step(EndDoc(s.printDC), failed, error);
    } else if (docStarted && (s.cancelled || pageStarted)) {
        AbortDoc(s.printDC);
    }
    // The owner is enabled before the dialog goes; otherwise Windows could activate another
    // program's window.
    EnableWindow(owner, TRUE);
    // After a cancel PrintDlgProc has already destroyed the dialog and cleared the handle.
    if (s.abortDialog) DestroyWindow(s.abortDialog);
    s.abortDialog = nullptr;
    DeleteDC(s.printDC);
    s.printDC = nullptr;
    // A missing bitmap sets no error code, so it has its own warning. A cancelled print shows
    // none, even if a step failed because of it.
    if (noBitmap && !s.cancelled)
        MsgWarning(IDS_NO_MEMORY_OPERATION);
    else if (failed && !s.cancelled)
        PrintReportError(owner, error);
    return !failed && !s.cancelled ? 1 : 0;
}

// Called both by GDI and by Pump. PeekMessage does not wait, so the loop ends when the queue is
// empty or as soon as a dispatched message sets cancelled; returning zero stops the print.
BOOL CALLBACK PrintAbortProc(HDC, int) {
    PrinterState& s = PrintGetState();
    MSG msg;
    while (!s.cancelled && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Gives the modeless dialog its keyboard handling, such as Escape for cancel; messages it
        // takes must not be dispatched again.
        if (s.abortDialog && IsDialogMessage(s.abortDialog, &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return !s.cancelled;
}

INT_PTR CALLBACK PrintDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PrinterState& s = PrintGetState();
    switch (message) {
    case WM_INITDIALOG:
        if (HWND picture = GetDlgItem(dialog, kPrintPictureControlId))
            SetWindowWord(picture, kToyOpaqueWord, 1);
        UiCenterWindow(dialog);
        return 1;
    case WM_COMMAND:
        if (LOWORD(wParam) != IDCANCEL) return 0;
        // PrintPicture sees this flag once the message loop returns. The owner is enabled before
        // the dialog is destroyed, and the handle is cleared so that neither the loop nor
        // PrintPicture uses the dead window.
        s.cancelled = 1;
        EnableWindow(GetParent(dialog), TRUE);
        DestroyWindow(dialog);
        s.abortDialog = nullptr;
        return 1;
    case kCtlColorOld:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        // For these colour messages a dialog procedure returns the brush directly; the null brush
        // leaves what lies behind the text visible.
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    case WM_ERASEBKGND: return 1;
    case WM_SETCURSOR:
        if (auto hint = AppGetHooks().setCursorHint)
            return hint(reinterpret_cast<HWND>(wParam), lParam, kPrintDialogId);
        return 0;
    // Reached after a cancel and after a normal end, since both destroy the dialog.
    case WM_DESTROY: PicWndRepaintAll(); return 1;
    default: return 0;
    }
}

// The code must be the one Step saved, because the clean-up calls made since may have changed the
// last error.
void PrintReportError(HWND, DWORD error) {
    if (error == ERROR_OUT_OF_PAPER)
        MsgWarning(IDS_PRINT_NO_PAPER);
    else if (error == ERROR_NO_SPOOL_SPACE)
        MsgWarning(IDS_PRINT_NO_DISK_SPACE);
    else
        MsgWarning(IDS_PRINT_ERROR);
}
