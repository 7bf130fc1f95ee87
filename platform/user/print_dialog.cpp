// PrintDlg: the default printer, the print-setup and the print dialog. Each gives the chosen
// printer back as DEVMODE and DEVNAMES blocks (the caller's own blocks when it passed some, made
// the right size) and, with PD_RETURNDC, a DC for it. Headless, a dialog takes the next scripted
// answer and is recorded; on a real screen it is a modal list of the printers with OK and Cancel.
#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "common_dialog_shared.h"
#include "internal/backend.h"
#include "internal/printing.h"
#include "win/common_dialogs.h"
#include "win/controls.h"
#include "win/dialog.h"
#include "win/gdi.h"
#include "win/memory.h"
#include "win/module.h"
#include "win/print.h"

namespace {

// Settles on one printer name and writes it back into the caller's structure. PrintDlg starts from
// the name in the caller's DEVNAMES or from the default printer, ask may change it, and fillNames
// and fillMode then write the two memory blocks, the second of which also feeds the DC. The one
// PrintDialogs object, reached through printDialogs(), holds the scripted answers still to be
// used, the record of what was asked and the switch that shows the real dialog even when headless.
struct PrintDialogs {
    std::deque<winlayer::PrintDialogAnswer> answers;
    std::vector<winlayer::PrintDialogRecord> records;
    bool show = false;
};

PrintDialogs& printDialogs() {
    static PrintDialogs state;
    return state;
}

constexpr int kPrinterListId = 1139;

// The device name of a DEVNAMES block, read within the block; empty when it has none.
std::string deviceOf(HGLOBAL names) {
    std::string device;
    SIZE_T size = names ? GlobalSize(names) : 0;
    // A block too small for the DEVNAMES header is not locked at all; a null handle counts as size
    // 0 and leaves the same way.
    const auto* p =
        static_cast<const char*>(size >= sizeof(DEVNAMES) ? GlobalLock(names) : nullptr);
    if (!p) return device;
    const auto* dn = reinterpret_cast<const DEVNAMES*>(p);
    // The offset comes from the caller, so the block's size bounds the walk as well as the
    // terminator: offset 40 in a 29-byte block gives an empty name.
    for (SIZE_T i = dn->wDeviceOffset; i < size && p[i]; ++i) device += p[i];
    GlobalUnlock(names);
    return device;
}

// A block of bytes: the caller's own resized when given, else a new one; null when out of memory.
HGLOBAL blockOf(HGLOBAL given, SIZE_T bytes) {
    // A failed resize leaves the old block valid and with the caller, so fillNames and fillMode
    // store the result in pd only after testing it. A successful one may return a different
    // handle.
    if (given) return GlobalReAlloc(given, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    return GlobalAlloc(GHND, bytes);
}

// Packs three strings behind the header, with offsets counted from the block's start. For a
// printer called "Laser" the driver is at 8, the device at 8 + 9 = 17, the port at 17 + 6 = 23,
// and the block is 29 bytes long.
bool fillNames(LPPRINTDLG pd, const std::string& printer) {
    const char* driver = "winspool";
    const char* port = printer == winlayer::kPdfPrinterName ? "FILE:" : "CUPS:";
    const size_t driverAt = sizeof(DEVNAMES), deviceAt = driverAt + std::strlen(driver) + 1,
                 portAt = deviceAt + printer.size() + 1, size = portAt + std::strlen(port) + 1;
    HGLOBAL block = blockOf(pd->hDevNames, size);
    if (!block) return false;
    pd->hDevNames = block;
    auto* p = static_cast<char*>(GlobalLock(block));
    auto* dn = reinterpret_cast<DEVNAMES*>(p);
    dn->wDriverOffset = WORD(driverAt);
    dn->wDeviceOffset = WORD(deviceAt);
    dn->wOutputOffset = WORD(portAt);
    dn->wDefault = printer == winlayer::PrinterDefaultName() ? DN_DEFAULTPRN : 0;
    std::strcpy(p + driverAt, driver);
    std::strcpy(p + deviceAt, printer.c_str());
    std::strcpy(p + portAt, port);
    GlobalUnlock(block);
    return true;
}

// The DEVMODE of the printer: the caller's settings kept when they were for it.
bool fillMode(LPPRINTDLG pd, const std::string& printer) {
    DEVMODE mode{};
    bool kept = false;
    if (pd->hDevMode && GlobalSize(pd->hDevMode) >= sizeof(DEVMODE)) {
        if (auto* old = static_cast<DEVMODE*>(GlobalLock(pd->hDevMode))) {
            // Copied out before blockOf resizes the block, because the resize may move it and
            // leave old dangling.
            mode = *old;
            GlobalUnlock(pd->hDevMode);
            // The name in a caller's block may lack a terminator; this keeps the comparison inside
            // the field.
            mode.dmDeviceName[CCHDEVICENAME - 1] = 0;
            kept = printer == reinterpret_cast<const char*>(mode.dmDeviceName);
        }
    }
    if (!kept) {
        // Cleared again, since mode may by now hold another printer's settings.
        mode = DEVMODE{};
        // Readers of a DEVMODE heed only the members flagged here, so a default added below needs
        // its flag too.
        mode.dmFields =
            DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY | DM_YRESOLUTION;
        mode.dmOrientation = DMORIENT_PORTRAIT;
        mode.dmPaperSize = winlayer::PrinterPaperIsLetter() ? DMPAPER_LETTER : DMPAPER_A4;
        mode.dmCopies = 1;
        mode.dmPrintQuality = short(winlayer::PrinterDefaultDpi());
        mode.dmYResolution = short(winlayer::BackendIsHeadless() ? winlayer::PrinterSetup().dpiY
                                                                 : mode.dmPrintQuality);
        // The field was zeroed and the copy stops one short of its end, so a long name is cut but
        // still terminated.
        std::strncpy(reinterpret_cast<char*>(mode.dmDeviceName), printer.c_str(),
                     CCHDEVICENAME - 1);
    }
    mode.dmSpecVersion = DM_SPECVERSION;
    mode.dmSize = sizeof(DEVMODE);
    HGLOBAL block = blockOf(pd->hDevMode, sizeof(DEVMODE));
    if (!block) return false;
    pd->hDevMode = block;
    std::memcpy(GlobalLock(block), &mode, sizeof mode);
    GlobalUnlock(block);
    return true;
}

// Lives on showBox's stack and is reached by boxProc through the window's user data; this holds
// because the dialog is modal and ends before showBox returns.
struct Shown {
    std::vector<std::string> printers;
    std::string chosen;
};

INT_PTR CALLBACK boxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored the pointer, which is why that case takes it from lParam
    // instead.
    auto* shown = reinterpret_cast<Shown*>(GetWindowLongPtr(dialog, GWLP_USERDATA));
    switch (message) {
    case WM_INITDIALOG: {
        SetWindowLongPtr(dialog, GWLP_USERDATA, lParam);
        shown = reinterpret_cast<Shown*>(lParam);
        for (const std::string& p : shown->printers)
            SendDlgItemMessage(dialog, kPrinterListId, LB_ADDSTRING, 0,
                               reinterpret_cast<LPARAM>(p.c_str()));
        // A starting printer that is not in the list selects the first row.
        auto at = std::find(shown->printers.begin(), shown->printers.end(), shown->chosen);
        SendDlgItemMessage(dialog, kPrinterListId, LB_SETCURSEL,
                           WPARAM(at == shown->printers.end() ? 0 : at - shown->printers.begin()),
                           0);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (id == IDOK || (id == kPrinterListId && HIWORD(wParam) == LBN_DBLCLK)) {
            LRESULT n = SendDlgItemMessage(dialog, kPrinterListId, LB_GETCURSEL, 0, 0);
            // With no row selected LB_GETCURSEL gives a negative value; chosen then keeps the
            // starting name and OK still closes the dialog.
            if (n >= 0 && size_t(n) < shown->printers.size()) shown->chosen = shown->printers[n];
            EndDialog(dialog, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(dialog, IDCANCEL);
        }
        return TRUE;
    }
    default: return FALSE;
    }
}

// The modal dialog; true with the printer chosen.
bool showBox(LPPRINTDLG pd, std::string& printer) {
    winlayer::TemplateWriter t;
    const bool setup = (pd->Flags & PD_PRINTSETUP) != 0;
    t.dword(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE), t.dword(0);
    // Must equal the number of t.item calls below, as the dialog manager reads exactly that many
    // items.
    t.words.push_back(4); // items
    for (short v : {20, 20, 200, 110}) t.words.push_back(WORD(v));
    t.words.push_back(0), t.words.push_back(0);
    t.text(setup ? "Print Setup" : "Print");
    // The label stands directly before the list so that its mnemonic moves the focus there.
    t.item(0, 7, 6, 120, 9, WORD(-1), 0x0082, "&Printer:");
    t.item(WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 7, 17, 130, 84, kPrinterListId, 0x0083,
           "");
    t.item(WS_TABSTOP | BS_DEFPUSHBUTTON, 143, 17, 50, 14, IDOK, 0x0080, "OK");
    t.item(WS_TABSTOP, 143, 35, 50, 14, IDCANCEL, 0x0080, "Cancel");
    Shown shown{winlayer::PrinterNames(), printer};
    const INT_PTR result = DialogBoxIndirectParam(
        GetModuleHandle(nullptr), reinterpret_cast<LPCDLGTEMPLATE>(t.words.data()), pd->hwndOwner,
        boxProc, reinterpret_cast<LPARAM>(&shown));
    // A dialog that could not be created also ends up here and counts as cancelled.
    if (result != IDOK) return false;
    printer = shown.chosen;
    return true;
}

// Asks for a printer: the scripted answer, or the shown dialog; false when cancelled.
bool ask(LPPRINTDLG pd, std::string& printer) {
    PrintDialogs& d = printDialogs();
    bool ok = true;
    // A scripted answer wins over the shown dialog. With no answer, headless and show unset, the
    // starting printer is accepted as if OK had been pressed.
    if (!d.answers.empty()) {
        winlayer::PrintDialogAnswer answer = d.answers.front();
        d.answers.pop_front();
        ok = answer.ok;
        // An accepting answer without a name keeps the starting printer.
        if (ok && !answer.printer.empty()) printer = answer.printer;
    } else if (d.show || !winlayer::BackendIsHeadless()) {
        ok = showBox(pd, printer);
    }
    d.records.push_back({pd->Flags, ok ? printer : "", ok});
    return ok;
}

BOOL failWith(DWORD error) {
    winlayer::CommonDialogSetError(error);
    return FALSE;
}

} // namespace

BOOL PrintDlg(LPPRINTDLG pd) {
    // Cleared first so that a cancelled dialog, which returns FALSE without setting an error, can
    // be told from a failure.
    winlayer::CommonDialogSetError(0);
    if (!pd || pd->lStructSize != sizeof(PRINTDLG)) return failWith(CDERR_STRUCTSIZE);
    std::string printer;
    if (pd->Flags & PD_RETURNDEFAULT) {
        // Asking for the default without a dialog requires both handles to be null on entry.
        if (pd->hDevMode || pd->hDevNames) return failWith(PDERR_RETDEFFAILURE);
        printer = winlayer::PrinterDefaultName();
    } else {
        printer = deviceOf(pd->hDevNames);
        if (!winlayer::PrinterKnown(printer)) printer = winlayer::PrinterDefaultName();
        if (!ask(pd, printer)) return FALSE;
        // Checked a second time because a scripted answer can carry any name.
        if (!winlayer::PrinterKnown(printer)) return failWith(PDERR_PRINTERNOTFOUND);
    }
    if (!fillNames(pd, printer) || !fillMode(pd, printer)) return failWith(CDERR_MEMALLOCFAILURE);
    if (pd->Flags & PD_RETURNDC) {
        // The block stays locked while CreateDC reads the settings. If no DC results, both blocks
        // are already in pd and remain with the caller.
        auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd->hDevMode));
        pd->hDC = CreateDC("winspool", printer.c_str(), nullptr, mode);
        GlobalUnlock(pd->hDevMode);
        if (!pd->hDC) return failWith(PDERR_CREATEICFAILURE);
    }
    return TRUE;
}

namespace winlayer {

// Replaces answers left over from an earlier call rather than adding to them.
void HeadlessSetPrintDialogAnswers(std::vector<PrintDialogAnswer> answers) {
    printDialogs().answers.assign(answers.begin(), answers.end());
}

// Refers to the live list: later dialogs append to it and may move its elements.
const std::vector<PrintDialogRecord>& HeadlessPrintDialogs() {
    return printDialogs().records;
}

void HeadlessShowPrintDialogs(bool show) {
    printDialogs().show = show;
}

} // namespace winlayer
